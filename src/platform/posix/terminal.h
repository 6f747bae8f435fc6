#pragma once
// What terminal.cpp gives beyond the seam of the same name: the terminal's
// part of a suspension, for the stop acts, and the terminal for a DOS
// program's screen shown in it.
#include "platform/engine/console_model.h"

// The user's modes back before the stop; after fg the system's again, and a
// repaint.

void SuspendTerminal();
void ResumeTerminal();

// The system's process group is the terminal's foreground, or there is no
// terminal: a process of the background that touches it is stopped.
bool TerminalInForeground();

// Takes the handed-over terminal for a DOS program's screen: the system's
// modes, in which every key is a byte for the program (Ctrl-C, Ctrl-Z and
// Ctrl-\ too, as on a PC), and the next show paints every cell.
// HandOverTerminal gives it back.
void TakeTerminalForDosProgram();
// Where the keys come from, and whether they come as UTF-8.
int KeyboardDescriptor();
bool KeysComeAsUtf8();
// Shows the model after what a resize or a resume noted meanwhile asks for.
void ShowOnTerminalAfterNotes(ConsoleModel& model);

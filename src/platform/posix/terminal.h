#pragma once
// What terminal.cpp gives beyond the seam of the same name: the terminal's
// part of a suspension, for the stop acts. The user's modes back before the
// stop; after fg the system's again, and a repaint.

void SuspendTerminal();
void ResumeTerminal();

// The system's process group is the terminal's foreground, or there is no
// terminal: a process of the background that touches it is stopped.
bool TerminalInForeground();

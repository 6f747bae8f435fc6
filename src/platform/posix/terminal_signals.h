#pragma once
// What the signal handlers tell the terminal layer. Every function here is
// async-signal-safe.

void NoteBreakSignal();
void NoteResizeSignal();
// Ctrl-Z: the user's modes back before the stop; and raw again after fg.
void SuspendTerminal();
void ResumeTerminal();

#pragma once
// The signals the system takes over, kept as they were found at the start
// (the saved vectors), so that a child runs with them and the stop gives them
// back.

// Saves the dispositions of every signal the system takes over.
void SaveInterruptVectors();

// Installs the system's handlers: Ctrl-C is Ctrl-Break, a resize repaints,
// Ctrl-Z suspends with the terminal restored, and termination and crash
// signals restore the terminal before the process ends by the signal.
void HookInterrupts();

// Exchanges the current dispositions and terminal modes with the saved ones:
// a child finds those of before the start, except that the system itself
// ignores Ctrl-C, Ctrl-\ and the terminal's stop while the child runs (a
// stopped child stops it afterwards); then the system's handlers and modes
// are back.
void SwapInterruptVectors();

#pragma once
// The program that runs as the system's child, and an ending signal passed on
// to it, so that no program outlives the system on its terminal.
#include <sys/types.h>

// The program now waited for; 0 once it has ended. Set by the wait.
void NoteRunningProgram(pid_t child);

// For the stop of an ending signal, async-signal-safe: the signal to the
// program's process group, which is the system's own (the system takes it
// as one more note of what it is already ending by), then a wait of at most
// two seconds for the program to end, then SIGKILL. Nothing when no program
// runs.
void EndRunningProgram(int signal);

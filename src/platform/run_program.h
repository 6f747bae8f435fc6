#pragma once
// Running a program of the current directory as a child, with the terminal.
#include <string_view>

// 0 when the last RunProgram ran its child, whatever the child's own status;
// otherwise the DOS code of the refusal: 2 not found, 3 path not found, 4 too
// many open files, 5 access denied, 8 not enough memory, 11 bad format.
extern int LastDosError;

// Runs the file found under the name in the current directory (no search path,
// no shell) with the command tail as its one argument when there is one, and
// the system's environment, and waits until it ends. The caller has handed
// the terminal over with SwapInterruptVectors.
void RunProgram(std::string_view path, std::string_view commandTail);

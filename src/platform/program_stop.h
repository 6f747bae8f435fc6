#pragma once
// How the system ends: with an exit code, or after a failed file, device or
// directory operation with a runtime error report.

// 0, or the DOS code of the last failing operation: 2 file not found, 3 path
// not found, 4 too many open files, 5 access denied, 15 invalid drive, 150 plus
// the code of a device failure (160 write fault, 161 read fault).
extern int PendingIoError;

// Shows what was written, gives the terminal back and ends with the code.
[[noreturn]] void StopProgram(int exitCode);

// Ctrl-Break acted on: ^C and a line end at the cursor, then the stop with 255.
[[noreturn]] void BreakStop();

// After every file, device or directory operation: when PendingIoError is set,
// gives the terminal back, writes "Runtime error NNN at SSSS:OOOO." at the
// cursor and ends with the code. The place is the caller's offset in the
// executable, as two 16-bit halves.
[[gnu::noinline]] void IoFailureStop();

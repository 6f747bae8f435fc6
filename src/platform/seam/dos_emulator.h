#pragma once
// Running a DOS program of the current directory in the DOS emulator, which
// sees the current directory as C: and nothing else of the machine but the
// system's own scratch folder.

// The name as FindDosFile gives it, the terminal handed over. 0 once the
// program ran (or the user closed the emulator), DOS's code when DOS refused
// to start it, and 11 when the emulator is missing or cannot start, with the
// reason noted for the stop.
int RunInDosEmulator(const char* file);

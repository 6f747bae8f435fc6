#pragma once
// Whether a file of the current directory is a DOS program, by its bytes (DOS
// has no execute permission: none is needed).

// The name as FindDosFile gives it.
bool IsDosProgramFile(const char* file);

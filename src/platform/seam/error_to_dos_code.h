#pragma once
// The DOS numbering of a failed system call's error code, as the system
// reports it: 2 file not found, 3 path not found, 4 too many open files, 5
// access denied, 8 not enough memory, 11 bad format (see dos_codes.h).
int DosCodeOf(int error);

#pragma once
// The DOS numbering of a failed Unix call's errno: 2 file not found, 3 path not
// found, 4 too many open files, 5 access denied, 8 not enough memory, 11 bad
// format.
int DosCodeOf(int error);

#pragma once
// The E choice: leaves the system, from the root directory of the drive, with
// directions back to the program directory.
#include "platform/dos_directory.h"
#include "platform/short_string.h"

extern DirectoryText CurrentDir;  // drive, ":", "\" and the path below the root
extern ShortString RootDir;       // drive, ":" and "\", or a network share and "\"
extern DirectoryText ProgramDir;  // "\" and the path below the root

[[noreturn]] void ExitToDos();

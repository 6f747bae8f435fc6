#pragma once
// The E choice: leaves the system, from the root directory of the drive, with
// directions back to the program directory.
#include "platform/short_string.h"

extern ShortString CurrentDir;  // drive, ":", "\" and the path below the root
extern ShortString RootDir;     // drive, ":" and "\"
extern ShortString ProgramDir;  // "\" and the path below the root

[[noreturn]] void ExitToDos();

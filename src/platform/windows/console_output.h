#pragma once
// The console the screen is painted on, whatever standard output is.
#include "platform/windows/windows_api.h"

// Standard output when it is a console; redirected (kirovex > log), the
// console's own output (CONOUT$), opened for reading too: Windows reads the
// buffer's size, window and colours only through a handle with read access.
// Standard output when no console is attached.
HANDLE OpenConsoleOutput();

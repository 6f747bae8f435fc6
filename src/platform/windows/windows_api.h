#pragma once
// windows.h without the parts and macros that would clash with the system's
// own names (min, max, and the A/W names of the Windows API).
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// The system's GetCurrentDirectory is the DOS one; the API's is called by its
// wide name.
#undef GetCurrentDirectory

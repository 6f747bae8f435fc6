#pragma once
// What terminal.cpp gives beyond the seam of the same name: the console's
// screen that the system paints on, whatever standard output is.
#include "platform/windows/windows_api.h"

HANDLE PaintedConsole();

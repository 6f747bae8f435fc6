/*
 * Chooses the handle to paint on: a console standard output, otherwise CONOUT$.
 */
#include "platform/windows/console_output.h"

HANDLE OpenConsoleOutput() {
  const HANDLE standard = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  // Fails for a file or pipe; the mode goes unused.
  if (GetConsoleMode(standard, &mode)) return standard;
  const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  return console != INVALID_HANDLE_VALUE ? console : standard;
}

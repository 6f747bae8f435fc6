// A Windows program for the wine tests: opens the console as the menu does
// for a redirected standard output and writes the access granted on the
// handle, in hex, to the file it is given (no console: "none"). Real Windows
// reads the buffer's size, window and colours only through a handle with read
// access; wine does not check it, so the tests read the access itself.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <winternl.h>

#include <cstdio>

#include "platform/windows/console_output.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  FILE* report = _wfopen(argv[1], L"wb");
  if (report == nullptr) return 3;
  const HANDLE console = OpenConsoleOutput();
  DWORD mode = 0;
  PUBLIC_OBJECT_BASIC_INFORMATION information{};
  ULONG length = 0;
  if (!GetConsoleMode(console, &mode))
    std::fprintf(report, "none");
  else if (NtQueryObject(console, ObjectBasicInformation, &information, sizeof information, &length) == 0)
    std::fprintf(report, "%lx", information.GrantedAccess);
  std::fclose(report);
  return 0;
}

#include "platform/seam/standard_error.h"

#include "platform/windows/windows_api.h"

// A console, a file or a pipe: whatever the user made of standard error.
void WriteLineOnStandardError(std::string_view line) {
  const HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
  if (errors == nullptr || errors == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(errors, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  WriteFile(errors, "\r\n", 2, &written, nullptr);
}

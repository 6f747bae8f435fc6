#include "platform/program_stop.h"

#include <cstdint>
#include <cstdlib>

#include "platform/console.h"
#include "platform/runtime_error_report.h"
#include "platform/terminal.h"
#include "platform/windows/windows_api.h"

// Start of the executable's image, from the linker: offsets in reports are
// taken from here so that they stay the same from run to run.
extern "C" IMAGE_DOS_HEADER __ImageBase;

int PendingIoError = 0;

void StopProgram(int exitCode) {
  ShowConsole();
  RestoreTerminal();
  std::exit(exitCode);
}

void IoFailureStop() {
  if (PendingIoError == 0) return;
  const auto place = static_cast<std::uint32_t>(
      reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)) -
      reinterpret_cast<std::uintptr_t>(&__ImageBase));
  const int code = PendingIoError;
  ShowConsole();
  RestoreTerminal();

  char report[kRuntimeErrorReportSize];
  const std::size_t length = FormatRuntimeErrorReport(code, place, "\r\n", report);
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), report, static_cast<DWORD>(length), &written, nullptr);
  std::exit(code);
}

#include "platform/program_stop.h"

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

#include "platform/console.h"
#include "platform/printer_output.h"
#include "platform/runtime_error_report.h"
#include "platform/terminal.h"

// Start of the executable's image, from the linker: offsets in reports are
// taken from here so that they stay the same from run to run.
extern "C" const char __executable_start;

int PendingIoError = 0;

void StopProgram(int exitCode) {
  ShowConsole();
  RestoreTerminal();
  HandOverPrinterOutput();
  std::exit(exitCode);
}

void IoFailureStop() {
  if (PendingIoError == 0) return;
  const auto place = static_cast<std::uint32_t>(
      reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)) -
      reinterpret_cast<std::uintptr_t>(&__executable_start));
  const int code = PendingIoError;
  ShowConsole();
  RestoreTerminal();

  char report[kRuntimeErrorReportSize];
  const std::size_t length = FormatRuntimeErrorReport(code, place, RestoredLineEnd(), report);
  [[maybe_unused]] auto ignored = write(STDOUT_FILENO, report, length);
  HandOverPrinterOutput();
  std::exit(code);
}

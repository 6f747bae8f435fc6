/*
 * Both stops give the terminal back first, then hand over the printer's lines, write the failure
 * reason and exit. BreakStop puts ^C into the screen model beforehand, so that the last showing
 * includes it.
 */
#include "platform/program_stop.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/dos/runtime_error_report.h"
#include "platform/dos_codes.h"
#include "platform/failure_reason.h"
#include "platform/printer_output.h"
#include "platform/seam/console_screen.h"
#include "platform/seam/executable_image.h"
#include "platform/seam/terminal.h"

int PendingIoError = 0;

void StopProgram(int exitCode) {
  RestoreTerminalShowing(ConsoleScreen);
  HandOverPrinterOutput();
  WriteFailureReason();
  std::exit(exitCode);
}

void BreakStop() {
  ConsoleScreen.WriteText("^C");
  ConsoleScreen.WriteText("\r\n");
  StopProgram(kBreakExitCode);
}

void IoFailureStop() {
  if (PendingIoError == 0) return;
  // Names the caller's place only while this function is not inlined.
  const std::uint32_t place = OffsetInExecutable(__builtin_return_address(0));
  // Kept before the calls below, so that report and exit code agree even if PendingIoError
  // changes.
  const int code = PendingIoError;
  RestoreTerminalShowing(ConsoleScreen);

  char report[kRuntimeErrorReportSize];
  const std::size_t length = FormatRuntimeErrorReport(code, place, RestoredLineEnd(), report);
  WriteOnRestoredTerminal(std::string_view(report, length));
  HandOverPrinterOutput();
  WriteFailureReason();
  std::exit(code);
}

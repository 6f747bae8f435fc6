#include "platform/program_stop.h"

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

#include "platform/console.h"
#include "platform/printer_output.h"
#include "platform/terminal.h"

// Start of the executable's image, from the linker: offsets in reports are
// taken from here so that they stay the same from run to run.
extern "C" const char __executable_start;

int PendingIoError = 0;

namespace {

char* AppendDecimal(char* out, unsigned value, int digits) {
  for (int i = digits - 1; i >= 0; --i, value /= 10) out[i] = static_cast<char>('0' + value % 10);
  return out + digits;
}

char* AppendHex(char* out, unsigned value) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (int i = 3; i >= 0; --i, value >>= 4) out[i] = kDigits[value & 0xF];
  return out + 4;
}

}  // namespace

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

  char report[40];
  char* end = report;
  for (char c : std::string_view("Runtime error ")) *end++ = c;
  end = AppendDecimal(end, static_cast<unsigned>(code) % 1000, 3);
  for (char c : std::string_view(" at ")) *end++ = c;
  end = AppendHex(end, place >> 16);
  *end++ = ':';
  end = AppendHex(end, place & 0xFFFF);
  for (char c : std::string_view(".\r\n")) *end++ = c;
  [[maybe_unused]] auto ignored = write(STDOUT_FILENO, report, static_cast<std::size_t>(end - report));
  HandOverPrinterOutput();
  std::exit(code);
}

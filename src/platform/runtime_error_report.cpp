/*
 * Builds the report in the caller's buffer, without a closing NUL. Each helper returns the
 * position after its last character, where the next one starts.
 */
#include "platform/runtime_error_report.h"

#include <string_view>

namespace {

char* AppendDecimal(char* out, unsigned value, int digits) {
  // Filled from the last digit back, with leading zeros: 5 in three digits gives 005.
  for (int i = digits - 1; i >= 0; --i, value /= 10) out[i] = static_cast<char>('0' + value % 10);
  return out + digits;
}

char* AppendHex(char* out, unsigned value) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (int i = 3; i >= 0; --i, value >>= 4) out[i] = kDigits[value & 0xF];
  return out + 4;
}

char* AppendText(char* out, std::string_view text) {
  for (char c : text) *out++ = c;
  return out;
}

}  // namespace

// The fixed text takes 31 of the 40 characters, so lineEnd may have at most 9.
std::size_t FormatRuntimeErrorReport(int code, std::uint32_t place, std::string_view lineEnd,
                                     char (&report)[kRuntimeErrorReportSize]) {
  char* end = AppendText(report, "Runtime error ");
  end = AppendDecimal(end, static_cast<unsigned>(code) % 1000, 3);
  end = AppendText(end, " at ");
  end = AppendHex(end, place >> 16);
  *end++ = ':';
  end = AppendHex(end, place & 0xFFFF);
  *end++ = '.';
  end = AppendText(end, lineEnd);
  return static_cast<std::size_t>(end - report);
}

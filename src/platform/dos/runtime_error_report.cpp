/*
 * Builds the report left to right, each step returning the end where the next one writes.
 */
#include "platform/dos/runtime_error_report.h"

#include <string_view>

#include "platform/engine/number_text.h"

namespace {

char* AppendText(char* out, std::string_view text) {
  for (char c : text) *out++ = c;
  return out;
}

}  // namespace

std::size_t FormatRuntimeErrorReport(int code, std::uint32_t place, std::string_view lineEnd,
                                     char (&report)[kRuntimeErrorReportSize]) {
  char* end = AppendText(report, "Runtime error ");
  end = FormatNumber(end, static_cast<unsigned>(code) % 1000, 10, 3);
  end = AppendText(end, " at ");
  // The high half comes first: 0x00012345 reads 0001:2345.
  end = FormatNumber(end, place >> 16, 16, 4);
  *end++ = ':';
  end = FormatNumber(end, place & 0xFFFF, 16, 4);
  *end++ = '.';
  // The text so far takes 31 of the 40 characters, which leaves lineEnd at most 9.
  end = AppendText(end, lineEnd);
  return static_cast<std::size_t>(end - report);
}

#pragma once
// The text of the runtime error report: "Runtime error NNN at SSSS:OOOO."
// and a line end.
#include <cstddef>
#include <cstdint>
#include <string_view>

constexpr std::size_t kRuntimeErrorReportSize = 40;

// The place is an offset in the executable, shown as two 16-bit halves; the
// line end is what the restored screen wants. Returns the length written.
std::size_t FormatRuntimeErrorReport(int code, std::uint32_t place, std::string_view lineEnd,
                                     char (&report)[kRuntimeErrorReportSize]);

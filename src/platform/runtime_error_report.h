#pragma once
// The text of the runtime error report: "Runtime error NNN at SSSS:OOOO."
// and a line end.
#include <cstddef>
#include <cstdint>

constexpr std::size_t kRuntimeErrorReportSize = 40;

// The place is an offset in the executable, shown as two 16-bit halves.
// Returns the length written into report.
std::size_t FormatRuntimeErrorReport(int code, std::uint32_t place, char (&report)[kRuntimeErrorReportSize]);

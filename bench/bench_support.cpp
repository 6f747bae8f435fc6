/*
 * Small helpers for the benchmarks: time differences, medians, figures from /proc, the build's
 * paths, and the text of report tables.
 */
#include "bench_support.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

double MillisecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// Sorts its own copy, so the caller's order stays. An even number of values gives the mean of the
// middle two: 4, 1, 3, 2 give 2.5.
double Median(std::vector<double> values) {
  if (values.empty()) throw std::invalid_argument("median of nothing");
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

long ProcKilobytes(pid_t pid, const char* file, const char* field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/" + file);
  // With the colon, "Pss" does not match a line such as "Pss_Anon:". std::stol then skips the
  // blanks and stops before " kB".
  const std::string prefix = std::string(field) + ":";
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
  }
  // Also the answer when the file cannot be opened or lacks the field.
  return -1;
}

Environment TerminalEnvironment(const std::string& term, bool trueColour) {
  Environment environment = {{"TERM", term}, {"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}};
  if (trueColour) environment.emplace_back("COLORTERM", "truecolor");
  return environment;
}

std::string ProgramPath() { return KIROVEX_PROGRAM; }
std::string CountingProgramPath() { return KIROVEX_COUNTED_PROGRAM; }
std::string DemoDisk() { return KIROVEX_DISK; }

std::string Row(const std::vector<std::string>& cells, const std::vector<int>& widths) {
  std::ostringstream line;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // A cell that fills its column, or has no width, is still followed by one blank; the last cell
    // gets none. "dialog" in a column of 12 is followed by six.
    const int width = i < widths.size() ? widths[i] : 0;
    line << cells[i];
    if (i + 1 < cells.size())
      line << std::string(static_cast<std::size_t>(std::max(1, width - static_cast<int>(cells[i].size()))),
                          ' ');
  }
  return line.str();
}

std::string Fixed(double value, int decimals) {
  char text[64];
  // snprintf cuts off a longer number instead of writing past the buffer.
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

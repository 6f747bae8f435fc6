#include "platform/failure_reason.h"

#include <algorithm>
#include <cstddef>

#include "platform/seam/standard_error.h"

namespace {

constexpr std::string_view kPrefix = "kirovex: ";
char reason[1024];
std::size_t reasonSize = 0;

// Names and folders come from outside: none of their bytes may act on the
// terminal that standard error shows on.
char ShownSafely(char c) {
  const auto code = static_cast<unsigned char>(c);
  return (code < 32 && c != '\t') || code == 127 ? '?' : c;
}

}  // namespace

void NoteFailureReason(std::initializer_list<std::string_view> parts) {
  reasonSize = static_cast<std::size_t>(std::copy(kPrefix.begin(), kPrefix.end(), reason) - reason);
  for (const std::string_view part : parts)
    for (const char c : part)
      if (reasonSize < sizeof reason) reason[reasonSize++] = ShownSafely(c);
}

void WriteFailureReason() {
  if (reasonSize == 0) return;
  const std::string_view line(reason, reasonSize);
  reasonSize = 0;
  WriteLineOnStandardError(line);
}

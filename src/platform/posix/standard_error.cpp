/*
 * Writes a line and its ending to descriptor 2, within the stop's deadline.
 */
#include "platform/seam/standard_error.h"

#include <unistd.h>

#include "platform/posix/write_all.h"
#include "platform/seam/terminal.h"

void WriteLineOnStandardError(std::string_view line) {
  WriteBefore(STDERR_FILENO, line.data(), line.size(), StopDeadline());
  // Carries its own carriage return where the terminal's output modes add none.
  const std::string_view end = RestoredLineEnd();
  WriteBefore(STDERR_FILENO, end.data(), end.size(), StopDeadline());
}

/*
 * Maps the terminfo colour count to a code: negative gives -2, 0 to 7 gives 7, 8 upwards gives 9.
 */
#include "platform/adapter_detection.h"

#include "platform/posix/terminal_description.h"

std::int16_t DetectAdapter() {
  constexpr std::int16_t kNone = -2, kMonochrome = 7, kVga = 9;
  const int colours = TerminfoColours();
  if (colours < 0) return kNone;
  return colours < 8 ? kMonochrome : kVga;
}

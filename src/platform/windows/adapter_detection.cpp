#include "platform/adapter_detection.h"

#include "platform/windows/terminal.h"

// A console shows the sixteen colours of a colour adapter; without a console
// there is no screen to tell of. The console painted on, not a redirected
// standard output.
std::int16_t DetectAdapter() {
  constexpr std::int16_t kNone = -2, kVga = 9;
  CONSOLE_SCREEN_BUFFER_INFO info;
  return GetConsoleScreenBufferInfo(PaintedConsole(), &info) ? kVga : kNone;
}

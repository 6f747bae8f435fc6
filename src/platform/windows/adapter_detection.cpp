#include "platform/adapter_detection.h"

#include "platform/windows/windows_api.h"

// A console shows the sixteen colours of a colour adapter; without a console
// there is no screen to tell of.
std::int16_t DetectAdapter() {
  constexpr std::int16_t kNone = -2, kVga = 9;
  CONSOLE_SCREEN_BUFFER_INFO info;
  return GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info) ? kVga : kNone;
}

/*
 * Waits by counting 10 ms sleeps, so a slow condition stretches the bound.
 */
#include "process_watch.h"

#include <unistd.h>

bool WaitUnread(const std::function<bool()>& condition, double seconds) {
  for (int tries = 0; tries < seconds * 100; ++tries) {
    if (condition()) return true;
    usleep(10'000);
  }
  return condition();
}

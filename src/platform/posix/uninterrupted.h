#pragma once
// A system call that a signal handler interrupted is made again: the
// system's handlers only take note, and nothing is to be done meanwhile.
#include <cerrno>

template <typename Call>
auto Uninterrupted(Call call) {
  for (;;) {
    const auto result = call();
    if (result >= 0 || errno != EINTR) return result;
  }
}

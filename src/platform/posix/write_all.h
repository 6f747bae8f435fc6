#pragma once
// Writing every byte to a file descriptor, whatever interrupts or splits the
// writes. Async-signal-safe, for the stop paths.
#include <cstddef>

// False when the descriptor fails for good (errno says why).
bool WriteAll(int fd, const char* data, std::size_t size);

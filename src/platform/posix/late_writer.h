#pragma once
// What a stop owes a terminal that took nothing by the stop's deadline: a
// small process of the system's own writes it once the terminal reads again,
// or gives up when it is hung up, and ends; the system itself ends at once.
#include <cstddef>

// Async-signal-safe. Returns once the writer stands at its write, so that its
// bytes reach the terminal before those of the shell that takes it next.
void WriteWhenTheTerminalReads(int fd, const char* data, std::size_t size);

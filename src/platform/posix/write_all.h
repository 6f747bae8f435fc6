#pragma once
// Writing every byte to a file descriptor, whatever interrupts or splits the
// writes.
#include <cstddef>
#include <ctime>

// For the program's own flow: waits as long as the reader needs, acting on
// the signals noted meanwhile. False when the descriptor fails for good
// (errno says why).
bool WriteAll(int fd, const char* data, std::size_t size);

// For the stops, from signal handlers too: gives up at the deadline, so that a
// reader that takes nothing keeps nothing alive. The bytes written, all of
// them unless the time ran out or the descriptor failed.
std::size_t WriteBefore(int fd, const char* data, std::size_t size, const timespec& deadline);

// A second after its first use: what every write of a stop has in all.
const timespec& StopDeadline();
// Now plus the milliseconds, on the monotonic clock; and what is left of it.
timespec DeadlineIn(int milliseconds);
int MillisecondsUntil(const timespec& deadline);

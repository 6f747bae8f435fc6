#pragma once
// What the counting build of the program records, in a file that the
// benchmark maps too: the numbers can be read while the program runs and after
// it has ended.
#include <atomic>

struct HookCounters {
  std::atomic<long> owner;        // pid of the program; its children are not counted
  std::atomic<long> started;      // 1 once the program first waits for a key
  std::atomic<long> allocations;  // malloc, calloc, realloc, aligned forms, after start-up
  std::atomic<long> allocatedBytes;
};

// The environment variable that names the file.
inline constexpr char kCountsVariable[] = "KIROVEX_COUNTS";

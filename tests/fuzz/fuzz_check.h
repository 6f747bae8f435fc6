#pragma once
// A broken invariant in a fuzz target: says which and aborts, so that libFuzzer
// keeps the input as a crash and the replay test fails on it.
#include <cstdio>
#include <cstdlib>

inline void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

#pragma once
#include <string_view>

// Every byte to the tests' pipes and ptys, whatever interrupts or splits the
// writes: a failure throws, naming what was written to.
void WriteAll(int fd, std::string_view bytes, const char* what);

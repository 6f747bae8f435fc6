#pragma once
#include <string_view>

// The program's own WriteAll for the tests' pipes and ptys: a failure throws, naming what was
// written to.
void WriteAll(int fd, std::string_view bytes, const char* what);

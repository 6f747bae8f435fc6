#pragma once
#include <string_view>

// Writes all the bytes to a descriptor, waiting while a non-blocking one is full.
void WriteAll(int fd, std::string_view bytes, const char* what);

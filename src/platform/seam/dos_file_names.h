#pragma once
// Finds a file of the current directory as DOS does, without regard to case.
#include <cstddef>
#include <string_view>

constexpr std::size_t kDosNameCapacity = 256;

// The exact name when it exists, otherwise the first case-insensitive match in
// byte order of the names, otherwise the name as given: written into found,
// NUL-terminated, ready for the system's calls. A name longer than a file
// name can be is cut to 255 characters and not looked up further.
void FindDosFile(std::string_view name, char (&found)[kDosNameCapacity]);

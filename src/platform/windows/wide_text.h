#pragma once
// Texts between the system's code page 437 and the UTF-16 of the Windows API.
#include <cstddef>
#include <string_view>

#include "platform/dos_directory.h"

// NUL-terminated into out; a text longer than out is cut.
void WidenCp437(std::string_view text, wchar_t* out, std::size_t capacity);

// Appends a UTF-16 text in code page 437; a character it lacks is "?".
void AppendNarrowed(const wchar_t* text, DirectoryText& out);

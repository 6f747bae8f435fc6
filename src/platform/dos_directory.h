#pragma once
// The current directory as DOS names it: the root of the file system is drive
// C:, and "/" becomes "\".
#include <cstddef>
#include <string_view>

#include "platform/short_string.h"

// "C:\" and a path below the root as long as the file system allows.
using DirectoryText = BoundedText<3 + 4096>;

// Drive 0 is the current drive. "C:\" and the path below the root, without a
// trailing "\"; just "C:\" at the root or when the directory cannot be told.
// Under a UTF-8 locale the path's characters are decoded into code page 437,
// so that the text can be typed back.
DirectoryText GetCurrentDirectory(int drive);

// Where the root ends in the text of GetCurrentDirectory(0), its "\" included:
// 3 on a drive ("C:\"), more on a network share ("\\server\share\"); the whole
// text when the root cannot be told.
std::size_t CurrentRootLength();

// A ":" as second character names the drive first (only C: exists, another is
// error 15); then the directory changes. A failure sets PendingIoError.
void ChangeDirectory(std::string_view path);

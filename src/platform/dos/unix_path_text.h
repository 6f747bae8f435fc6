#pragma once
// The DOS text of a path of a file system with a single root and "/" between
// its names: the root is drive C:, and "/" becomes "\".
#include <string_view>

#include "platform/dos_directory.h"

// "C:\" and the path below the root. Under a UTF-8 locale the characters are
// decoded into code page 437 (one it lacks is "?"), so that the text can be
// typed back; otherwise the bytes stay as they are.
DirectoryText DosTextOfPath(std::string_view path, bool utf8);

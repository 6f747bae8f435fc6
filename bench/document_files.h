#pragma once
// Documents made at bench time: DOS text of the given size in bytes, either
// lines of 79 characters or one line without an end.
#include <string>

void WriteDocument(const std::string& path, long size, bool oneLine);

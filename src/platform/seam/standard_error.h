#pragma once
// Standard error, for the stops' last lines: each with the line end that the
// restored terminal needs, given up on when nobody reads it. Async-signal-safe.
#include <string_view>

void WriteLineOnStandardError(std::string_view line);

#pragma once
// What a terminal is given whenever the system cannot know what it shows:
// default colours, and the cursor shown.
#include <string_view>

constexpr std::string_view kTerminalReset = "\x1b[0m\x1b[?25h";

#pragma once
// What a terminal is given whenever the system cannot know what it shows:
// default colours, and the cursor shown.
#include <string_view>

constexpr std::string_view kTerminalReset = "\x1b[0m\x1b[?25h";

// After a stop's last text, the rest of the screen in the terminal's own
// colours: the shell goes on on a clean area; what the system wrote above
// stays.
constexpr std::string_view kCleanBelow = "\x1b[0m\x1b[J";

// What taking the terminal back from a child turns off or puts right: the
// modes that would upset the mirror (the alternate screen, a scroll region,
// origin mode, no autowrap, insert mode, a line-drawing set as G0 or as G1
// shifted in, a screen in reverse video) and those that change what the keys
// send (application cursor keys and keypad, kitty's keyboard protocol,
// xterm's modifyOtherKeys, mouse and focus reports, bracketed paste). Each is
// ignored by a terminal that does not know it; where one would misread
// kitty's or xterm's as restoring the cursor or underlining, the repaint that
// follows starts with the reset above and a cursor position.
constexpr std::string_view kChildModesReset =
    "\x1b[?1049l\x1b[r\x1b[?6l\x1b[?7h\x1b[4l\x1b(B\x1b)B\x0f\x1b[?1l\x1b>\x1b[=0u\x1b[>4m"
    "\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1006l\x1b[?1004l\x1b[?2004l\x1b[?5l";

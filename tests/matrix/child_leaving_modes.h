#pragma once
// Program 1 of a disk that leaves on every mode that changes what the keyboard
// sends or what the screen shows: kitty's keyboard protocol, xterm's
// modifyOtherKeys, bracketed paste, mouse and focus reports, and line drawing
// as its shifted character set, shifted in. It notes that it ran.
#include <string>

inline const std::string kChildLeavingModesOn =
    "#!/bin/sh\nprintf '\\033[>1u\\033[>4;2m\\033[?2004h\\033[?1000h\\033[?1002h\\033[?1003h\\033[?1006h"
    "\\033[?1004h\\033)0\\016'\n: > ran-program-1\n";

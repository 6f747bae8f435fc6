#pragma once
// What the terminal's terminfo description says, as read at the start, and
// what the environment says about the terminal between it and the system.
#include <string_view>

#include "platform/engine/screen_renderer.h"

// Reads TERM's description for the terminal on fd; kept until the next call.
void ReadTerminalDescription(int fd);

// The colours of the terminal: -1 without a usable description.
int TerminfoColours();

// terminfo's smkx and rmkx without their padding; both empty unless the
// description has both.
std::string_view KeypadTransmitOn();
std::string_view KeypadTransmitOff();

// The system's terminal is xterm itself, with no multiplexer in between:
// only there are xterm's own modes (meta-sends-escape) set and given back.
bool TerminalIsXterm();

// The depth to paint in: 24-bit only where it is known to be shown.
ColourDepth ChooseColourDepth();

// Blanks may be erased in the colours in force rather than written: the
// description says so (bce) and no multiplexer stands in between.
bool EraseInBackgroundKnownToWork();

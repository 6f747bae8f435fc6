#pragma once
// What the terminal's terminfo description says, as read at the start, and
// what the environment says about the terminal between it and the system:
// the facts that the engine's ChooseForTerminal judges.
#include <string_view>

#include "platform/engine/terminal_facts.h"

// Reads TERM's description for the terminal on fd and the environment's
// word on it; kept until the next call.
void ReadTerminalDescription(int fd);

// What the last read found.
const TerminalFacts& FoundTerminalFacts();

// The colours of the terminal: -1 without a usable description.
int TerminfoColours();

// terminfo's smkx and rmkx without their padding; both empty unless the
// description has both.
std::string_view KeypadTransmitOn();
std::string_view KeypadTransmitOff();

#pragma once
// The screens that the tests expect (screens/screen.h), and the terminal as
// the user had it after a stop.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "screens/screen.h"
#include "terminal/terminal_session.h"

// The keyboard modes that the system sets while it owns the terminal, as
// the program's output left them: xterm's meta-sends-escape (Alt as an ESC
// prefix, saved and set, then put back as it was) and the keypad's transmit mode in the form of the smkx and
// rmkx of xterm-256color and st-256color, which libvterm does not report.
struct KeyModes {
  bool metaSendsEscape = false;
  bool keypadTransmit = false;
  bool operator==(const KeyModes&) const = default;
};
KeyModes KeyModesAfter(std::string_view output);
inline constexpr KeyModes kOwnKeyModes{true, true};

// What every stop ends with, after its last text: the rest of the screen
// erased in the terminal's own colours.
inline constexpr std::string_view kCleanBelow = "\x1b[0m\x1b[J";

// The last text that the program wrote after it last gave the terminal back
// (colours reset, cursor shown, key modes off where they were on, in the form of the tests'
// TERM): a report written on the restored terminal, else the last screen's
// paint, without the erase of the rest of the screen that ends it; nullopt
// when it never gave the terminal back so or the erase is missing.
std::optional<std::string> WrittenAfterGivingBack(const TerminalSession& session);

// The terminal's modes as the user had them, the system's key modes off and
// the cursor shown.
void ExpectModesGivenBack(const TerminalSession& session);

// ExpectModesGivenBack, and nothing after giving the terminal back changed a
// mode.
void ExpectTerminalRestored(const TerminalSession& session);

// The cells from the cursor to the end of the screen as CleanBelow has them:
// blanks in the terminal's own colours, so that the shell goes on on a clean
// area.
void ExpectCleanBelowCursor(const TerminalSession& session);

#pragma once
// The real terminal behind the console model: raw keyboard, the mirror of the
// screen, its size, and handing it to a child and back. Only the platform
// layer uses it.
#include <cstdint>
#include <string_view>

#include "platform/engine/console_model.h"
#include "platform/engine/pc_keys.h"

// Takes the terminal: its modes for single keys, its character set and
// colours, the size. Standard input may be a pipe.
void StartTerminal();

// Brings the terminal up to date with the model in one write. A failed write
// leaves PendingIoError set for the caller's check.
void ShowOnTerminal(ConsoleModel& model);

// What waiting for a key brings: a key, Ctrl-Break (typed or signalled), or a
// fault, with PendingIoError set: the keyboard is gone or the screen could not
// be written.
struct KeyRead {
  enum class Kind : std::uint8_t { kKey, kBreak, kFault };
  Kind kind;
  PcKey key{};  // for kKey: a character or a scan code
};

// Waits for the next key, keeping the terminal up to date with the model
// meanwhile (repaints after a resize or a resume).
KeyRead ReadKeyShowingScreen(ConsoleModel& model);

// Ctrl-C came as a signal and is not yet acted on.
bool BreakRequested();

// Gives the terminal back in the modes it had before the start (cooked, cursor
// shown, colours reset), and takes it again for the system afterwards; the
// next show after taking it back repaints every cell. A failed write leaves
// PendingIoError set, and the next key read stops on it.
void HandOverTerminal();
void TakeBackTerminal();

// For stops, and safe inside a signal handler: the modes of before the start,
// cursor shown, colours reset; the screen's content stays.
void RestoreTerminal();

// For the stops that leave a last screen (the exit's directions, ^C, the
// screen under a report), safe inside a signal handler: gives the terminal
// back as RestoreTerminal does, then shows the model and cleans below it, the
// giving back first, so that a terminal that takes little takes that.
void RestoreTerminalShowing(ConsoleModel& model);

// What ends a line written once the terminal is restored: LF alone where the
// terminal's own output processing makes CR LF of it, CR LF otherwise.
std::string_view RestoredLineEnd();

// After RestoreTerminal, for a stop's last words: the text at the cursor.
void WriteOnRestoredTerminal(std::string_view text);

#pragma once
// The program and its peers, each showing a full-screen menu of the same 11
// entries on an 80 x 25 pseudo-terminal.
#include <functional>
#include <string>
#include <vector>

#include "bench_support.h"
#include "terminal/terminal_session.h"

struct MenuProgram {
  std::string name;
  SessionOptions options;
};

// The program on its demo disk, then dialog and whiptail.
std::vector<MenuProgram> MenuPrograms();

// Every one of the 11 entries is on the screen.
bool ShowsAllEntries(const TerminalSession& session);

// Waits until the screen shows what is wanted and the output has been quiet
// for a while, and notes when the last byte before the quiet arrived; false on
// a timeout.
bool WaitForPaint(TerminalSession& session, const std::function<bool()>& shown, Clock::time_point& lastByte,
                  Clock::duration quiet = std::chrono::milliseconds(100));

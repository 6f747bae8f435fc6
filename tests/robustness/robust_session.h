#pragma once
// What the robustness tests share: the demo documents on a disk of the
// test's own with children that do no harm, the complete menu screen, and
// the terminal as the user had it.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "session/kirovex_session.h"

// A test disk with copies of the demo documents, six programs that only
// count their runs, and an lp on PATH that swallows its job and counts it,
// so that printing succeeds.
class HarmlessDisk {
 public:
  HarmlessDisk();
  const std::filesystem::path& Path() const { return disk_.Path(); }
  // PATH with the fake lp first.
  std::vector<std::pair<std::string, std::string>> Environment() const;
  long ProgramRuns() const;
  long PrintJobs() const;

 private:
  ScratchDirectory disk_;
};

// Every cell of the menu screen: glyph, foreground and background.
::testing::AssertionResult MenuIsComplete(const TerminalSession& session);

// ExpectModesGivenBack, and the colours reset and the cursor shown at the end
// of what the program wrote, replayed on a fresh terminal, with the keyboard's
// modes as they were.
void ExpectTerminalGivenBack(const TerminalSession& session);

// What the keyboard sends (ReplayOnFreshTerminal's probe) while the system
// owns the terminal: in its keypad transmit mode, as xterm-256color's smkx
// sets it.
const std::string& KeyboardWhileOwned();

// Resident memory of a live process, in KiB; -1 when it cannot be read.
long ResidentKiB(pid_t pid);

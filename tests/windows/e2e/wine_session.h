#pragma once
// The Windows build of the menu, run under the build's private wine on a
// pseudo-terminal inside libvterm: the same screens as on Unix, with what
// wine's console does differently allowed for.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "session/expected_screen.h"
#include "session/kirovex_session.h"
#include "terminal/terminal_session.h"

// The Windows build folder and what it holds.
std::filesystem::path WindowsBuild();
std::filesystem::path WindowsProgram();  // kirovex.exe
std::filesystem::path WindowsDemoDisk();

// The test program of the Windows build that starts the menu from its
// console, as a shell does, and that runs as the menu's child.
std::filesystem::path ConsoleWitness();

// How the program meets its console: from a shell, which stays on the
// console after it (the witness's `share`, with its options), or alone on
// it, as from Explorer, where the window closes with the program.
struct WineConsole {
  bool alone = false;
  std::vector<std::string> shareOptions{};
};

// Starts kirovex.exe, or another program with the run's arguments, as
// StartKirovex starts the Unix program; every run is a fresh 80 x 25 terminal
// with the cursor at the top left, as wine needs.
std::unique_ptr<TerminalSession> StartUnderWine(const KirovexRun& run,
                                                const std::filesystem::path& program = WindowsProgram(),
                                                const WineConsole& console = {});

// The DOS form of a Unix path under wine: the Unix root is drive Z:.
std::string WinePath(const std::filesystem::path& path);

// Wine's console takes the terminal's keys raw only once the program waits
// for one, after it has painted: a key typed before would be echoed by the
// terminal and wait there for a line end.
bool WaitForKeyboard(TerminalSession& session, double seconds);

// The terminal is as the user had it: modes and the cursor shown. Wine's
// console ends with its own sequences, not with those of the Unix build.
void ExpectWineTerminalRestored(const TerminalSession& session);

// A test of kirovex.exe on a disk of the test's own. Starts take long under
// load: a wine process and its console host come up first.
class WineTest : public ::testing::Test {
 protected:
  static constexpr double kStartSeconds = 60;
  static constexpr double kStepSeconds = 30;

  void Start(KirovexRun run = {}, const std::filesystem::path& program = WindowsProgram(),
             const WineConsole& console = {});
  void Exit();

  ScratchDirectory disk;
  std::unique_ptr<TerminalSession> session;
};

#pragma once
// Starting the real menu program on a pseudo-terminal inside libvterm, waiting
// for its menu or its end, and the disk of the test's own that it runs on.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "process/scratch_directory.h"
#include "terminal/terminal_session.h"

struct KirovexRun {
  std::string directory{};  // the disk: the current directory of the menu
  // Added to a UTF-8, 24-bit colour xterm environment (XTERM_VERSION set)
  // without a printer choice or a multiplexer.
  std::vector<std::pair<std::string, std::string>> environment{};
  std::vector<std::string> unsetEnvironment{};
  int columns = 80;
  int rows = 25;
  bool stdinIsPty = true;
  std::vector<std::string> arguments{};  // after the program's name
};

std::unique_ptr<TerminalSession> StartKirovex(const KirovexRun& run);

// Starts another build of the program as StartKirovex starts the program.
std::unique_ptr<TerminalSession> StartProgramAsKirovex(const std::string& program, const KirovexRun& run);

// The path of the program that StartKirovex runs.
std::string KirovexProgram();

// The session runs an interactive bash with job control, as a user's shell,
// and the program is started from it, after the variable assignments given
// (as "NAME=value ..."); false unless the shell's prompt and then the menu come.
bool StartKirovexFromShell(const std::string& directory, std::unique_ptr<TerminalSession>& session,
                           const std::string& assignments = "");

// The menu is painted and waits at its prompt (cursor at column 48, row 22).
bool WaitForMenu(TerminalSession& session, double seconds = 10);

// The program ended; false on a hang.
bool WaitForStop(TerminalSession& session, double seconds = 10);

// A test of the program on a disk of the test's own.
class KirovexTest : public ::testing::Test {
 protected:
  // Starts the program, in the test's disk unless the run names a directory,
  // and waits for the menu.
  void Start(KirovexRun run = {});
  // E leaves the program with status 0.
  void Exit();

  ScratchDirectory disk;
  std::unique_ptr<TerminalSession> session;
};

// The whole content of a file; throws when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// True when the terminal modes that matter to a user are the same.
bool SameModes(const termios& a, const termios& b);

/*
 * Sets up a disk whose shell scripts append one line per run to log files, which the counters read
 * back, and compares a session's screen and replayed output with the expected state.
 */
#include "robust_session.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include "session/expected_screen.h"
#include "terminal_replay.h"

namespace {

constexpr const char* kProgramFiles[] = {"ZOB-RIN.EXE", "TUMEX.EXE",    "HALBROK.EXE",
                                         "FERRIX.EXE",  "DRAVENOX.EXE", "QXLOB.EXE"};

using Perms = std::filesystem::perms;

// A file that does not exist yet cannot be opened, so a program that has not run counts 0.
long LineCount(const std::filesystem::path& file) {
  std::ifstream in(file);
  long lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  return lines;
}

}  // namespace

HarmlessDisk::HarmlessDisk() {
  for (const char* document : {"cat.doc", "DISK.DOC"})
    disk_.Write(document, ReadFile(std::filesystem::path(KIROVEX_SOURCE_DISK) / document));
  // The scripts log to a relative name, so runs are counted only if their working directory is
  // Path().
  for (const char* program : kProgramFiles)
    disk_.Write(program, "#!/bin/sh\necho >>runs.log\n", Perms::owner_all);
  // The job is logged only after cat has read to the end of its input.
  disk_.Write("bin/lp", "#!/bin/sh\ncat >/dev/null && echo >>printed.log\n", Perms::owner_all);
}

long HarmlessDisk::ProgramRuns() const { return LineCount(Path() / "runs.log"); }

long HarmlessDisk::PrintJobs() const { return LineCount(Path() / "printed.log"); }

std::vector<std::pair<std::string, std::string>> HarmlessDisk::Environment() const {
  const char* path = std::getenv("PATH");
  return {{"PATH", (Path() / "bin").string() + ":" + (path != nullptr ? path : "/usr/bin:/bin")}};
}

::testing::AssertionResult MenuIsComplete(const TerminalSession& session) {
  static const Screen menu = MenuScreen();
  if (::testing::AssertionResult shown = ShowsScreen(session, menu); !shown) return shown;
  if (session.CursorColumn() != 48 || session.CursorRow() != 22)
    return ::testing::AssertionFailure() << "the cursor is not at the prompt";
  return ::testing::AssertionSuccess();
}

void ExpectTerminalGivenBack(const TerminalSession& session) {
  ExpectModesGivenBack(session);
  const TerminalEffects effects = ReplayOnFreshTerminal(session.Output());
  EXPECT_TRUE(effects.penReset) << "the colours are not reset at the end";
  EXPECT_TRUE(effects.cursorVisible);
  EXPECT_FALSE(effects.keyboardModesChanged) << "cursor keys or keypad left in another mode";
}

const std::string& KeyboardWhileOwned() {
  // Replayed once, on the first call; the static keeps the returned reference valid.
  static const std::string keyboard = ReplayOnFreshTerminal("\x1b[?1h\x1b=").keyboard;
  return keyboard;
}

long ResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  // stol skips the blanks after the label's six characters and stops at the unit: "VmRSS:   1234
  // kB" gives 1234.
  while (std::getline(status, line))
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
  return -1;
}

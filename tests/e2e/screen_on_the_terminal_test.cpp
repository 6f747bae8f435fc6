// The screen goes to the terminal whatever standard output is: a file,
// /dev/null or closed, the menu paints on its controlling terminal and
// nothing of it goes to the output; keys still come from standard input.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "case_name.h"
#include "session/expected_screen.h"
#include "session/kirovex_session.h"
#include "system_texts.h"

namespace {

using ::PrintTo;

struct OutputCase {
  const char* name;
  const char* redirection;  // of the menu's standard output, by the shell
};

class ScreenOnTheTerminal : public KirovexTest, public ::testing::WithParamInterface<OutputCase> {
 protected:
  // The menu started by sh with its output redirected; "$0" is the program.
  void StartRedirected(const std::string& command) {
    KirovexRun run{.directory = disk.Path().string(), .arguments = {"-c", command, KirovexProgram()}};
    session = StartProgramAsKirovex("/bin/sh", run);
  }
  std::string Log() const { return (disk.Path() / "log").string(); }
};

TEST_P(ScreenOnTheTerminal, WhateverStandardOutputIs) {
  StartRedirected(std::string("exec \"$0\" ") + GetParam().redirection);
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  ExpectScreen(*session, MenuScreen());
  Exit();
  EXPECT_EQ(session->Text({1, 4}, 43), kExitNewUsers);
  ExpectTerminalRestored(*session);
  if (std::filesystem::exists(Log())) {
    EXPECT_EQ(ReadFile(Log()), "");
  }
}

INSTANTIATE_TEST_SUITE_P(, ScreenOnTheTerminal,
                         ::testing::Values(OutputCase{"File", "> log"}, OutputCase{"DevNull", "> /dev/null"},
                                           OutputCase{"Closed", ">&-"}, OutputCase{"Pipe", "| cat > log"}),
                         CaseName());

// Keys typed ahead into a pipe still come from it: T shows the support
// notice, x ends it and E leaves, all on the terminal.
TEST_F(ScreenOnTheTerminal, KeysFromAPipeScreenOnTheTerminal) {
  StartRedirected("printf 'TxE' | \"$0\" > log");
  ASSERT_TRUE(WaitForStop(*session)) << session->ScreenText();
  EXPECT_EQ(session->ExitCode(), 0);
  EXPECT_EQ(session->Text({1, 4}, 43), kExitNewUsers);
  EXPECT_EQ(ReadFile(Log()), "");
}

}  // namespace

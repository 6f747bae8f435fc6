// The colours that a terminal's description promises, end to end: the real
// menu under a TERM whose terminfo entry the test compiles itself (with tic)
// or one of the system's, its screen read cell by cell.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "case_name.h"
#include "process/run_process.h"
#include "session/expected_screen.h"
#include "session/kirovex_session.h"

namespace {

using ::PrintTo;

struct DescriptionCase {
  const char* name;
  const char* term;
  const char* source;  // the terminfo entry compiled for the run; nullptr: the system's
  bool colorterm;      // COLORTERM=truecolor, else unset
  Colours colours;
};

class TerminfoColours : public ::testing::TestWithParam<DescriptionCase> {
 protected:
  ScratchDirectory disk;
  ScratchDirectory terminfo;
};

// A TERM that no family of emulators claims shows 24-bit colour where
// COLORTERM announces it and its description says so, by RGB or by tmux's
// older Tc; a description of 16 colours gets the 16, bright ones unbolded.
TEST_P(TerminfoColours, AsTheDescriptionSays) {
  const DescriptionCase& given = GetParam();
  KirovexRun run{.directory = disk.Path().string(), .environment = {{"TERM", given.term}}};
  if (given.source != nullptr) {
    terminfo.Write("entry.src", given.source);
    const ProcessResult compiled = RunProcess({.argv = {"/usr/bin/tic", "-x", "-o", terminfo.Path().string(),
                                                        (terminfo.Path() / "entry.src").string()}});
    ASSERT_EQ(compiled.end.exitCode, 0) << compiled.out << compiled.err;
    run.environment.emplace_back("TERMINFO", terminfo.Path().string());
  }
  if (!given.colorterm) run.unsetEnvironment = {"COLORTERM"};
  const std::unique_ptr<TerminalSession> session = StartKirovex(run);
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  ExpectScreen(*session, MenuScreen(), given.colours);
  EXPECT_EQ(session->Output().find("38;2;") != std::string::npos, given.colours == Colours::kTrue);
  session->TypeChar('E');
  ASSERT_TRUE(WaitForStop(*session));
  EXPECT_EQ(session->ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    , TerminfoColours,
    ::testing::Values(DescriptionCase{"UnknownTermWithTc", "kvtest-tc",
                                      "kvtest-tc|Tc,\n\tTc, use=xterm-256color,\n", true, Colours::kTrue},
                      DescriptionCase{"UnknownTermWithRgb", "kvtest-rgb",
                                      "kvtest-rgb|RGB,\n\tRGB, use=xterm-256color,\n", true, Colours::kTrue},
                      DescriptionCase{"UnknownTermWithNeither", "kvtest-256",
                                      "kvtest-256|neither,\n\tuse=xterm-256color,\n", true,
                                      Colours::kSixteen},
                      DescriptionCase{"Xterm16Color", "xterm-16color", nullptr, false, Colours::kSixteen},
                      DescriptionCase{"Rxvt16Color", "rxvt-16color", nullptr, false, Colours::kSixteen}),
    CaseName());

}  // namespace

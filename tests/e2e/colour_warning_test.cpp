// The colour warning before a program starts on a terminal without colours,
// and its answers.
#include <gtest/gtest.h>

#include <string>

#include "case_name.h"
#include "cases/answers.h"
#include "cases/refused_starts.h"
#include "launch_fixture.h"
#include "session/pressed_keys.h"
#include "system_texts.h"

namespace {

using ::PrintTo;

// A terminal without colours: no colour capability, no 24-bit announcement.
const KirovexRun kVt100{.environment = {{"TERM", "vt100"}}, .unsetEnvironment = {"COLORTERM"}};

// One way of starting the menu: the name labels the case, and the run carries the environment that
// decides whether colours are found.
struct TerminalCase {
  const char* name;
  KirovexRun run;
};

// LaunchTest is already a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ColourWarning : public LaunchTest, public ::testing::WithParamInterface<TerminalCase> {};

// The cursor waits at the end of the prompt.
TEST_P(ColourWarning, ShowsOnTheFrameAndWaits) {
  disk.Write("ZOB-RIN.EXE", Script("echo > ran-program-1"), kRunnable);
  Start(GetParam().run);
  session->TypeChar('1');
  ASSERT_TRUE(session->WaitFor([&] {
    // The 17 cells from column 32 end at column 48, so the cursor stands on the last compared
    // cell, not one past it.
    return session->Text({32, 20}, 17) == kContinueQuestion && session->CursorColumn() == 48 &&
           session->CursorRow() == 20;
  })) << session->ScreenText();
  ExpectScreen(*session, ColourWarningScreen());
  // N, the sentinel: once the menu is back, the program would have run if the
  // question had been passed over.
  session->TypeChar('n');
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  EXPECT_FALSE(Exists("ran-program-1"));
}

// Both cases also unset COLORTERM, so that a value inherited from the tester's own terminal cannot
// stand in for the missing colours.
INSTANTIATE_TEST_SUITE_P(Terminals, ColourWarning,
                         ::testing::Values(TerminalCase{"Vt100", kVt100},
                                           TerminalCase{"TermUnset",
                                                        {.unsetEnvironment = {"TERM", "COLORTERM"}}}),
                         CaseName());

class WarningAnswer : public LaunchTest, public ::testing::WithParamInterface<ContinueCase> {};

TEST_P(WarningAnswer, OnlyYRunsTheProgram) {
  // The program leaves two traces, one in the terminal's output and one on the disk, and the two
  // must agree about whether it ran.
  disk.Write("ZOB-RIN.EXE", Script("printf 'child-was-here'; echo > ran-program-1"), kRunnable);
  Start(kVt100);
  session->TypeChar('1');
  ASSERT_TRUE(session->WaitForText({32, 20}, kContinueQuestion)) << session->ScreenText();
  // Marks where the output stood before the answer, so that the later search sees only what the
  // answer caused.
  const std::size_t before = session->Output().size();
  Press(*session, GetParam().keys);
  // Output must have grown first; only then is the menu looked for, anew on each poll.
  ASSERT_TRUE(session->WaitFor([&] { return session->Output().size() > before && WaitForMenu(*session, 0); }))
      << session->ScreenText();
  // A program that ran when it should not have gets time to show itself before its absence is
  // checked.
  ASSERT_TRUE(session->WaitForQuiet(0.3));
  ExpectScreen(*session, MenuScreen());
  // For every answer other than Y both traces must be missing.
  const bool runs = GetParam().answer == 'Y';
  EXPECT_EQ(Exists("ran-program-1"), runs);
  EXPECT_EQ(session->Output().find(kChildMark, before) != std::string::npos, runs);
  Exit();
}

INSTANTIATE_TEST_SUITE_P(Answers, WarningAnswer, ::testing::ValuesIn(ContinueAnswers()), CaseName());

TEST_F(LaunchTest, FunctionKeyAnswersNoAndItsScanCodeIsTheMenusNextKey) {
  disk.Write("ZOB-RIN.EXE", Script("echo > ran-program-1"), kRunnable);
  Start(kVt100);
  session->TypeChar('1');
  ASSERT_TRUE(session->WaitForText({32, 20}, kContinueQuestion)) << session->ScreenText();
  session->TypeKey(VTERM_KEY_END);  // 0, then 79: the O of the catalog
  // The catalog's question shows that the prompt took only the 0 and left the 79 for the menu.
  EXPECT_TRUE(session->WaitForText({18, 10}, kOutputQuestion)) << session->ScreenText();
  EXPECT_FALSE(Exists("ran-program-1"));
}

TEST_F(LaunchTest, RefusalAfterTheWarningIsReportedAtTheEndOfThePrompt) {
  disk.Write("ZOB-RIN.EXE", Script("exit 0"), kNotRunnable);
  Start(kVt100);
  session->TypeChar('1');
  ASSERT_TRUE(session->WaitForText({32, 20}, kContinueQuestion)) << session->ScreenText();
  session->TypeChar('y');
  ASSERT_TRUE(WaitForStop(*session)) << session->ScreenText();
  EXPECT_EQ(session->ExitCode(), 5);
  // The expected screen is the warning with the report laid over it from column 48, where the
  // cursor waited, so the typed y is not echoed.
  Screen screen = ColourWarningScreen();
  Put(screen, {48, 20}, Glyphs(RefusedStartReport(5)));
  CleanBelow(screen, {1, 21});
  ExpectScreen(*session, screen);
  ExpectCursor(*session, {1, 21});
  ExpectTerminalRestored(*session);
}

class ColourTerminal : public LaunchTest, public ::testing::WithParamInterface<TerminalCase> {};

TEST_P(ColourTerminal, RunsWithoutAQuestion) {
  disk.Write("ZOB-RIN.EXE", Script("printf 'child-was-here'; echo > ran-program-1"), kRunnable);
  Start(GetParam().run);
  ASSERT_TRUE(RunAndReturn('1')) << session->ScreenText();
  EXPECT_TRUE(Exists("ran-program-1"));
  // Searches all the output, not the screen, because the returned menu would have painted over a
  // question.
  EXPECT_EQ(session->Output().find("Continue y/n"), std::string::npos);
}

// TrueColour keeps the run's defaults; the others drop COLORTERM, so TERM alone has to tell that
// there are colours.
INSTANTIATE_TEST_SUITE_P(
    Terminals, ColourTerminal,
    ::testing::Values(TerminalCase{"TrueColour", {}},
                      TerminalCase{"Xterm256", {.unsetEnvironment = {"COLORTERM"}}},
                      // Eight colours are colours: xterm's own description has eight.
                      TerminalCase{"XtermOfEightColours",
                                   {.environment = {{"TERM", "xterm"}}, .unsetEnvironment = {"COLORTERM"}}},
                      TerminalCase{"LinuxConsole",
                                   {.environment = {{"TERM", "linux"}}, .unsetEnvironment = {"COLORTERM"}}}),
    CaseName());

TEST_F(LaunchTest, ColourTerminalAsksNothing) {
  Start();
  // Both keys go in one write: a question would take the R as its answer, and the registration
  // title would not appear.
  session->SendBytes("1R");  // no program: the R is the menu's next key
  EXPECT_TRUE(session->WaitForText({22, 5}, kRegistrationTitle)) << session->ScreenText();
}

}  // namespace

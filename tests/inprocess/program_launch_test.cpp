// The colour check's answers and a program start's outcomes: what runs, what
// is reported and with which exit code the system ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "case_name.h"
#include "cases/answers.h"
#include "cases/refused_starts.h"
#include "fake_platform/scenario.h"
#include "fake_platform/screen_text.h"
#include "fake_platform/shown_console.h"
#include "launcher/colour_check.h"
#include "launcher/program_launch.h"
#include "platform/run_program.h"
#include "screens/screen.h"
#include "system_texts.h"

namespace {

using ::PrintTo;

constexpr const char* kProgram = "ZOB-RIN.EXE";

class ColourCheckTest : public FakePlatformTest {};

class ColourAdapter : public ColourCheckTest, public ::testing::WithParamInterface<std::int16_t> {};

TEST_P(ColourAdapter, GoesOnWithoutAWordOrAKey) {
  Fake.adapterCode = GetParam();
  // The answer starts as 'N' and one 'n' waits in the keyboard queue, so the 'Y' seen afterwards
  // can come only from the check itself, and a check that read a key would leave the queue empty.
  LaunchAnswer = 'N';
  Type("n");
  EXPECT_EQ(RunScenario(CheckColourGraphics), kReturned);
  EXPECT_EQ(LaunchAnswer, 'Y');
  EXPECT_EQ(Fake.keys.size(), 1u) << "no key taken";
  EXPECT_EQ(Rows(ConsoleScreen), RowsWith({})) << "the screen untouched";
}

INSTANTIATE_TEST_SUITE_P(, ColourAdapter, ::testing::Values(1, 2, 3, 4, 5, 9, 10));

class NoColourAdapter : public ColourCheckTest, public ::testing::WithParamInterface<std::int16_t> {};

// No key is typed, so the run ends with kKeysRanOut at the moment the check waits for an answer.
// That leaves the warning and its cursor in place to be compared.
TEST_P(NoColourAdapter, WarnsAndAsks) {
  Fake.adapterCode = GetParam();
  EXPECT_EQ(RunScenario(CheckColourGraphics), kKeysRanOut);
  ExpectScreen(ShownConsole(ConsoleScreen), ColourWarningScreen());
  EXPECT_EQ(CursorOf(ConsoleScreen), (Place{48, 20}));
}

// 0 and codes above 10 are no adapter that DetectAdapter names, but count as none.
INSTANTIATE_TEST_SUITE_P(, NoColourAdapter, ::testing::Values(7, -2, 0, 11, 32767));

class ContinueAnswer : public ColourCheckTest, public ::testing::WithParamInterface<ContinueCase> {};

// Adapter code 7 leads to the question, as in WarnsAndAsks. The count of codes left proves that
// keys typed behind the answer are not swallowed.
TEST_P(ContinueAnswer, IsTheFirstKey) {
  Fake.adapterCode = 7;
  Type(GetParam().keys);
  EXPECT_EQ(RunScenario(CheckColourGraphics), kReturned);
  EXPECT_EQ(LaunchAnswer, GetParam().answer);
  EXPECT_EQ(KeysLeft(), GetParam().codesLeft);
}

INSTANTIATE_TEST_SUITE_P(, ContinueAnswer, ::testing::ValuesIn(ContinueAnswers()), CaseName());

class ProgramStart : public FakePlatformTest {
 protected:
  // Starts the program, which DOS answers with the code, and sees the vectors
  // swapped around the start only.
  Outcome Launch(int dosError) {
    // Code 2 is DOS's "file not found", so the program is left out of Fake.programs instead of
    // being given an answer. Any other code, 0 for success included, is what the registered
    // program's start yields.
    if (dosError != 2) Fake.programs[kProgram] = dosError;
    const Outcome outcome = RunScenario([] { LaunchProgram(kProgram); });
    EXPECT_EQ(Fake.programRuns.size(), 1u);
    // EXPECT_EQ records a failure and goes on, so an empty list must return here before element 0
    // is read.
    if (Fake.programRuns.empty()) return outcome;
    EXPECT_EQ(Fake.programRuns[0].path, kProgram);
    EXPECT_EQ(Fake.programRuns[0].commandTail, "");
    // This flag was recorded with the run, while Fake.vectorsSwapped below is the state after
    // LaunchProgram has ended. Together they show one swap before the start and one after it.
    EXPECT_TRUE(Fake.programRuns[0].vectorsSwapped) << "the child gets the vectors of before the start";
    EXPECT_FALSE(Fake.vectorsSwapped) << "the system's own vectors are back";
    return outcome;
  }
};

TEST_F(ProgramStart, RanReturnsWithoutAWord) {
  EXPECT_EQ(Launch(0), kReturned);
  EXPECT_EQ(Rows(ConsoleScreen), RowsWith({}));
}

TEST_F(ProgramStart, NotFoundReturnsWithoutAWord) {
  EXPECT_EQ(Launch(2), kReturned);
  EXPECT_EQ(Rows(ConsoleScreen), RowsWith({}));
}

class RefusedStart : public ProgramStart, public ::testing::WithParamInterface<RefusedStartCase> {};

TEST_P(RefusedStart, ReportsAndStopsWithItsCode) {
  // The DOS error itself becomes the exit code, unlike codes 0 and 2, after which LaunchProgram
  // returns.
  EXPECT_EQ(Launch(GetParam().dosError), Stopped(GetParam().dosError));
  EXPECT_EQ(TextAt(ConsoleScreen, {1, 1}, GetParam().report.size()), GetParam().report);
  std::string shown = GetParam().report;
  // The report was compared above with its trailing blanks; the row is expected without them, so
  // "AB  " becomes "AB". For a report of blanks alone, npos + 1 wraps to 0 and the whole text is
  // erased.
  shown.erase(shown.find_last_not_of(' ') + 1);
  EXPECT_EQ(Rows(ConsoleScreen), RowsWith({{1, shown}}));
}

INSTANTIATE_TEST_SUITE_P(, RefusedStart, ::testing::ValuesIn(RefusedStartReports()), CaseName());

class ProgramLaunchTest : public FakePlatformTest {};

// A refused start's report stands where the warning's prompt left the cursor.
TEST_F(ProgramLaunchTest, TheReportFollowsTheWarningsPrompt) {
  Fake.adapterCode = -2;
  Fake.programs[kProgram] = 11;
  Type("y");
  EXPECT_EQ(RunScenario([] { LaunchProgram(kProgram); }), Stopped(11));
  // The prompt leaves the cursor at column 48 of row 20, as WarnsAndAsks shows, so the 15 cells
  // compared are columns 48 to 62.
  EXPECT_EQ(TextAt(ConsoleScreen, {48, 20}, 15), RefusedStartReport(11));
  EXPECT_EQ(TextAt(ConsoleScreen, {14, 8}, 5), " The ") << "on the warning screen";
}

// A DOS error left from earlier is not this start's: No returns, stopping nothing.
TEST_F(ProgramLaunchTest, NoToTheWarningRunsNothing) {
  Fake.adapterCode = 7;
  // With 5 already in LastDosError, a launch that looked at it after the refusal would stop with
  // that code instead of returning.
  LastDosError = 5;
  Type("n");
  EXPECT_EQ(RunScenario([] { LaunchProgram(kProgram); }), kReturned);
  EXPECT_TRUE(Fake.programRuns.empty());
  EXPECT_FALSE(Fake.vectorsSwapped);
}

}  // namespace

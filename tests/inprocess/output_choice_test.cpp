// The screen-or-printer dialog: its two questions, the keys each takes, and
// what follows each answer.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "case_name.h"
#include "cases/answers.h"
#include "docs/output_choice.h"
#include "fake_platform/scenario.h"
#include "fake_platform/screen_text.h"
#include "system_texts.h"

namespace {

using ::PrintTo;

// Only the catalog exists here, so each test asks for that document.
class OutputChoiceTest : public FakePlatformTest {
 protected:
  void SetUp() override {
    FakePlatformTest::SetUp();
    Fake.documents["cat.doc"] = DosText({"the catalog"});
  }
};

// With no key typed the dialog stops at its first question. The 46 characters fill columns 18 to
// 63, so the cursor stands on the last of them and not after it.
TEST_F(OutputChoiceTest, AsksScreenOrPrinterOnTheFrame) {
  EXPECT_EQ(RunScenario([] { ShowDocumentation(kCatalogDocument); }), kKeysRanOut);
  EXPECT_EQ(TextAt(ConsoleScreen, {18, 10}, 46), kOutputQuestion);
  EXPECT_EQ(CursorOf(ConsoleScreen), (Place{63, 10}));
  EXPECT_EQ(ConsoleScreen.At(2, 2).code, 176) << "on the frame";
  EXPECT_EQ(ConsoleScreen.At(18, 10).attribute, MakeAttribute(15, 1));
}

TEST_F(OutputChoiceTest, ThenAsksWhetherThePrinterIsReady) {
  Type("P");
  EXPECT_EQ(RunScenario([] { ShowDocumentation(kCatalogDocument); }), kKeysRanOut);
  EXPECT_EQ(TextAt(ConsoleScreen, {21, 9}, 40), kPrinterLine);
  EXPECT_EQ(TextAt(ConsoleScreen, {21, 10}, 40), kPrinterQuestion);
  // The second question starts at column 21 and would not cover columns 18 to 20, where the first
  // one began. The frame's own character, 176 or B0 in hexadecimal, must be back there.
  EXPECT_EQ(TextAt(ConsoleScreen, {18, 10}, 3), "\xB0\xB0\xB0") << "the first question is gone";
  EXPECT_EQ(CursorOf(ConsoleScreen), (Place{57, 10}));
}

class OutputAnswer : public OutputChoiceTest, public ::testing::WithParamInterface<OutputCase> {};

// The answer's keys are followed by one spare key. Paging takes it at the return prompt and leaves
// the queue empty; printing or turning back leaves it there.
TEST_P(OutputAnswer, LeadsOn) {
  Type(GetParam().keys);
  Type("x");  // for the pager's return prompt
  EXPECT_EQ(RunScenario([] { ShowDocumentation(kCatalogDocument); }), kReturned);
  const OutputThen then = GetParam().then;
  // Printing and paging both read the document, so each opens it once; with neither, it is not
  // opened at all.
  EXPECT_EQ(Fake.documentsOpened.size(), then == OutputThen::kNothing ? 0u : 1u);
  EXPECT_EQ(Fake.printedLines, then == OutputThen::kPrinted ? std::vector<std::string>{"the catalog"}
                                                            : std::vector<std::string>{});
  EXPECT_EQ(Fake.keys.size(), then == OutputThen::kPaged ? 0u : 1u) << "only the pager takes the last key";
  // The screen is compared only where it must end up blank, after paging or when nothing follows.
  // The colours below are checked for every answer.
  if (then != OutputThen::kPrinted) {
    EXPECT_EQ(Rows(ConsoleScreen), RowsWith({}));
  }
  EXPECT_EQ(ConsoleScreen.Attribute(), MakeAttribute(15, 1));
}

INSTANTIATE_TEST_SUITE_P(, OutputAnswer, ::testing::ValuesIn(OutputAnswers()), CaseName());

// Escape, letters, a space, a digit and a key without a character, which the console hands out as
// 0 and then 72, the letter H. None of them is an answer, so every recorded screen must equal the
// last, with the cursor in place and no beep.
TEST_F(OutputChoiceTest, DroppedKeysLeaveTheQuestionAsItIs) {
  Type("\x1bqx 1" + Scan(72));
  EXPECT_EQ(RunScenario([] { ShowDocumentation(kCatalogDocument); }), kKeysRanOut);
  for (const ConsoleModel& screen : Fake.screensAtKeyReads) {
    EXPECT_TRUE(SameCells(screen, ConsoleScreen));
    EXPECT_EQ(CursorOf(screen), (Place{63, 10}));
  }
  EXPECT_EQ(ConsoleScreen.TakeBeeps(), 0u);
}

}  // namespace

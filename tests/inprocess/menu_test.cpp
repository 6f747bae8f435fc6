// The menu's keys and what each leads to, run in-process on the fake platform.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "case_name.h"
#include "cases/menu_keys.h"
#include "fake_platform/scenario.h"
#include "fake_platform/screen_text.h"
#include "fake_platform/shown_console.h"
#include "screens/screen.h"
#include "shell/main_menu_loop.h"
#include "system_texts.h"

namespace {

using ::PrintTo;

// Column and row, counted from 1, where the cursor stands while the menu waits for a key.
constexpr Place kPromptCursor{48, 22};

// Gives both documents a text of their own, so that a test can tell from the screen or the printed
// lines which of the two a key led to.
class MenuTest : public FakePlatformTest {
 protected:
  void SetUp() override {
    FakePlatformTest::SetUp();
    Fake.documents["cat.doc"] = DosText({"the catalog"});
    Fake.documents["DISK.DOC"] = DosText({"the disk document"});
  }
};

// The keys lead to a screen that waits for the next key, which does not come.
class MenuKeys : public MenuTest, public ::testing::WithParamInterface<MenuKeyCase> {};

// The loop is stopped by its first read that finds no key left. The console then still holds the
// screen that was waiting, and that is the one checked.
TEST_P(MenuKeys, KeyLeadsToItsScreen) {
  Type(GetParam().keys);
  EXPECT_EQ(RunScenario(MainMenuLoop), kKeysRanOut);
  EXPECT_EQ(TextAt(ConsoleScreen, GetParam().shows, GetParam().text.size()), GetParam().text);
  EXPECT_TRUE(Fake.programRuns.empty());
}

INSTANTIATE_TEST_SUITE_P(, MenuKeys, ::testing::ValuesIn(AllMenuKeys()), CaseName());

// A notice's key: the notice, cell by cell as the end-to-end tier sees it,
// waiting for a key with the cursor after its last line.
struct NoticeCase {
  const char* name;
  std::string key;
  // A reference, so the vector a case is given must outlive the tests. A temporary would be gone
  // by the time a test reads it.
  const std::vector<std::string>& lines;
  Place cursor;
};

class MenuNotice : public MenuTest, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(MenuNotice, IsItsScreen) {
  Type(GetParam().key);
  EXPECT_EQ(RunScenario(MainMenuLoop), kKeysRanOut);
  ExpectScreen(ShownConsole(ConsoleScreen), NoticeScreen(GetParam().lines));
  ExpectCursor(ShownConsole(ConsoleScreen), GetParam().cursor);
}

INSTANTIATE_TEST_SUITE_P(
    , MenuNotice,
    ::testing::Values(NoticeCase{"Support", "T", SupportNoticeLines(), {50, 21}},
                      NoticeCase{"Registration", "R", RegistrationNoticeLines(), {50, 22}}),
    CaseName());

// A document's key, then S: the document's first page.
struct ScreenCase {
  const char* name;
  std::string keys;
  // The text must differ between the two documents, since it is all that shows which one was
  // opened.
  std::string text;  // at column 1, row 1
};

class MenuKeyLeadsTo : public MenuTest, public ::testing::WithParamInterface<ScreenCase> {};

// The first key picks the document and S answers the question whether it goes to the screen or the
// printer. The pager then waits at its prompt with the first page still shown.
TEST_P(MenuKeyLeadsTo, ItsDocument) {
  Type(GetParam().keys);
  EXPECT_EQ(RunScenario(MainMenuLoop), kKeysRanOut);
  EXPECT_EQ(TextAt(ConsoleScreen, {1, 1}, GetParam().text.size()), GetParam().text);
  EXPECT_TRUE(Fake.programRuns.empty());
}

// A key without a character is 0 and its scan code; the 0 is ignored and the
// scan code is judged as a character.
INSTANTIATE_TEST_SUITE_P(, MenuKeyLeadsTo,
                         ::testing::Values(ScreenCase{"OThenScreen", "OS", "the catalog"},
                                           ScreenCase{"LowerOThenScreen", "os", "the catalog"},
                                           ScreenCase{"EndIsOThenScreen", Scan(79) + "S", "the catalog"},
                                           ScreenCase{"DThenScreen", "DS", "the disk document"},
                                           ScreenCase{"LowerDThenScreen", "ds", "the disk document"},
                                           ScreenCase{"F10IsDThenScreen", Scan(68) + "S",
                                                      "the disk document"}),
                         CaseName());

struct ProgramCase {
  const char* name;
  std::string keys;
  // Both the key under which the fake knows the program and the path the menu must ask for.
  const char* executable;
};

class MenuKeyRuns : public MenuTest, public ::testing::WithParamInterface<ProgramCase> {};

// The program is entered in the fake with 0 as its result. When it has ended the loop paints the
// menu again and asks for a key, and as none is left the run stops there.
TEST_P(MenuKeyRuns, ItsProgramWithAnEmptyCommandTail) {
  Fake.programs[GetParam().executable] = 0;
  Type(GetParam().keys);
  EXPECT_EQ(RunScenario(MainMenuLoop), kKeysRanOut);
  // Stops the test if nothing was run, because the next lines read the first entry.
  ASSERT_EQ(Fake.programRuns.size(), 1u);
  EXPECT_EQ(Fake.programRuns[0].path, GetParam().executable);
  EXPECT_EQ(Fake.programRuns[0].commandTail, "");
  EXPECT_TRUE(ShowsScreen(ShownConsole(ConsoleScreen), MenuScreen())) << "back at the menu";
}

// The last case is a key without a character: its scan code 49 is the character 1, so it starts
// the same program as the first case.
INSTANTIATE_TEST_SUITE_P(
    , MenuKeyRuns,
    ::testing::Values(ProgramCase{"One", "1", "ZOB-RIN.EXE"}, ProgramCase{"Two", "2", "TUMEX.EXE"},
                      ProgramCase{"Three", "3", "HALBROK.EXE"}, ProgramCase{"Four", "4", "FERRIX.EXE"},
                      ProgramCase{"Five", "5", "DRAVENOX.EXE"}, ProgramCase{"Six", "6", "QXLOB.EXE"},
                      ProgramCase{"AltNIsOne", Scan(49), "ZOB-RIN.EXE"}),
    CaseName());

struct ExitCase {
  const char* name;
  std::string keys;
};

class MenuKeyExits : public MenuTest, public ::testing::WithParamInterface<ExitCase> {};

// No directory is set here, and the line expected on the top row is the one for a program that
// already stands in the root. Scan code 101 is the letter e, which is why Ctrl-F8 exits too.
TEST_P(MenuKeyExits, WithCodeZero) {
  Type(GetParam().keys);
  EXPECT_EQ(RunScenario(MainMenuLoop), Stopped(0));
  EXPECT_EQ(Rows(ConsoleScreen)[0], kExitReturnLine);
}

INSTANTIATE_TEST_SUITE_P(, MenuKeyExits,
                         ::testing::Values(ExitCase{"E", "E"}, ExitCase{"LowerE", "e"},
                                           ExitCase{"CtrlF8IsLowerE", Scan(101)}),
                         CaseName());

// One screen is recorded for each key given, and each must equal the final one, so a change that a
// later key undid would show as well. The beep count makes sure that a refusal is silent.
TEST_F(MenuTest, RejectedKeysChangeNothing) {
  Type(RejectedAllMenuKeys());
  EXPECT_EQ(RunScenario(MainMenuLoop), kKeysRanOut);
  ASSERT_EQ(Fake.screensAtKeyReads.size(), RejectedAllMenuKeys().size());
  for (const ConsoleModel& screen : Fake.screensAtKeyReads) {
    EXPECT_TRUE(SameCells(screen, ConsoleScreen));
    EXPECT_EQ(CursorOf(screen), kPromptCursor);
  }
  EXPECT_EQ(CursorOf(ConsoleScreen), kPromptCursor);
  EXPECT_EQ(ConsoleScreen.TakeBeeps(), 0u);
  EXPECT_TRUE(Fake.documentsOpened.empty());
  EXPECT_TRUE(Fake.programRuns.empty());
}

// The keys lead through five round trips in a single run of the loop, and the menu before the
// first is the pattern for those that follow.
TEST_F(MenuTest, EveryPassPaintsTheSameMenu) {
  Fake.programs["ZOB-RIN.EXE"] = 0;
  // Registration, support, a page of the catalog, a program, a printing run.
  Type(
      "Rx"
      "Tx"
      "OSx"
      "1"
      "DPY");
  EXPECT_EQ(RunScenario(MainMenuLoop), kKeysRanOut);
  const ConsoleModel firstMenu = Fake.screensAtKeyReads.at(0);
  // Reads count from 0, one for each key: R 0, x 1, T 2, x 3, O 4, S 5, x 6, 1 7, D 8, P 9, Y 10.
  // The menu took R, T, O, 1 and D, so its later screens are 2, 4, 7 and 8. The program takes no
  // key, which puts 7 and 8 side by side.
  for (std::size_t read : {2u, 4u, 7u, 8u}) {
    SCOPED_TRACE(read);
    EXPECT_TRUE(SameCells(Fake.screensAtKeyReads.at(read), firstMenu));
    EXPECT_EQ(CursorOf(Fake.screensAtKeyReads.at(read)), kPromptCursor);
  }
  // The menu after the printing run found no key to read, so it is compared as the console's final
  // screen.
  EXPECT_TRUE(SameCells(ConsoleScreen, firstMenu));
  EXPECT_EQ(Fake.printedLines, std::vector<std::string>{"the disk document"});
}

// All 3000 keys are queued first and one call of the loop takes them, so anything a pass left
// behind would pile up. Each pass opens the catalog once, shows it and returns to the menu.
TEST_F(MenuTest, AThousandPassesLeaveNothingOpen) {
  for (int pass = 0; pass < 1000; ++pass) Type("OSx");
  EXPECT_EQ(RunScenario(MainMenuLoop), kKeysRanOut);
  EXPECT_EQ(Fake.documentsOpened.size(), 1000u);
  EXPECT_TRUE(Fake.openDocuments.empty());
  EXPECT_TRUE(SameCells(ConsoleScreen, Fake.screensAtKeyReads.at(0)));
}

}  // namespace

// E: the directions back from the root, the change to the root, and a change
// that fails.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "case_name.h"
#include "fake_platform/scenario.h"
#include "fake_platform/screen_text.h"
#include "shell/main_menu_loop.h"
#include "system_texts.h"

namespace {

using ::PrintTo;

// The rows and the cursor describe the screen after the stop, counted from 1. The menu tests have
// a different ExitCase; the unnamed namespaces keep the two apart.
struct ExitCase {
  const char* name;
  const char* currentDirectory;
  std::vector<std::string> rows;
  Place cursor;
  // The changes asked for, in order. It is empty when the program already stands in the root, as
  // no change is made then.
  std::vector<std::string> directoryChanges;
  // Last and with a default, so that cases on drive C can leave it out; the network shares give
  // their own.
  const char* root = "C:\\";
};

class ExitDirections : public FakePlatformTest, public ::testing::WithParamInterface<ExitCase> {};

// E goes through the whole menu loop, which ends the program with code 0. The directory must be
// the root afterwards in every case, whether or not a change was needed to get there.
TEST_P(ExitDirections, NameTheProgramDirectory) {
  Fake.currentDirectory = GetParam().currentDirectory;
  Fake.currentRoot = GetParam().root;
  Type("E");
  EXPECT_EQ(RunScenario(MainMenuLoop), Stopped(0));
  EXPECT_EQ(Rows(ConsoleScreen), GetParam().rows);
  EXPECT_EQ(CursorOf(ConsoleScreen), GetParam().cursor);
  EXPECT_EQ(Fake.directoryChanges, GetParam().directoryChanges);
  EXPECT_EQ(Fake.currentDirectory, GetParam().root);
  // The cursor waits at the start of the line after the text, so the row above it holds the last
  // line written: row 7 for a cursor at {1, 8}, row 1 for {1, 2}.
  EXPECT_EQ(ConsoleScreen.At(1, GetParam().cursor.row - 1).attribute, MakeAttribute(15, 1));
  EXPECT_TRUE(SameCells(Fake.shownScreen, ConsoleScreen)) << "the stop shows what was written";
}

// Takes the path without its drive or share but with the leading backslash: C:\GAMES is passed as
// \GAMES and gives "type: CD \GAMES <ENTER>" on row 6.
std::vector<std::string> Directions(const std::string& programDir) {
  return RowsWith({{4, kExitNewUsers},
                   {6, "To get to the program directory, type: CD " + programDir + " <ENTER>"},
                   {7, kExitRunLine}});
}

// The whole path below the root: its first nine characters would name another
// directory.
INSTANTIATE_TEST_SUITE_P(
    , ExitDirections,
    ::testing::Values(
        ExitCase{"Root", "C:\\", RowsWith({{1, kExitReturnLine}}), {1, 2}, {}},
        ExitCase{"OneLevel", "C:\\GAMES", Directions("\\GAMES"), {1, 8}, {"C:\\"}},
        ExitCase{"FourCharacters", "C:\\A", Directions("\\A"), {1, 8}, {"C:\\"}},
        ExitCase{"LongerThanNine", "C:\\GAMES\\DISK3", Directions("\\GAMES\\DISK3"), {1, 8}, {"C:\\"}},
        ExitCase{"TenLetters", "C:\\ABCDEFGHIJ", Directions("\\ABCDEFGHIJ"), {1, 8}, {"C:\\"}},
        // A network share is the root, not the three characters "\\s".
        ExitCase{"NetworkShare",
                 "\\\\server\\share\\disk",
                 Directions("\\disk"),
                 {1, 8},
                 {"\\\\server\\share\\"},
                 "\\\\server\\share\\"},
        ExitCase{"NetworkShareRoot",
                 "\\\\server\\share\\",
                 RowsWith({{1, kExitReturnLine}}),
                 {1, 2},
                 {},
                 "\\\\server\\share\\"}),
    CaseName());

class ExitToDosTest : public FakePlatformTest {};

// The change to the root is tried before anything is written. Error 5 therefore leaves a blank
// screen, with no directions for a move that did not happen, and the current directory stays as it
// was.
TEST_F(ExitToDosTest, AFailedChangeToRootStopsBeforeAnyDirection) {
  Fake.currentDirectory = "C:\\GAMES";
  Fake.changeDirectoryError = 5;
  Type("E");
  EXPECT_EQ(RunScenario(MainMenuLoop), IoFailure(5));
  EXPECT_EQ(Rows(ConsoleScreen), RowsWith({}));
  EXPECT_EQ(Fake.currentDirectory, "C:\\GAMES");
}

}  // namespace

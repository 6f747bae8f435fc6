// kirovex.exe under wine runs the disk's Windows programs: the child on the
// shared console and the menu back, and starts that Windows refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "case_name.h"
#include "cases/refused_starts.h"
#include "system_texts.h"
#include "wine_session.h"

namespace {

using ::PrintTo;

namespace fs = std::filesystem;

class WineLaunchTest : public WineTest {
 protected:
  // Program 1 of the disk is the demo program of the Windows build.
  void PlaceDemoProgram() { fs::copy_file(WindowsDemoDisk() / "ZOB-RIN.EXE", disk.Path() / "ZOB-RIN.EXE"); }
  bool WaitForDemoProgram() {
    return session->WaitFor(
        [&] {
          return session->Text({35, 12}, 12) == "Star Courier" &&
                 session->Text({35, 14}, 12) == "any key ends";
        },
        kStepSeconds);
  }
};

struct StartCase {
  const char* name;
  std::function<void(TerminalSession&)> press;
};

class WindowsChild : public WineLaunchTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(WindowsChild, ShowsOnTheConsoleAndTheMenuComesBackComplete) {
  PlaceDemoProgram();
  Start();
  GetParam().press(*session);
  ASSERT_TRUE(WaitForDemoProgram()) << session->ScreenText();
  // The child has the console to itself: nothing of the menu is left on it,
  // and the background is its own. (Wine's console draws a row of blanks
  // sometimes in default colours, whatever their attribute: the top row is
  // checked.)
  EXPECT_EQ(session->Text({27, 4}, 27), std::string(27, ' '));
  EXPECT_EQ(session->Background({1, 1}), 1);
  EXPECT_EQ(session->Background({80, 1}), 1);
  session->TypeChar('x');
  ASSERT_TRUE(WaitForMenu(*session, kStepSeconds)) << session->ScreenText();
  ExpectScreen(*session, MenuScreen());
  ExpectCursor(*session, {48, 22});
  EXPECT_TRUE(session->CursorVisible());
  // The keys are the menu's again.
  session->TypeChar('T');
  ASSERT_TRUE(session->WaitForText({27, 5}, kSupportTitle, kStepSeconds)) << session->ScreenText();
  session->TypeChar('x');
  ASSERT_TRUE(WaitForMenu(*session, kStepSeconds)) << session->ScreenText();
  Exit();
}

INSTANTIATE_TEST_SUITE_P(, WindowsChild,
                         ::testing::Values(StartCase{"One", [](auto& s) { s.TypeChar('1'); }},
                                           // Alt+N gives scan code 49, the code of 1.
                                           StartCase{"AltN",
                                                     [](auto& s) { s.TypeChar('n', VTERM_MOD_ALT); }}),
                         CaseName());

TEST_F(WineLaunchTest, MissingProgramReturnsAtOnceWithoutAMessage) {
  Start();
  session->TypeChar('2');
  // The menu's next key is the sentinel: no pause took it.
  session->TypeChar('R');
  ASSERT_TRUE(session->WaitForText({22, 5}, kRegistrationTitle, kStepSeconds)) << session->ScreenText();
}

TEST_F(WineLaunchTest, TextFileNamedAsAProgramIsDosError11) {
  disk.Write("ZOB-RIN.EXE", "This is no program.\r\n");
  Start();
  session->TypeChar('1');
  ASSERT_TRUE(WaitForStop(*session, kStepSeconds)) << session->ScreenText();
  EXPECT_EQ(session->ExitCode(), 11);
  // The report on the menu's blue; below it the console's own colours.
  EXPECT_EQ(session->RowText(1), RefusedStartReport(11) + std::string(65, ' '));
  EXPECT_EQ(session->Background({1, 1}), 1);
  EXPECT_EQ(session->Background({80, 1}), 1);
  for (int row = 2; row <= 25; ++row) {
    EXPECT_EQ(session->RowText(row), std::string(80, ' ')) << row;
    EXPECT_EQ(session->Background({1, row}), kDefaultColour) << row;
  }
  ExpectCursor(*session, {1, 2});
  ExpectWineTerminalRestored(*session);
}

// The witness as program 1 of the disk: what it started with, one line a run.
class WitnessChild : public WineLaunchTest {
 protected:
  void PlaceWitness() { fs::copy_file(ConsoleWitness(), disk.Path() / "ZOB-RIN.EXE"); }
  std::vector<std::string> Lines(const std::string& file) {
    std::ifstream in(disk.Path() / file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.find('\r')));
    return lines;
  }
  void EndAtTheMenu() {
    ASSERT_TRUE(WaitForMenu(*session, kStepSeconds)) << session->ScreenText();
    Exit();
  }
};

// The child gets the console as the menu found it: its modes, line input
// and echo among them, its buffer and window (wine lets the menu enlarge a
// small one), its colours; and the stop leaves it so.
class ConsoleAsFound : public WitnessChild, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(ConsoleAsFound, ForTheChildAndAfterTheStop) {
  PlaceWitness();
  // Too small a terminal shows no whole menu screen to wait for: the
  // keyboard taken is the menu waiting.
  session = StartUnderWine({.directory = disk.Path().string(),
                            .columns = GetParam().first,
                            .rows = GetParam().second},
                           WindowsProgram(), {.shareOptions = {"--modes", "MODES.TXT"}});
  ASSERT_TRUE(WaitForKeyboard(*session, kStartSeconds));
  session->TypeChar('1');
  ASSERT_TRUE(session->WaitFor([&] { return !Lines("WITNESS.TXT").empty(); }, kStepSeconds));
  ASSERT_TRUE(WaitForKeyboard(*session, kStepSeconds));
  session->TypeChar('E');
  ASSERT_TRUE(WaitForStop(*session, kStepSeconds)) << session->ScreenText();
  EXPECT_EQ(session->ExitCode(), 0);
  const auto child = Lines("WITNESS.TXT");
  const auto shell = Lines("MODES.TXT");
  ASSERT_EQ(child.size(), 1u);
  ASSERT_EQ(shell.size(), 2u);
  ASSERT_TRUE(shell[0].starts_with("found ")) << shell[0];
  const std::string found = shell[0].substr(6);
  EXPECT_EQ(child[0], "child " + found);
  EXPECT_EQ(shell[1], "after " + found);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ConsoleAsFound, ::testing::Values(std::pair{80, 25}, std::pair{70, 20}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// A key held down comes as one event with a repeat count: the repeats that
// the menu has not used are not typed again after the child it started.
TEST_F(WitnessChild, RepeatsOfAKeyAreDroppedAcrossAChild) {
  PlaceWitness();
  Start({}, WindowsProgram(), {.shareOptions = {"--type", "1", "3"}});
  EndAtTheMenu();
  EXPECT_EQ(Lines("WITNESS.TXT").size(), 1u);
}

// A Ctrl-C sent to the console as the child ends reaches the menu's handler
// only after the menu has seen the end: it was the child's, and the menu
// comes back.
TEST_F(WitnessChild, CtrlCOfAChildAtItsEndIsNotTheMenus) {
  PlaceWitness();
  Start({.environment = {{"WITNESS_ENDS_WITH_CTRL_C", "1"}}});
  session->TypeChar('1');
  EndAtTheMenu();
  EXPECT_EQ(Lines("WITNESS.TXT").size(), 1u);
}

// Alt+keypad 49: the digits give nothing, the release of Alt the "1" that
// runs program 1.
TEST_F(WitnessChild, AltKeypadEntryTypesItsCharacter) {
  PlaceWitness();
  Start({}, WindowsProgram(), {.shareOptions = {"--alt-keypad", "49"}});
  ASSERT_TRUE(session->WaitFor([&] { return !Lines("WITNESS.TXT").empty(); }, kStepSeconds));
  EndAtTheMenu();
  EXPECT_EQ(Lines("WITNESS.TXT").size(), 1u);
}

// Standard output redirected (kirovex > log): the menu paints on the
// console, and nothing of it goes to the file.
TEST_F(WineLaunchTest, RedirectedOutputPaintsOnTheConsole) {
  Start({}, WindowsProgram(), {.shareOptions = {"--output", WinePath(disk.Path() / "log")}});
  ExpectScreen(*session, MenuScreen());
  session->TypeChar('E');
  ASSERT_TRUE(WaitForStop(*session, kStepSeconds)) << session->ScreenText();
  EXPECT_EQ(session->ExitCode(), 0);
  EXPECT_EQ(session->Text({1, 4}, 43), kExitNewUsers);
  std::ifstream log(disk.Path() / "log");
  std::stringstream written;
  written << log.rdbuf();
  EXPECT_EQ(written.str(), "");
}

// The colour check judges the console painted on, not the redirected
// output: program 1 starts without the warning about the graphics card.
TEST_F(WitnessChild, RedirectedOutputPassesTheColourCheck) {
  PlaceWitness();
  Start({}, WindowsProgram(), {.shareOptions = {"--output", WinePath(disk.Path() / "log")}});
  session->TypeChar('1');
  EndAtTheMenu();
  EXPECT_EQ(Lines("WITNESS.TXT").size(), 1u);
}

// Without a console there is no screen: the first paint fails, and the
// report goes to the output.
TEST_F(WineLaunchTest, NoConsoleAtAllIsRuntimeError160) {
  const fs::path log = disk.Path() / "log";
  session = StartUnderWine({.directory = disk.Path().string()}, WindowsProgram(),
                           {.shareOptions = {"--no-console", "--output", WinePath(log)}});
  ASSERT_TRUE(WaitForStop(*session, kStartSeconds)) << session->ScreenText();
  EXPECT_EQ(session->ExitCode(), 160);
  std::ifstream in(log);
  std::stringstream written;
  written << in.rdbuf();
  EXPECT_TRUE(written.str().starts_with("Runtime error 160 at ")) << written.str();
}

// A standard input closed at the start is a keyboard that is gone.
TEST_F(WineLaunchTest, ClosedInputIsRuntimeError161) {
  session = StartUnderWine({.directory = disk.Path().string()}, WindowsProgram(),
                           {.shareOptions = {"--closed-input"}});
  ASSERT_TRUE(WaitForStop(*session, kStartSeconds)) << session->ScreenText();
  EXPECT_EQ(session->ExitCode(), 161);
  EXPECT_TRUE(session->ScreenText().find("Runtime error 161 at ") != std::string::npos)
      << session->ScreenText();
}

}  // namespace

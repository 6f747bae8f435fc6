// kirovex.exe under wine on a console that is not wine's default: one that
// starts in other colours, a child that leaves its colours behind, a key
// event that holds a repeat count.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "wine_session.h"

namespace {

namespace fs = std::filesystem;

// White on green: neither wine's grey on black nor the menu's blue.
constexpr int kConsoleGreen = 2;

class WineConsoleTest : public WineTest {
 protected:
  std::vector<std::string> Lines(const std::string& file) {
    std::ifstream in(disk.Path() / file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.find('\r')));
    return lines;
  }
};

// The console's own colours are whatever the shell set (`color 2F`): after
// the directions, the rest of the window is erased in them, not in a grey on
// black that only wine's fresh console would show alike.
TEST_F(WineConsoleTest, BelowTheDirectionsIsTheConsolesOwnColour) {
  Start({.directory = "/"}, WindowsProgram(), {.shareOptions = {"--colours", "2F"}});
  session->TypeChar('E');
  ASSERT_TRUE(WaitForStop(*session, kStepSeconds)) << session->ScreenText();
  EXPECT_EQ(session->ExitCode(), 0);
  EXPECT_TRUE(
      session->RowText(1).starts_with("To return to the Kiro*Vex Program Menu Type: KiroVex <ENTER>"));
  for (int row = 2; row <= 25; ++row) {
    EXPECT_EQ(session->RowText(row), std::string(80, ' ')) << row;
    EXPECT_EQ(session->Background({1, row}), kConsoleGreen) << row;
    EXPECT_EQ(session->Background({80, row}), kConsoleGreen) << row;
  }
}

// A child that leaves the console's text in yellow on red: what the shell
// writes after the menu is in the console's colours as found.
TEST_F(WineConsoleTest, ColoursAChildLeftAreGivenBackAtTheStop) {
  fs::copy_file(ConsoleWitness(), disk.Path() / "ZOB-RIN.EXE");
  Start({.environment = {{"WITNESS_LEAVES_COLOURS", "4E"}}}, WindowsProgram(),
        {.shareOptions = {"--modes", "MODES.TXT"}});
  session->TypeChar('1');
  ASSERT_TRUE(session->WaitFor([&] { return !Lines("WITNESS.TXT").empty(); }, kStepSeconds));
  ASSERT_TRUE(WaitForMenu(*session, kStepSeconds)) << session->ScreenText();
  Exit();
  const std::vector<std::string> shell = Lines("MODES.TXT");
  ASSERT_EQ(shell.size(), 2u);
  ASSERT_TRUE(shell[0].starts_with("found ")) << shell[0];
  EXPECT_EQ(shell[1], "after " + shell[0].substr(6));
}

// A key event with a repeat count of 2 is two keys: T shows the support
// notice and the second T takes it away, so that E then ends the menu.
TEST_F(WineConsoleTest, ARepeatCountOfTwoIsTwoKeys) {
  Start({}, WindowsProgram(), {.shareOptions = {"--type", "T", "2"}});
  session->TypeChar('E');
  ASSERT_TRUE(WaitForStop(*session, kStepSeconds)) << session->ScreenText();
  EXPECT_EQ(session->ExitCode(), 0);
}

// Standard output redirected (kirovex > log): the console that the menu
// opens to paint on is readable too, or real Windows would not let it read
// the buffer's size and colours.
TEST_F(WineConsoleTest, TheConsoleOpenedForARedirectedOutputIsReadable) {
  const fs::path probe = WindowsBuild() / "tests" / "windows" / "console_output_probe.exe";
  const fs::path access = disk.Path() / "ACCESS.TXT";
  session = StartUnderWine({.directory = disk.Path().string(), .arguments = {WinePath(access)}}, probe,
                           {.shareOptions = {"--output", WinePath(disk.Path() / "log")}});
  ASSERT_TRUE(WaitForStop(*session, kStartSeconds)) << session->ScreenText();
  ASSERT_EQ(session->ExitCode(), 0);
  std::ifstream in(access);
  std::string granted;
  ASSERT_TRUE(in >> granted) << "no report";
  ASSERT_NE(granted, "none") << "the probe found no console";
  const unsigned long mask = std::stoul(granted, nullptr, 16);
  constexpr unsigned long kReadData = 0x1, kWriteData = 0x2;  // FILE_READ_DATA, FILE_WRITE_DATA
  EXPECT_NE(mask & kReadData, 0u) << granted;
  EXPECT_NE(mask & kWriteData, 0u) << granted;
}

}  // namespace

// kirovex.exe under wine runs the disk's Windows programs: the child on the
// shared console and the menu back, and starts that Windows refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "case_name.h"
#include "wine_session.h"

namespace {

using ::PrintTo;

namespace fs = std::filesystem;

class WineLaunchTest : public WineTest {
 protected:
  // Program 1 of the disk is the demo program of the Windows build.
  void PlaceDemoProgram() {
    fs::copy_file(WindowsDemoDisk() / "ZOB-RIN.EXE", disk.Path() / "ZOB-RIN.EXE");
  }
  bool WaitForDemoProgram() {
    return session->WaitFor(
        [&] { return session->Text({35, 12}, 12) == "Star Courier" && session->Text({35, 14}, 12) == "any key ends"; },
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
  // The child has the console to itself: nothing of the menu is left on it.
  EXPECT_EQ(session->Text({27, 4}, 27), std::string(27, ' '));
  session->TypeChar('x');
  ASSERT_TRUE(WaitForMenu(*session, kStepSeconds)) << session->ScreenText();
  ExpectScreen(*session, MenuScreen());
  ExpectCursor(*session, {48, 22});
  EXPECT_TRUE(session->CursorVisible());
  // The keys are the menu's again.
  session->TypeChar('T');
  ASSERT_TRUE(session->WaitForText({27, 5}, "Kiro*Vex Technical Support", kStepSeconds)) << session->ScreenText();
  session->TypeChar('x');
  ASSERT_TRUE(WaitForMenu(*session, kStepSeconds)) << session->ScreenText();
  Exit();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, WindowsChild,
    ::testing::Values(StartCase{"One", [](auto& s) { s.TypeChar('1'); }},
                      // Alt+N gives scan code 49, the code of 1.
                      StartCase{"AltN", [](auto& s) { s.TypeChar('n', VTERM_MOD_ALT); }}),
    CaseName());

TEST_F(WineLaunchTest, MissingProgramReturnsAtOnceWithoutAMessage) {
  Start();
  session->TypeChar('2');
  // The menu's next key is the sentinel: no pause took it.
  session->TypeChar('R');
  ASSERT_TRUE(session->WaitForText({22, 5}, "REGISTRATION AND COPYRIGHT INFORMATION", kStepSeconds))
      << session->ScreenText();
}

TEST_F(WineLaunchTest, TextFileNamedAsAProgramIsDosError11) {
  disk.Write("ZOB-RIN.EXE", "This is no program.\r\n");
  Start();
  session->TypeChar('1');
  ASSERT_TRUE(WaitForStop(*session, kStepSeconds)) << session->ScreenText();
  EXPECT_EQ(session->ExitCode(), 11);
  Screen screen{};
  Put(screen, {1, 1}, U" Dos Error # 11");
  ExpectScreen(*session, screen);
  ExpectCursor(*session, {1, 2});
  ExpectWineTerminalRestored(*session);
}

}  // namespace

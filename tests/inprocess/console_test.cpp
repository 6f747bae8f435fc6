// The real console over the fake terminal: Ctrl-Break where the console acts
// on it, a key without a character as two codes, and the faults of the
// keyboard and the screen.
#include <gtest/gtest.h>

#include <string>

#include "fake_platform/scenario.h"
#include "fake_platform/screen_text.h"
#include "platform/console.h"
#include "shell/main_menu_loop.h"

namespace {

class ConsoleTest : public FakePlatformTest {
 protected:
  void SetUp() override {
    FakePlatformTest::SetUp();
    Fake.documents["cat.doc"] = DosText({"the catalog"});
  }
};

TEST_F(ConsoleTest, BreakActsAtTheNextWrite) {
  WriteText("before");
  Fake.breakRequested = true;
  EXPECT_EQ(RunScenario([] { WriteText("after"); }), Stopped(255));
  EXPECT_EQ(Rows(ConsoleScreen)[0], "before^C");
  EXPECT_EQ(Rows(Fake.shownScreen)[0], "before^C");
  EXPECT_EQ(CursorOf(ConsoleScreen), (Place{1, 2}));
}

TEST_F(ConsoleTest, BreakSignalledWhileTheMenuWaits) {
  Fake.breakRequested = true;
  EXPECT_EQ(RunScenario(MainMenuLoop), Stopped(255));
  EXPECT_EQ(Rows(Fake.shownScreen)[0], "^C");
}

TEST_F(ConsoleTest, CtrlCTypedAtTheMenuIsBreak) {
  Type("\x03");
  EXPECT_EQ(RunScenario(MainMenuLoop), Stopped(255));
  EXPECT_EQ(TextAt(Fake.shownScreen, {48, 22}, 2), "^C");
}

TEST_F(ConsoleTest, KeyWithoutCharacterIsZeroThenItsScanCode) {
  Type(Scan(59) + "x");
  EXPECT_EQ(ReadKeyChar(), 0);
  EXPECT_EQ(ReadKeyChar(), 59);
  EXPECT_EQ(Fake.screensAtKeyReads.size(), 1u);  // the scan code waits for no key
  EXPECT_EQ(ReadKeyChar(), 'x');
}

TEST_F(ConsoleTest, BreakBeforeTheOwedScanCode) {
  Type(Scan(59));
  EXPECT_EQ(ReadKeyChar(), 0);
  Fake.breakRequested = true;
  EXPECT_EQ(RunScenario([] { ReadKeyChar(); }), Stopped(255));
}

TEST_F(ConsoleTest, KeyboardGoneIsAReadFault) {
  Fake.keyboardGoesAway = true;
  Type("R");
  EXPECT_EQ(RunScenario(MainMenuLoop), IoFailure(161));
  EXPECT_EQ(Fake.screensAtKeyReads.size(), 1u);  // the menu's, which took R
}

TEST_F(ConsoleTest, ScreenThatTakesNothingIsAWriteFault) {
  Fake.screenWriteFails = true;
  Type("R");
  EXPECT_EQ(RunScenario(MainMenuLoop), IoFailure(160));
  EXPECT_TRUE(Fake.screensAtKeyReads.empty());
}

}  // namespace

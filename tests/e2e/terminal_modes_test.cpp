// What the menu asks of the terminal and gives back to it, on the real
// program inside libvterm, which answers DECRQM as VTE does: the modes as
// found, the window's title and size.
#include <gtest/gtest.h>

#include <string>

#include "session/expected_screen.h"
#include "session/kirovex_session.h"
#include "system_texts.h"

namespace {

class TerminalModesTest : public KirovexTest {};

// VTE's own variable, and no xterm's.
const KirovexRun kVte = {.environment = {{"VTE_VERSION", "7006"}}, .unsetEnvironment = {"XTERM_VERSION"}};

// The modes are asked once, and their answers are no keys: the menu waits
// at its prompt, and E leaves it.
TEST_F(TerminalModesTest, ModesAskedOnceAndTheAnswersAreNoKeys) {
  Start(kVte);
  const std::string& output = session->Output();
  EXPECT_EQ(output.find("\x1b[?1$p"), 0u) << "asked before the first paint";
  EXPECT_EQ(output.find("\x1b[?1$p", 1), std::string::npos);
  ASSERT_TRUE(session->WaitForQuiet());
  ExpectScreen(*session, MenuScreen());
  Exit();
  ExpectTerminalRestored(*session);
}

// A key typed before the terminal's answers come is the menu's first key.
TEST_F(TerminalModesTest, KeyTypedAheadOfTheAnswersIsKept) {
  KirovexRun run = kVte;
  run.directory = disk.Path().string();
  session = StartKirovex(run);
  session->TypeChar('T');
  EXPECT_TRUE(session->WaitForText({27, 5}, kSupportTitle)) << session->ScreenText();
}

// Keys from a pipe: the terminal's answers would go where nobody reads them,
// so nothing is asked.
TEST_F(TerminalModesTest, NothingAskedWhenKeysComeFromAPipe) {
  KirovexRun run = kVte;
  run.stdinIsPty = false;
  Start(run);
  EXPECT_EQ(session->Output().find("$p"), std::string::npos);
}

// xterm saves the modes itself as well; a terminal that is not known to
// report them is asked nothing and gets the defaults back.
TEST_F(TerminalModesTest, XtermSavesThemAndOthersAreNotAsked) {
  Start();
  const std::string save = "\x1b[?1;66;25;7;5;1000;1002;1003;1006;1004;2004;1036s\x1b[22;0t";
  EXPECT_NE(session->Output().find(save), std::string::npos) << "saved, the title pushed";
  Exit();
  const std::size_t restored = session->Output().rfind("1036r");
  ASSERT_NE(restored, std::string::npos);
  EXPECT_NE(session->Output().find("\x1b[23;0t", restored), std::string::npos) << "the title popped";
  Start({.unsetEnvironment = {"XTERM_VERSION"}});
  EXPECT_EQ(session->Output().find("$p"), std::string::npos);
  EXPECT_EQ(session->Output().find("22;0t"), std::string::npos);
  Exit();
}

const std::string kRequest = kEnlargeRequest;
const std::string kSizeSeen = EnlargeRequestSize(80, 24);

// The request to enlarge stands where the screen would; Ctrl-C there ends
// the menu as everywhere: ^C and the line end after the request, 255.
TEST_F(TerminalModesTest, CtrlCAtTheRequestToEnlarge) {
  session = StartKirovex({.directory = disk.Path().string(), .rows = 24});
  ASSERT_TRUE(session->WaitForText({1, 1}, kRequest)) << session->ScreenText();
  ASSERT_TRUE(session->WaitForText({1, 2}, kSizeSeen)) << session->ScreenText();
  session->TypeChar('c', VTERM_MOD_CTRL);
  ASSERT_TRUE(WaitForStop(*session));
  EXPECT_EQ(session->ExitCode(), 255);
  EXPECT_EQ(session->Text({1, 2}, static_cast<int>(kSizeSeen.size()) + 3), kSizeSeen + "^C ");
  EXPECT_EQ(session->CursorRow(), 3);
  EXPECT_EQ(session->CursorColumn(), 1);
  ExpectTerminalRestored(*session);
}

// xterm and VTE may resize their window on request: asked for 80 x 25 at the
// start, given the size found back at the stop. A terminal not known to do
// so is asked nothing.
TEST_F(TerminalModesTest, SmallWindowIsAskedForTheScreensSize) {
  for (const KirovexRun& emulator : {KirovexRun{}, kVte}) {
    KirovexRun run = emulator;
    run.directory = disk.Path().string();
    run.rows = 24;
    session = StartKirovex(run);
    ASSERT_TRUE(session->WaitForText({1, 1}, kRequest)) << session->ScreenText();
    session->TypeChar('c', VTERM_MOD_CTRL);
    ASSERT_TRUE(WaitForStop(*session));
    const std::string& output = session->Output();
    const std::size_t asked = output.find("\x1b[8;25;80t");
    ASSERT_NE(asked, std::string::npos);
    EXPECT_LT(asked, output.find("The Kiro*Vex menu"));
    EXPECT_NE(output.find("\x1b[8;24;80t", asked), std::string::npos) << "the size given back";
  }
  session =
      StartKirovex({.directory = disk.Path().string(), .unsetEnvironment = {"XTERM_VERSION"}, .rows = 24});
  ASSERT_TRUE(session->WaitForText({1, 1}, kRequest)) << session->ScreenText();
  EXPECT_EQ(session->Output().find("\x1b[8;"), std::string::npos);
}

}  // namespace

// What the menu asks of the terminal and gives back to it, on the real
// program inside libvterm, which answers DECRQM as VTE does: the modes as
// found, the window's title and size.
#include <gtest/gtest.h>

#include <string>

#include "expected_screen.h"
#include "kirovex_session.h"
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
  EXPECT_TRUE(session->WaitForText({27, 5}, "Kiro*Vex Technical Support")) << session->ScreenText();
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

}  // namespace

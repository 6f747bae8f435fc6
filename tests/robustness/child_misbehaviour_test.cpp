// Programs on the disk that treat the terminal badly: the menu survives each
// and comes back complete.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "robust_session.h"
#include "system_texts.h"
#include "terminal_replay.h"

namespace {

using Perms = std::filesystem::perms;

class MisbehavingChild : public KirovexTest {
 protected:
  // Program 1 is the script given; it leaves a file "ran" behind.
  void WriteChild(const std::string& script) {
    disk.Write("ZOB-RIN.EXE", "#!/bin/sh\n" + script + "\n", Perms::owner_all);
  }
  bool ChildRan() const { return std::filesystem::exists(disk.Path() / "ran"); }
  void ExpectMenuWorks() {
    ASSERT_TRUE(MenuIsComplete(*session));
    session->TypeChar('R');
    ASSERT_TRUE(session->WaitForText({22, 5}, kRegistrationTitle)) << session->ScreenText();
    session->TypeChar(' ');
    ASSERT_TRUE(WaitForMenu(*session));
    Exit();
  }
};

TEST_F(MisbehavingChild, ExitsAtOnceWithoutReadingAKey) {
  WriteChild(">ran; exit 7");
  Start();
  session->SendBytes("1T");  // T is typed ahead while the program runs: the menu's key
  ASSERT_TRUE(session->WaitForText({27, 5}, kSupportTitle)) << session->ScreenText();
  EXPECT_TRUE(ChildRan());
  session->TypeChar(' ');
  ASSERT_TRUE(WaitForMenu(*session));
  ExpectMenuWorks();
}

// The child changes the terminal's size behind the menu's back: the menu
// measures it again when it takes the terminal back.
TEST_F(MisbehavingChild, ShrinksTheTerminal) {
  WriteChild("stty cols 60 rows 20; >ran");
  Start();
  session->TypeChar('1');
  const std::string request = kEnlargeRequest;
  ASSERT_TRUE(session->WaitForText({1, 1}, request)) << session->ScreenText();
  EXPECT_TRUE(ChildRan());
  session->TypeChar('R');  // acted on by no one while the screen is too small
  // Another small size shows the request again, after the R has been read.
  session->Resize(72, 21);
  ASSERT_TRUE(
      session->WaitFor([&] { return session->Output().find(request) != session->Output().rfind(request); }));
  session->Resize(80, 25);
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  ExpectMenuWorks();
}

TEST_F(MisbehavingChild, EnlargesTheTerminal) {
  WriteChild("stty cols 100 rows 30; >ran");
  Start();
  session->TypeChar('1');
  ASSERT_TRUE(session->WaitFor([&] { return ChildRan(); }));
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  ExpectMenuWorks();
}

TEST_F(MisbehavingChild, LeavesTheAlternateScreenAndOtherModesOn) {
  // Alternate screen, hidden cursor, a scroll region with origin mode, no
  // autowrap, insert mode, line drawing as G0 and as G1 shifted in,
  // application cursor keys and keypad, kitty's keyboard protocol, xterm's
  // modifyOtherKeys, mouse and focus reports, bracketed paste, the screen in
  // reverse video (a visual bell cut short) and colours.
  WriteChild(
      "printf '\\033[?1049h\\033[?25l\\033[3;12r\\033[?6h\\033[?7l\\033[4h\\033(0\\033)0\\016"
      "\\033[?1h\\033=\\033[>1u\\033[>4;2m\\033[?1000h\\033[?1006h\\033[?1004h\\033[?2004h\\033[?5h"
      "\\033[31;42mqqqq'; >ran");
  Start();
  session->TypeChar('1');
  ASSERT_TRUE(session->WaitFor([&] { return ChildRan(); }));
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  ASSERT_TRUE(session->WaitForQuiet(0.1));
  EXPECT_FALSE(session->AltScreen());
  EXPECT_TRUE(session->CursorVisible());
  // The system's own keypad mode, not the child's cursor keys, mouse or paste.
  const TerminalEffects effects = ReplayOnFreshTerminal(session->Output());
  EXPECT_EQ(effects.keyboard, KeyboardWhileOwned())
      << "cursor keys, keypad or paste left as the child set them";
  ExpectMenuWorks();
}

// With job control, as a user's shell has it: the child stops itself, the
// menu stops with it and the shell takes the terminal; fg goes on with both.
TEST_F(MisbehavingChild, StopsItselfAndIsContinued) {
  WriteChild("kill -TSTP $$; >ran");
  ASSERT_TRUE(StartKirovexFromShell(disk.Path().string(), session)) << session->ScreenText();

  session->TypeChar('1');
  ASSERT_TRUE(session->WaitFor([&] { return session->ScreenText().find("Stopped") != std::string::npos; }))
      << session->ScreenText();
  EXPECT_FALSE(ChildRan());
  session->TypeText("fg\r");
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  EXPECT_TRUE(ChildRan());
  ASSERT_TRUE(MenuIsComplete(*session));
  session->TypeChar('R');
  EXPECT_TRUE(session->WaitForText({22, 5}, kRegistrationTitle)) << session->ScreenText();
}

}  // namespace

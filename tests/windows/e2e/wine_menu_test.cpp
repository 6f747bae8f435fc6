// kirovex.exe under wine: the menu screen, the keys of its edge cases, a
// notice, E with its directions, and Ctrl-C.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "case_name.h"
#include "menu_keys.h"
#include "wine_session.h"

namespace {

const std::string kSupportTitle = "Kiro*Vex Technical Support";

class WineMenuTest : public WineTest {};

TEST_F(WineMenuTest, MenuScreenIsPaintedCellByCell) {
  Start();
  ExpectScreen(*session, MenuScreen());
  ExpectCursor(*session, {48, 22});
  EXPECT_TRUE(session->CursorVisible());
  Exit();
}

class WineMenuKeys : public WineMenuTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(WineMenuKeys, KeyLeadsToItsScreen) {
  Start();
  GetParam().press(*session);
  EXPECT_TRUE(session->WaitForText(GetParam().shows, GetParam().text, kStepSeconds))
      << session->ScreenText();
}

// The keys without a character come as key events whose PC code is worked out
// from the virtual key and the modifiers.
INSTANTIATE_TEST_SUITE_P(Keys, WineMenuKeys, ::testing::ValuesIn(MenuEdgeKeys()),
                         CaseName());

TEST_F(WineMenuTest, RejectedKeysChangeNothing) {
  Start();
  for (char key : std::string("0789XQz ")) session->TypeChar(static_cast<unsigned char>(key));
  // Keys whose scan codes are no menu key: F1 59 ';', Up 72 'H', Home 71 'G',
  // PgDn 81 'Q', Delete 83 'S', F2 60 '<'. No Escape: wine reads an Escape
  // that shares a read with the next key as one key with it.
  for (VTermKey key : {VTERM_KEY_ENTER, VTermFunctionKey(1), VTERM_KEY_UP, VTERM_KEY_HOME, VTERM_KEY_PAGEDOWN,
                       VTERM_KEY_DEL, VTermFunctionKey(2)})
    session->TypeKey(key);
  // The menu still waits at its prompt: the next key is its own.
  session->TypeChar('T');
  ASSERT_TRUE(session->WaitForText({27, 5}, kSupportTitle, kStepSeconds)) << session->ScreenText();
  session->TypeChar('x');
  ASSERT_TRUE(WaitForMenu(*session, kStepSeconds)) << session->ScreenText();
  ExpectScreen(*session, MenuScreen());
  ExpectCursor(*session, {48, 22});
  EXPECT_EQ(session->Bells(), 0);
  Exit();
}

TEST_F(WineMenuTest, LowerCaseEAndCtrlF8Leave) {
  for (bool ctrlF8 : {false, true}) {
    SCOPED_TRACE(ctrlF8 ? "Ctrl+F8" : "e");
    Start({.directory = "/"});
    if (ctrlF8)
      session->TypeKey(VTermFunctionKey(8), VTERM_MOD_CTRL);  // scan code 101, the code of e
    else
      session->TypeChar('e');
    ASSERT_TRUE(WaitForStop(*session, kStepSeconds)) << session->ScreenText();
    EXPECT_EQ(session->ExitCode(), 0);
    EXPECT_EQ(session->Text({1, 1}, 60), "To return to the Kiro*Vex Program Menu Type: KiroVex <ENTER>");
  }
}

TEST_F(WineMenuTest, SupportNoticeThenAnyKeyBackToTheMenu) {
  Start();
  session->TypeChar('T');
  ASSERT_TRUE(session->WaitFor([&] { return session->CursorRow() == 21 && session->CursorColumn() == 50; },
                               kStepSeconds))
      << session->ScreenText();
  ExpectScreen(*session, NoticeScreen(SupportNoticeLines()));
  session->TypeKey(VTERM_KEY_ENTER);
  ASSERT_TRUE(WaitForMenu(*session, kStepSeconds)) << session->ScreenText();
  ExpectScreen(*session, MenuScreen());
}

TEST_F(WineMenuTest, ExitAtTheRootOfTheDriveSaysHowToComeBack) {
  Start({.directory = "/"});
  session->TypeChar('E');
  ASSERT_TRUE(WaitForStop(*session, kStepSeconds)) << session->ScreenText();
  EXPECT_EQ(session->ExitCode(), 0);
  EXPECT_EQ(session->RowText(1), "To return to the Kiro*Vex Program Menu Type: KiroVex <ENTER>" + std::string(20, ' '));
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(session->RowText(row), std::string(80, ' ')) << row;
  EXPECT_EQ(session->Background({1, 1}), 1);
  ExpectCursor(*session, {1, 2});
  ExpectWineTerminalRestored(*session);
}

TEST_F(WineMenuTest, ExitFromADirectoryNamesTheWholePathBelowTheDrive) {
  // Under /tmp whatever TMPDIR is, so that the direction stays on its one row.
  const ScratchDirectory games{"/tmp"};
  Start({.directory = games.Path().string()});
  session->TypeChar('E');
  ASSERT_TRUE(WaitForStop(*session, kStepSeconds)) << session->ScreenText();
  EXPECT_EQ(session->ExitCode(), 0);
  for (int row : {1, 2, 3, 5}) EXPECT_EQ(session->RowText(row), std::string(80, ' ')) << row;
  EXPECT_EQ(session->Text({1, 4}, 43), "New users: you may want to write this down!");
  // Wine's drive Z: is the Unix root.
  const std::string instruction = "To get to the program directory, type: CD " +
                                  WinePath(games.Path()).substr(2) + " <ENTER>";
  EXPECT_EQ(session->Text({1, 6}, static_cast<int>(instruction.size())), instruction);
  EXPECT_EQ(session->Text({1, 7}, 41), "Then type KIROVEX <ENTER> to run programs");
  ExpectCursor(*session, {1, 8});
  ExpectWineTerminalRestored(*session);
}

TEST_F(WineMenuTest, CtrlCEndsWithCaretCAndStatus255) {
  Start();
  session->TypeChar('c', VTERM_MOD_CTRL);
  ASSERT_TRUE(WaitForStop(*session, kStepSeconds)) << session->ScreenText();
  EXPECT_EQ(session->ExitCode(), 255);
  EXPECT_EQ(session->Text({48, 22}, 2), "^C");
  ExpectCursor(*session, {1, 23});
  ExpectWineTerminalRestored(*session);
}

}  // namespace

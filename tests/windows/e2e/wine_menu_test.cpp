// kirovex.exe under wine: the menu screen, the keys of its edge cases, a
// notice, E with its directions (on a network share too), and Ctrl-C.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "menu_keys.h"
#include "wine_session.h"

namespace {

namespace fs = std::filesystem;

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
                         [](const auto& info) { return info.param.name; });

TEST_F(WineMenuTest, RejectedKeysChangeNothing) {
  Start();
  for (char key : std::string("0789XQz ")) session->TypeChar(static_cast<unsigned char>(key));
  // Keys whose scan codes are no menu key: F1 59 ';', Up 72 'H', Home 71 'G',
  // PgDn 81 'Q', Delete 83 'S', F2 60 '<'. No Escape: wine reads an Escape
  // that shares a read with the next key as one key with it.
  for (VTermKey key : {VTERM_KEY_ENTER, FunctionKey(1), VTERM_KEY_UP, VTERM_KEY_HOME, VTERM_KEY_PAGEDOWN,
                       VTERM_KEY_DEL, FunctionKey(2)})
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
      session->TypeKey(FunctionKey(8), VTERM_MOD_CTRL);  // scan code 101, the code of e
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
  const TestDisk games{"/tmp"};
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

// A network share of the wine prefix's own: its dosdevices/unc folder holds
// the servers and their shares. A server name of the test's own, as tests
// run side by side in one prefix.
class WineShare {
 public:
  explicit WineShare(const fs::path& folder)
      : server_(WindowsBuild() / "wine-prefix" / "dosdevices" / "unc" / ("kv" + std::to_string(getpid()))) {
    fs::create_directories(server_);
    fs::create_directory_symlink(folder, server_ / "share");
  }
  WineShare(const WineShare&) = delete;
  WineShare& operator=(const WineShare&) = delete;
  ~WineShare() { fs::remove_all(server_); }

  std::string Path() const { return "\\\\" + server_.filename().string() + "\\share"; }

 private:
  fs::path server_;
};

// Started from the share's folder, as a user of a network disk does: the
// root is the share, so that E can go there and CD lead back.
TEST_F(WineMenuTest, ExitOnANetworkShareLeadsBackFromTheShare) {
  const TestDisk folder{"/tmp"};
  fs::create_directory(folder.Path() / "disk");
  const WineShare share(folder.Path());
  session = StartUnderWine({.directory = folder.Path().string(),
                            .arguments = {"/c", "cd " + share.Path() + "\\disk && " + WinePath(WindowsProgram())}},
                           "cmd");
  ASSERT_TRUE(WaitForMenu(*session, kStartSeconds)) << session->ScreenText();
  ASSERT_TRUE(WaitForKeyboard(*session, kStartSeconds));
  session->TypeChar('E');
  ASSERT_TRUE(WaitForStop(*session, kStepSeconds)) << session->ScreenText();
  EXPECT_EQ(session->ExitCode(), 0);
  EXPECT_EQ(session->Text({1, 4}, 43), "New users: you may want to write this down!") << session->ScreenText();
  const std::string instruction = "To get to the program directory, type: CD \\disk <ENTER>";
  EXPECT_EQ(session->Text({1, 6}, static_cast<int>(instruction.size())), instruction);
  EXPECT_EQ(session->Text({1, 7}, 41), "Then type KIROVEX <ENTER> to run programs");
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

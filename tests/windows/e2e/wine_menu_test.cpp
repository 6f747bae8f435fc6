// kirovex.exe under wine: the menu screen, the keys of its edge cases, a
// notice, E with its directions (on a network share too), and Ctrl-C.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "case_name.h"
#include "cases/menu_keys.h"
#include "session/pressed_keys.h"
#include "system_texts.h"
#include "wine_session.h"

namespace {

using ::PrintTo;

namespace fs = std::filesystem;

class WineMenuTest : public WineTest {};

TEST_F(WineMenuTest, MenuScreenIsPaintedCellByCell) {
  Start();
  ExpectScreen(*session, MenuScreen());
  ExpectCursor(*session, {48, 22});
  EXPECT_TRUE(session->CursorVisible());
  Exit();
}

class WineMenuKeys : public WineMenuTest, public ::testing::WithParamInterface<MenuKeyCase> {};

TEST_P(WineMenuKeys, KeyLeadsToItsScreen) {
  Start();
  Press(*session, GetParam().keys);
  EXPECT_TRUE(session->WaitForText(GetParam().shows, GetParam().text, kStepSeconds)) << session->ScreenText();
}

// The keys without a character come as key events whose PC code is worked out
// from the virtual key and the modifiers.
INSTANTIATE_TEST_SUITE_P(Keys, WineMenuKeys, ::testing::ValuesIn(MenuEdgeKeys()), CaseName());

TEST_F(WineMenuTest, RejectedKeysChangeNothing) {
  Start();
  // No Escape: wine reads an Escape that shares a read with the next key as
  // one key with it.
  Press(*session, RejectedMenuKeysWithoutEscape());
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
    EXPECT_EQ(session->Text({1, 1}, 60), kExitReturnLine);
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
  EXPECT_EQ(session->RowText(1), kExitReturnLine + std::string(20, ' '));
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
  EXPECT_EQ(session->Text({1, 4}, 43), kExitNewUsers);
  // Wine's drive Z: is the Unix root.
  const std::string instruction =
      "To get to the program directory, type: CD " + WinePath(games.Path()).substr(2) + " <ENTER>";
  EXPECT_EQ(session->Text({1, 6}, static_cast<int>(instruction.size())), instruction);
  EXPECT_EQ(session->Text({1, 7}, 41), kExitRunLine);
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
  const ScratchDirectory folder{"/tmp"};
  fs::create_directory(folder.Path() / "disk");
  const WineShare share(folder.Path());
  session =
      StartUnderWine({.directory = folder.Path().string(),
                      .arguments = {"/c", "cd " + share.Path() + "\\disk && " + WinePath(WindowsProgram())}},
                     "cmd");
  ASSERT_TRUE(WaitForMenu(*session, kStartSeconds)) << session->ScreenText();
  ASSERT_TRUE(WaitForKeyboard(*session, kStartSeconds));
  session->TypeChar('E');
  ASSERT_TRUE(WaitForStop(*session, kStepSeconds)) << session->ScreenText();
  EXPECT_EQ(session->ExitCode(), 0);
  EXPECT_EQ(session->Text({1, 4}, 43), kExitNewUsers) << session->ScreenText();
  const std::string instruction = "To get to the program directory, type: CD \\disk <ENTER>";
  EXPECT_EQ(session->Text({1, 6}, static_cast<int>(instruction.size())), instruction);
  EXPECT_EQ(session->Text({1, 7}, 41), kExitRunLine);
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

// Alone on its console (started from Explorer or a shortcut) the window
// closes with the program: every stop's last words wait for a key there. The
// tests above start it from a shell, where it ends at once.
struct AloneStopCase {
  const char* name;
  std::string directory;  // the disk when empty
  std::function<void(ScratchDirectory&)> prepare;
  std::function<void(TerminalSession&)> press;
  int lastTextRow;
  int exitCode;
  bool closedWithCtrlC = false;  // any other key: x
};

class AloneOnItsConsole : public WineMenuTest, public ::testing::WithParamInterface<AloneStopCase> {};

// Every stop of a menu alone on its console asks for a key after its last
// text and waits for it.
TEST_P(AloneOnItsConsole, WaitsForAKeyAfterTheLastText) {
  GetParam().prepare(disk);
  Start({.directory = GetParam().directory}, WindowsProgram(), {.alone = true});
  GetParam().press(*session);
  const int requestRow = GetParam().lastTextRow + 1;
  ASSERT_TRUE(session->WaitForText({1, requestRow}, "Press any key to close this window . . .", kStepSeconds))
      << session->ScreenText();
  // Below the system's texts, the console's own colours, not the menu's.
  for (int row = requestRow; row <= 25; ++row) {
    EXPECT_EQ(session->Background({1, row}), kDefaultColour) << row;
    EXPECT_EQ(session->Background({80, row}), kDefaultColour) << row;
  }
  EXPECT_EQ(session->RowText(requestRow + 1), std::string(80, ' '));
  EXPECT_FALSE(session->WaitForExit(1)) << "ended without a key";
  if (GetParam().closedWithCtrlC)
    session->TypeChar('c', VTERM_MOD_CTRL);
  else
    session->TypeChar('x');
  ASSERT_TRUE(WaitForStop(*session, kStepSeconds)) << session->ScreenText();
  EXPECT_EQ(session->ExitCode(), GetParam().exitCode);
  ExpectWineTerminalRestored(*session);
}

INSTANTIATE_TEST_SUITE_P(, AloneOnItsConsole,
                         ::testing::Values(AloneStopCase{"Exit", "/", [](ScratchDirectory&) {},
                                                         [](auto& s) { s.TypeChar('E'); }, 1, 0},
                                           AloneStopCase{"ExitClosedWithCtrlC", "/", [](ScratchDirectory&) {},
                                                         [](auto& s) { s.TypeChar('E'); }, 1, 0, true},
                                           AloneStopCase{"CtrlC", "", [](ScratchDirectory&) {},
                                                         [](auto& s) { s.TypeChar('c', VTERM_MOD_CTRL); }, 22,
                                                         255},
                                           AloneStopCase{"DosError", "",
                                                         [](ScratchDirectory& d) {
                                                           d.Write("ZOB-RIN.EXE", "This is no program.\r\n");
                                                         },
                                                         [](auto& s) { s.TypeChar('1'); }, 1, 11}),
                         CaseName());

// A console larger than the screen, full of earlier output: after the first
// paint nothing of it is left beside or below the menu.
TEST_F(WineMenuTest, TakesTheWholeWindowOfALargerConsole) {
  Start({.columns = 100, .rows = 30}, WindowsProgram(), {.shareOptions = {"--earlier"}});
  ExpectScreen(*session, MenuScreen());
  for (int row = 1; row <= 30; ++row) {
    const std::string text = session->RowText(row);
    EXPECT_EQ(text.find('#'), std::string::npos) << row << ": " << text;
    if (row > 25) {
      EXPECT_EQ(text, std::string(100, ' ')) << row;
    }
  }
  Exit();
}

// The CD direction at E names the directory as Windows gives it, in code page
// 437: a character that it lacks is "?", a control code its glyph.
struct WineWayBackCase {
  const char* name;
  std::string directory;  // below the disk, as the Unix file system names it
  std::string shown;      // as the direction shows it, in the screen's UTF-8
};

class WineWayBack : public WineMenuTest, public ::testing::WithParamInterface<WineWayBackCase> {};

TEST_P(WineWayBack, CdShowsTheDirectory) {
  const ScratchDirectory games{"/tmp"};
  const std::filesystem::path directory = games.Path() / GetParam().directory;
  std::filesystem::create_directories(directory);
  Start({.directory = directory.string()});
  session->TypeChar('E');
  ASSERT_TRUE(WaitForStop(*session, kStepSeconds)) << session->ScreenText();
  EXPECT_EQ(session->ExitCode(), 0);
  const std::string instruction = "To get to the program directory, type: CD " +
                                  WinePath(games.Path()).substr(2) + "\\" + GetParam().shown + " <ENTER>";
  const auto cells = static_cast<int>(
      std::count_if(instruction.begin(), instruction.end(), [](char c) { return (c & 0xC0) != 0x80; }));
  EXPECT_EQ(session->RowText(6), instruction + std::string(80 - cells, ' ')) << session->ScreenText();
  EXPECT_EQ(session->Text({1, 7}, 41), kExitRunLine) << session->ScreenText();
}

INSTANTIATE_TEST_SUITE_P(, WineWayBack,
                         ::testing::Values(WineWayBackCase{"AccentsOfCodePage437",
                                                           "caf\xc3\xa9/\xc3\x9c"
                                                           "ber",
                                                           "café\\Über"},
                                           WineWayBackCase{"GreekOfCodePage437AndNot", "\xce\xa9\xce\xbb",
                                                           "Ω?"},
                                           WineWayBackCase{"CharactersThatCodePage437Lacks",
                                                           "\xe2\x82\xac"
                                                           "uro/\xe6\x97\xa5",
                                                           "?uro\\?"},
                                           WineWayBackCase{"BeyondSixteenBitsIsOneQuestionMark",
                                                           "a\xf0\x9f\x98\x80"
                                                           "b",
                                                           "a?b"},
                                           // Control codes cannot name a Windows directory; the shell's own
                                           // characters and a text direction mark can.
                                           WineWayBackCase{"CharactersOfTheShell", "5% &^!", "5% &^!"},
                                           WineWayBackCase{"RightToLeftOverride",
                                                           "ab\xe2\x80\xae"
                                                           "cd",
                                                           "ab?cd"}),
                         CaseName());

}  // namespace

// The menu screen, its keys, the notices, E and the stop paths of the shell,
// on the real program.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <regex>
#include <string>

#include "expected_screen.h"
#include "kirovex_session.h"
#include "menu_keys.h"

namespace {

std::string AllRows(const TerminalSession& session) {
  std::string rows;
  for (int row = 1; row <= 25; ++row) rows += session.RowText(row) + "\n";
  return rows;
}

class MenuTest : public KirovexTest {};

struct ColourCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> environment;
  std::vector<std::string> unset;
  Colours colours;
};

class MenuColours : public MenuTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(MenuColours, MenuScreenIsPaintedCellByCell) {
  Start({.environment = GetParam().environment, .unsetEnvironment = GetParam().unset});
  ExpectScreen(*session, MenuScreen(), GetParam().colours);
  EXPECT_EQ(session->CursorColumn(), 48);
  EXPECT_EQ(session->CursorRow(), 22);
  EXPECT_TRUE(session->CursorVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, MenuColours,
    ::testing::Values(ColourCase{"TrueColour", {}, {}, Colours::kTrue},
                      ColourCase{"SixteenColours", {}, {"COLORTERM"}, Colours::kSixteen},
                      ColourCase{"EightColours", {{"TERM", "xterm"}}, {"COLORTERM"}, Colours::kEight}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, WithoutUtf8TheFrameUsesAsciiStandIns) {
  Start({.environment = {{"LANG", "C"}, {"LC_ALL", "C"}}});
  EXPECT_EQ(session->Text(1, 1, 3), "+--");
  EXPECT_EQ(session->Text(1, 78, 3), "-+ ");
  EXPECT_EQ(session->Text(2, 1, 3), "|##");
  EXPECT_EQ(session->Text(25, 79, 2), "+ ");
}

TEST_F(MenuTest, RejectedKeysChangeNothing) {
  Start();
  const std::string before = AllRows(*session);
  const std::size_t written = session->Output().size();
  for (char key : std::string("0789XQz ")) session->TypeChar(static_cast<unsigned char>(key));
  // Keys whose scan codes are no menu key: F1 59 ';', Up 72 'H', Home 71 'G',
  // PgDn 81 'Q', Delete 83 'S', F2 60 '<'.
  for (VTermKey key : {VTERM_KEY_ENTER, VTERM_KEY_ESCAPE, FunctionKey(1), VTERM_KEY_UP,
                       VTERM_KEY_HOME, VTERM_KEY_PAGEDOWN, VTERM_KEY_DEL, FunctionKey(2)})
    session->TypeKey(key);
  EXPECT_TRUE(session->WaitForQuiet(0.3));
  EXPECT_EQ(session->Output().size(), written);
  EXPECT_EQ(AllRows(*session), before);
  EXPECT_EQ(session->CursorColumn(), 48);
  EXPECT_EQ(session->CursorRow(), 22);
  EXPECT_EQ(session->Bells(), 0);
  Exit();
}

class MenuKeys : public MenuTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MenuKeys, KeyLeadsToItsScreen) {
  Start();
  GetParam().press(*session);
  EXPECT_TRUE(session->WaitForText(GetParam().row, GetParam().column, GetParam().text))
      << session->ScreenText();
}

INSTANTIATE_TEST_SUITE_P(Keys, MenuKeys, ::testing::ValuesIn(MenuEdgeKeys()),
                         [](const auto& info) { return info.param.name; });

const std::string kRegistrationTitle = "REGISTRATION AND COPYRIGHT INFORMATION";
const std::string kOutputQuestion = " Print Documentation to S)creen or P)rinter?  ";

TEST_F(MenuTest, LowerCaseEAndCtrlF8Leave) {
  for (bool ctrlF8 : {false, true}) {
    Start();
    if (ctrlF8)
      session->TypeKey(FunctionKey(8), VTERM_MOD_CTRL);  // scan code 101, the code of e
    else
      session->TypeChar('e');
    ASSERT_TRUE(WaitForStop(*session));
    EXPECT_EQ(session->ExitCode(), 0);
    EXPECT_EQ(session->Text(4, 1, 43), "New users: you may want to write this down!");
  }
}

TEST_F(MenuTest, AltNRunsProgramOne) {
  disk.Write("ZOB-RIN.EXE", "#!/bin/sh\necho ran > ran-program-1\n", std::filesystem::perms::owner_all);
  Start();
  session->TypeChar('n', VTERM_MOD_ALT);  // scan code 49, the code of 1
  ASSERT_TRUE(session->WaitFor([&] { return std::filesystem::exists(disk.Path() / "ran-program-1"); }));
  EXPECT_TRUE(WaitForMenu(*session));
  ExpectScreen(*session, MenuScreen());
}

void ExpectNotice(const TerminalSession& session, const std::vector<std::string>& lines) {
  ExpectScreen(session, NoticeScreen(lines));
}

TEST_F(MenuTest, SupportNoticeThenAnyKeyBackToTheMenu) {
  Start();
  session->TypeChar('T');
  ASSERT_TRUE(session->WaitFor([&] { return session->CursorRow() == 21 && session->CursorColumn() == 50; }));
  ExpectNotice(*session, SupportNotice());
  session->TypeChar('x');
  ASSERT_TRUE(WaitForMenu(*session));
  ExpectScreen(*session, MenuScreen());
}

TEST_F(MenuTest, RegistrationNoticeFillsThePanelWithoutScrolling) {
  Start();
  session->TypeChar('R');
  ASSERT_TRUE(session->WaitFor([&] { return session->CursorRow() == 22 && session->CursorColumn() == 50; }));
  const std::vector<std::string> lines = {
      "",
      "              REGISTRATION AND COPYRIGHT INFORMATION",
      "",
      "    Some of the programs on this disk are marketed under the",
      "    Shareware concept. Simply put, the programmer has spent",
      "    many hours of development time to design the software.",
      "    Under the shareware plan, you purchase the software from",
      "    a distributer, and try it. If you like the software, the",
      "    author of the program would like for you to register as",
      "    a user. With registration, you usually receive a printed",
      "    manual, free updates, and telephone support. Shareware is",
      "    similar to public television. If you use it, please support",
      "    it with your registration.  The programs contained on this",
      "    disk are copyrighted by their individual authors.",
      "    The Kiro*Vex Program Menu and all its screens are the",
      "    copyright of Kiro*Vex. Every author keeps all the rights to",
      "    their own program, so please respect them when copying.",
      "",
      "                      Strike any key . . .",
  };
  const std::size_t lengths[] = {53, 57, 63, 59};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(lines[13 + i].size(), lengths[i]);
    EXPECT_TRUE(lines[13 + i].starts_with("    "));
  }
  ExpectNotice(*session, lines);
  session->TypeKey(VTERM_KEY_ENTER);
  ASSERT_TRUE(WaitForMenu(*session));
}

TEST_F(MenuTest, ScanCodeLeftAtANoticeIsTheMenusNextKey) {
  Start();
  session->TypeChar('R');
  ASSERT_TRUE(session->WaitForText(5, 22, kRegistrationTitle));
  session->TypeKey(VTERM_KEY_END);  // 0 ends the notice, 79 (O) chooses the catalog
  EXPECT_TRUE(session->WaitForText(10, 18, kOutputQuestion)) << session->ScreenText();
}

TEST_F(MenuTest, ExitAtTheRootSaysHowToComeBack) {
  Start({.directory = "/"});
  session->TypeChar('E');
  ASSERT_TRUE(WaitForStop(*session));
  EXPECT_EQ(session->ExitCode(), 0);
  EXPECT_EQ(session->RowText(1), "To return to the Kiro*Vex Program Menu Type: KiroVex <ENTER>" + std::string(20, ' '));
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(session->RowText(row), std::string(80, ' ')) << row;
  EXPECT_EQ(session->Background(1, 1), 1);
  EXPECT_EQ(session->CursorColumn(), 1);
  EXPECT_EQ(session->CursorRow(), 2);
  ExpectTerminalRestored(*session);
}

TEST_F(MenuTest, ExitFromADirectoryNamesTheWholePath) {
  std::filesystem::create_directories(disk.Path() / "GAMES");
  Start({.directory = (disk.Path() / "GAMES").string()});
  session->TypeChar('E');
  ASSERT_TRUE(WaitForStop(*session));
  EXPECT_EQ(session->ExitCode(), 0);
  std::string dosPath = (disk.Path() / "GAMES").string();
  std::replace(dosPath.begin(), dosPath.end(), '/', '\\');
  for (int row : {1, 2, 3, 5}) EXPECT_EQ(session->RowText(row), std::string(80, ' ')) << row;
  EXPECT_EQ(session->Text(4, 1, 43), "New users: you may want to write this down!");
  const std::string instruction = "To get to the program directory, type: CD " + dosPath + " <ENTER>";
  EXPECT_EQ(session->Text(6, 1, static_cast<int>(instruction.size())), instruction);
  EXPECT_EQ(session->Text(7, 1, 41), "Then type KIROVEX <ENTER> to run programs");
  EXPECT_EQ(session->CursorColumn(), 1);
  EXPECT_EQ(session->CursorRow(), 8);
  ExpectTerminalRestored(*session);
}

TEST_F(MenuTest, CtrlCEndsWithCaretCAndStatus255) {
  Start();
  session->TypeChar('c', VTERM_MOD_CTRL);
  ASSERT_TRUE(WaitForStop(*session));
  EXPECT_EQ(session->ExitCode(), 255);
  EXPECT_EQ(session->Text(22, 48, 2), "^C");
  EXPECT_EQ(session->CursorColumn(), 1);
  EXPECT_EQ(session->CursorRow(), 23);
  ExpectTerminalRestored(*session);
}

TEST_F(MenuTest, SigtermRestoresTheTerminalAndEndsByTheSignal) {
  Start();
  session->Signal(SIGTERM);
  ASSERT_TRUE(WaitForStop(*session));
  EXPECT_EQ(session->TermSignal(), SIGTERM);
  ExpectTerminalRestored(*session);
  EXPECT_EQ(session->Text(4, 27, 27), " THE KIRO*VEX PROGRAM MENU ");  // still readable
}

TEST_F(MenuTest, KeyboardAtEndOfFileIsAReadFault) {
  Start({.stdinIsPty = false});
  session->CloseStdin();
  ASSERT_TRUE(WaitForStop(*session));
  EXPECT_EQ(session->ExitCode(), 161);
  EXPECT_TRUE(std::regex_search(session->Output(),
                                std::regex("\x1b\\[0m\x1b\\[\\?25hRuntime error 161 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\r?\n$")))
      << session->Output().substr(session->Output().size() - 60);
}

// Ctrl-Z needs a job-control shell to stop the menu and to take the
// terminal meanwhile, as a user would have it.
TEST_F(MenuTest, CtrlZSuspendsToTheShellAndFgRepaints) {
  ASSERT_TRUE(StartKirovexFromShell(disk.Path().string(), session)) << session->ScreenText();
  session->TypeChar('z', VTERM_MOD_CTRL);
  ASSERT_TRUE(session->WaitFor([&] { return session->ScreenText().find("Stopped") != std::string::npos; }))
      << session->ScreenText();
  EXPECT_TRUE(session->CursorVisible());
  session->TypeText("fg\r");
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  ExpectScreen(*session, MenuScreen());
  session->TypeChar('R');
  EXPECT_TRUE(session->WaitForText(5, 22, kRegistrationTitle));
}

TEST_F(MenuTest, SmallTerminalAsksToBeEnlargedAndIgnoresKeysTillThen) {
  session = StartKirovex({.directory = disk.Path().string(), .columns = 70, .rows = 20});
  ASSERT_TRUE(session->WaitForText(1, 1, "The Kiro*Vex menu needs a terminal of 80 x 25."));
  session->TypeChar('R');
  EXPECT_TRUE(session->WaitForQuiet(0.3));
  session->Resize(80, 25);
  ASSERT_TRUE(WaitForMenu(*session));
  ExpectScreen(*session, MenuScreen());
  session->Resize(100, 30);  // larger is fine: the screen stays at the top-left
  ASSERT_TRUE(session->WaitForQuiet(0.3));
  ASSERT_TRUE(WaitForMenu(*session));
  ExpectScreen(*session, MenuScreen());
  Exit();
}

TEST_F(MenuTest, AThousandPassesLeaveTheMenuAsOnTheFirst) {
  Start();
  for (int chunk = 0; chunk < 10; ++chunk) {
    std::string keys;
    for (int pass = 0; pass < 100; ++pass) keys += "r ";
    session->SendBytes(keys);
    ASSERT_TRUE(session->WaitFor([&] {
      return session->Output().size() > 0 && WaitForMenu(*session, 0) && session->WaitForQuiet(0.05, 0.5);
    }, 60));
  }
  ExpectScreen(*session, MenuScreen());
  Exit();
}

}  // namespace

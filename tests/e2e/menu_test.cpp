// The menu screen, its keys, the notices, E and the stop paths of the shell,
// on the real program.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include "case_name.h"
#include "cases/menu_keys.h"
#include "cases/stop_paths.h"
#include "session/expected_screen.h"
#include "session/kirovex_session.h"
#include "session/pressed_keys.h"
#include "session/stop_path.h"
#include "system_texts.h"

namespace {

using ::PrintTo;

class MenuTest : public KirovexTest {};

struct ColourCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> environment;
  std::vector<std::string> unset;
  Colours colours;
};

class MenuColours : public MenuTest, public ::testing::WithParamInterface<ColourCase> {};

// The xterm TERMs have rep in terminfo, which many emulators given them lack:
// a repeat (CSI n b) that they skip shifts the rest of the row. Inside a
// multiplexer, COLORTERM is the outer terminal's and 24-bit colour may be
// dropped on the way. The menu screen is checked cell by cell, its colours with it.
TEST_P(MenuColours, MatchCellByCell) {
  Start({.environment = GetParam().environment, .unsetEnvironment = GetParam().unset});
  ExpectScreen(*session, MenuScreen(), GetParam().colours);
  EXPECT_EQ(session->CursorColumn(), 48);
  EXPECT_EQ(session->CursorRow(), 22);
  EXPECT_TRUE(session->CursorVisible());
  EXPECT_FALSE(std::regex_search(session->Output(), std::regex("\x1b\\[[0-9;]*b")));
  if (GetParam().colours != Colours::kTrue) {
    EXPECT_EQ(session->Output().find("38;2"), std::string::npos);
  }
}

const std::pair<std::string, std::string> kInsideScreen{"STY", "4242.pts-3.host"};
const std::pair<std::string, std::string> kInsideTmux{"TMUX", "/tmp/tmux-1000/default,4242,0"};
const std::pair<std::string, std::string> kInsideDvtm{"DVTM", "0.15"};

INSTANTIATE_TEST_SUITE_P(
    , MenuColours,
    ::testing::Values(
        ColourCase{"TrueColour", {}, {}, Colours::kTrue},
        ColourCase{"SixteenColours", {}, {"COLORTERM"}, Colours::kSixteen},
        ColourCase{"EightColours", {{"TERM", "xterm"}}, {"COLORTERM"}, Colours::kEight},
        ColourCase{"XtermTrueColour", {{"TERM", "xterm"}}, {}, Colours::kTrue},
        ColourCase{"XtermDirect", {{"TERM", "xterm-direct"}}, {}, Colours::kTrue},
        ColourCase{
            "XtermDirectWithoutColorterm", {{"TERM", "xterm-direct"}}, {"COLORTERM"}, Colours::kSixteen},
        // COLORTERM=truecolor in all of these.
        ColourCase{"Screen", {{"TERM", "screen"}}, {}, Colours::kEight},
        ColourCase{"Screen256", {{"TERM", "screen-256color"}}, {}, Colours::kSixteen},
        ColourCase{"XtermTermInsideScreen", {kInsideScreen}, {}, Colours::kSixteen},
        ColourCase{
            "XtermDirectInsideScreen", {{"TERM", "xterm-direct"}, kInsideScreen}, {}, Colours::kSixteen},
        ColourCase{"Tmux", {{"TERM", "tmux-256color"}, kInsideTmux}, {}, Colours::kSixteen},
        ColourCase{"XtermTermInsideTmux", {kInsideTmux}, {}, Colours::kSixteen},
        ColourCase{"TmuxDirect", {{"TERM", "tmux-direct"}, kInsideTmux}, {}, Colours::kTrue},
        // dvtm drops 24-bit colour, and so does any TERM that is not an
        // emulator's own and whose description does not say it.
        ColourCase{"Dvtm", {{"TERM", "dvtm"}, kInsideDvtm}, {}, Colours::kEight},
        ColourCase{"Dvtm256", {{"TERM", "dvtm-256color"}, kInsideDvtm}, {}, Colours::kSixteen},
        ColourCase{"Dvtm256WithoutItsVariable", {{"TERM", "dvtm-256color"}}, {}, Colours::kSixteen},
        ColourCase{"XtermTermInsideDvtm", {kInsideDvtm}, {}, Colours::kSixteen},
        ColourCase{
            "DvtmInsideTmux", {{"TERM", "dvtm-256color"}, kInsideDvtm, kInsideTmux}, {}, Colours::kSixteen},
        ColourCase{"RxvtUnicode",
                   {{"TERM", "rxvt-unicode-256color"}, {"COLORTERM", "rxvt-xpm"}},
                   {},
                   Colours::kSixteen},
        ColourCase{
            "RxvtUnicodeWithTruecolorInherited", {{"TERM", "rxvt-unicode-256color"}}, {}, Colours::kSixteen},
        ColourCase{"MltermTruecolorInherited", {{"TERM", "mlterm"}}, {}, Colours::kSixteen},
        ColourCase{"Kitty", {{"TERM", "xterm-kitty"}}, {}, Colours::kTrue},
        ColourCase{"Vte", {{"TERM", "vte-256color"}}, {}, Colours::kTrue},
        ColourCase{"EmacsTerm", {{"TERM", "eterm-color"}}, {}, Colours::kEight},
        ColourCase{"LinuxConsoleTerm", {{"TERM", "linux"}}, {}, Colours::kEight}),
    CaseName());

TEST_F(MenuTest, WithoutUtf8TheFrameUsesAsciiStandIns) {
  Start({.environment = {{"LANG", "C"}, {"LC_ALL", "C"}}});
  EXPECT_EQ(session->Text({1, 1}, 3), "+--");
  EXPECT_EQ(session->Text({78, 1}, 3), "-+ ");
  EXPECT_EQ(session->Text({1, 2}, 3), "|##");
  EXPECT_EQ(session->Text({79, 25}, 2), "+ ");
}

// E is the sentinel: once its whole output is in, every key before it has
// been read. The run writes not a byte more than one without the keys: no
// echo, bell, cursor move or repaint.
TEST_F(MenuTest, RejectedKeysChangeNothing) {
  Start();
  Exit();
  const std::string withoutKeys = session->Output();
  Start();
  Press(*session, RejectedAllMenuKeys());
  Exit();
  EXPECT_EQ(session->Output(), withoutKeys);
  EXPECT_EQ(session->Bells(), 0);
}

class MenuKeys : public MenuTest, public ::testing::WithParamInterface<MenuKeyCase> {};

TEST_P(MenuKeys, KeyLeadsToItsScreen) {
  Start();
  Press(*session, GetParam().keys);
  EXPECT_TRUE(session->WaitForText(GetParam().shows, GetParam().text)) << session->ScreenText();
}

INSTANTIATE_TEST_SUITE_P(Keys, MenuKeys, ::testing::ValuesIn(AllMenuKeys()), CaseName());

// st sends Insert as CSI 4 h outside keypad transmit mode and as CSI 2 ~ in
// it, which its terminfo's smkx sets.
TEST_F(MenuTest, InsertOfStIsRInKeypadTransmitMode) {
  Start({.environment = {{"TERM", "st-256color"}}});
  ASSERT_TRUE(KeyModesAfter(session->Output()).keypadTransmit);
  session->SendBytes("\x1b[2~");
  EXPECT_TRUE(session->WaitForText({22, 5}, kRegistrationTitle)) << session->ScreenText();
}

// Escape alone is told from the start of a key's sequence by a short wait,
// not by the second that curses programs take. The fastest of three Escapes
// ends the notice well within half a second, whatever the machine's load.
TEST_F(MenuTest, EscapeAloneActsWithoutAWait) {
  Start();
  double fastest = 10;
  for (int attempt = 0; attempt < 3; ++attempt) {
    session->TypeChar('R');
    ASSERT_TRUE(session->WaitForText({22, 5}, kRegistrationTitle)) << session->ScreenText();
    const auto pressed = std::chrono::steady_clock::now();
    session->TypeKey(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
    fastest =
        std::min(fastest, std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count());
  }
  EXPECT_LT(fastest, 0.5);
}

TEST_F(MenuTest, LowerCaseEAndCtrlF8Leave) {
  for (bool ctrlF8 : {false, true}) {
    Start();
    if (ctrlF8)
      session->TypeKey(VTermFunctionKey(8), VTERM_MOD_CTRL);  // scan code 101, the code of e
    else
      session->TypeChar('e');
    ASSERT_TRUE(WaitForStop(*session));
    EXPECT_EQ(session->ExitCode(), 0);
    EXPECT_EQ(session->Text({1, 4}, 43), kExitNewUsers);
  }
}

// xterm sends Alt+N as ESC n only in its meta-sends-escape mode; without it
// as the UTF-8 of î, which is a character, not Alt+N.
TEST_F(MenuTest, AltNRunsProgramOne) {
  disk.Write("ZOB-RIN.EXE", "#!/bin/sh\necho ran > ran-program-1\n", std::filesystem::perms::owner_all);
  Start();
  ASSERT_TRUE(KeyModesAfter(session->Output()).metaSendsEscape);
  session->SendBytes("\x1bn");  // scan code 49, the code of 1
  ASSERT_TRUE(session->WaitFor([&] { return std::filesystem::exists(disk.Path() / "ran-program-1"); }));
  EXPECT_TRUE(WaitForMenu(*session));
  ExpectScreen(*session, MenuScreen());
}

// Meta-sends-escape is set in xterm, which saves it and puts it back as it
// was, and in mlterm only where it reports the mode (libvterm here does not);
// every other terminal sends Alt as ESC already, and a mode that it cannot be
// asked to put back is left as the user has it.
struct MetaCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> environment;
  std::vector<std::string> unset;
  bool xterm;
};

class MetaSendsEscape : public MenuTest, public ::testing::WithParamInterface<MetaCase> {};

// The finals of every DECSET, save or restore of mode 1036 that the program
// wrote, alone or in a list (CSI ? 1;66;...;1036 s), in order.
std::string MetaModeFinals(const std::string& output) {
  std::string finals;
  static const std::regex kMode("\x1b\\[\\?(?:[0-9]+;)*1036([hlsr])");
  for (auto match = std::sregex_iterator(output.begin(), output.end(), kMode);
       match != std::sregex_iterator(); ++match)
    finals += (*match)[1].str();
  return finals;
}

TEST_P(MetaSendsEscape, SetOnlyInXtermAndPutBack) {
  disk.Write("ZOB-RIN.EXE", "#!/bin/sh\necho ran > ran-program-1\n", std::filesystem::perms::owner_all);
  Start({.environment = GetParam().environment, .unsetEnvironment = GetParam().unset});
  session->SendBytes("\x1bn");  // Alt+N: program 1, and the menu back
  ASSERT_TRUE(session->WaitFor([&] { return std::filesystem::exists(disk.Path() / "ran-program-1"); }));
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  Exit();
  // Saved once, set while the menu owns the terminal, given back to the child
  // and at the stop; never forced off.
  EXPECT_EQ(MetaModeFinals(session->Output()), GetParam().xterm ? "shrhr" : "");
}

INSTANTIATE_TEST_SUITE_P(
    , MetaSendsEscape,
    ::testing::Values(
        MetaCase{"Xterm", {}, {}, true}, MetaCase{"XtermWithTermLinux", {{"TERM", "linux"}}, {}, true},
        MetaCase{"NotXterm", {}, {"XTERM_VERSION"}, false},
        MetaCase{"MltermNotReportingIt", {{"TERM", "mlterm"}, {"MLTERM", "3.9.3"}}, {"XTERM_VERSION"}, false},
        MetaCase{"TmuxInsideXterm", {{"TERM", "tmux-256color"}, kInsideTmux}, {}, false},
        MetaCase{"ScreenInsideXterm", {{"TERM", "screen"}, kInsideScreen}, {}, false},
        MetaCase{"DvtmInsideXterm", {{"TERM", "dvtm-256color"}, kInsideDvtm}, {}, false}),
    CaseName());

TEST_F(MenuTest, SupportNoticeThenAnyKeyBackToTheMenu) {
  Start();
  session->TypeChar('T');
  ASSERT_TRUE(session->WaitFor([&] { return session->CursorRow() == 21 && session->CursorColumn() == 50; }));
  ExpectScreen(*session, NoticeScreen(SupportNoticeLines()));
  session->TypeChar('x');
  ASSERT_TRUE(WaitForMenu(*session));
  ExpectScreen(*session, MenuScreen());
}

TEST_F(MenuTest, RegistrationNoticeFillsThePanelWithoutScrolling) {
  Start();
  session->TypeChar('R');
  ASSERT_TRUE(session->WaitFor([&] { return session->CursorRow() == 22 && session->CursorColumn() == 50; }));
  const std::vector<std::string>& lines = RegistrationNoticeLines();
  const std::size_t lengths[] = {53, 57, 63, 59};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(lines[13 + i].size(), lengths[i]);
    EXPECT_TRUE(lines[13 + i].starts_with("    "));
  }
  ExpectScreen(*session, NoticeScreen(lines));
  session->TypeKey(VTERM_KEY_ENTER);
  ASSERT_TRUE(WaitForMenu(*session));
}

TEST_F(MenuTest, ScanCodeLeftAtANoticeIsTheMenusNextKey) {
  Start();
  session->TypeChar('R');
  ASSERT_TRUE(session->WaitForText({22, 5}, kRegistrationTitle));
  session->TypeKey(VTERM_KEY_END);  // 0 ends the notice, 79 (O) chooses the catalog
  EXPECT_TRUE(session->WaitForText({18, 10}, kOutputQuestion)) << session->ScreenText();
}

TEST_F(MenuTest, ExitAtTheRootSaysHowToComeBack) {
  Start({.directory = "/"});
  session->TypeChar('E');
  ASSERT_TRUE(WaitForStop(*session));
  EXPECT_EQ(session->ExitCode(), 0);
  EXPECT_EQ(session->RowText(1), kExitReturnLine + std::string(20, ' '));
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(session->RowText(row), std::string(80, ' ')) << row;
  EXPECT_EQ(session->Background({1, 1}), 1);
  EXPECT_EQ(session->CursorColumn(), 1);
  EXPECT_EQ(session->CursorRow(), 2);
  ExpectTerminalRestored(*session);
}

// Whatever TMPDIR is: a long path wraps the CD line onto the rows below it,
// which are read together.
TEST_F(MenuTest, ExitFromADirectoryNamesTheWholePath) {
  const std::filesystem::path games = std::filesystem::canonical(disk.Path()) / "GAMES";
  std::filesystem::create_directories(games);
  Start({.directory = games.string()});
  session->TypeChar('E');
  ASSERT_TRUE(WaitForStop(*session));
  EXPECT_EQ(session->ExitCode(), 0);
  std::string dosPath = games.string();
  std::replace(dosPath.begin(), dosPath.end(), '/', '\\');
  for (int row : {1, 2, 3, 5}) EXPECT_EQ(session->RowText(row), std::string(80, ' ')) << row;
  EXPECT_EQ(session->Text({1, 4}, 43), kExitNewUsers);
  const std::string instruction = "To get to the program directory, type: CD " + dosPath + " <ENTER>";
  // A line of exactly 80 wraps before its line end, which leaves a blank row.
  const int rows = static_cast<int>(instruction.size()) / 80 + 1;
  std::string shown;
  for (int row = 6; row < 6 + rows; ++row) shown += session->RowText(row);
  EXPECT_EQ(shown, instruction + std::string(static_cast<std::size_t>(rows) * 80 - instruction.size(), ' '));
  EXPECT_EQ(session->Text({1, 6 + rows}, 41), kExitRunLine);
  EXPECT_EQ(session->CursorColumn(), 1);
  EXPECT_EQ(session->CursorRow(), 7 + rows);
  ExpectTerminalRestored(*session);
}

// The CD direction names the directory so that it can be typed back: its
// characters decoded from the locale's character set, the whole path however
// long.
struct WayBackCase {
  const char* name;
  std::string directory;  // below the disk, as the file system names it
  std::string shown;      // as the direction shows it, in the screen's UTF-8
  bool utf8 = true;
};

class WayBack : public MenuTest, public ::testing::WithParamInterface<WayBackCase> {};

TEST_P(WayBack, CdShowsTheWholeDirectory) {
  const std::filesystem::path directory = disk.Path() / GetParam().directory;
  std::filesystem::create_directories(directory);
  KirovexRun run{.directory = directory.string()};
  if (!GetParam().utf8) run.environment = {{"LANG", "C"}, {"LC_ALL", "C"}};
  Start(run);
  session->TypeChar('E');
  ASSERT_TRUE(WaitForStop(*session));
  EXPECT_EQ(session->ExitCode(), 0);

  std::string diskPath = disk.Path().string();
  std::replace(diskPath.begin(), diskPath.end(), '/', '\\');
  const std::string instruction =
      "To get to the program directory, type: CD " + diskPath + "\\" + GetParam().shown + " <ENTER>";
  const auto cells = static_cast<int>(
      std::count_if(instruction.begin(), instruction.end(), [](char c) { return (c & 0xC0) != 0x80; }));
  // It wraps over the rows that it needs; the next line comes after them.
  const int nextRow = 7 + cells / 80;
  std::string rows;
  for (int row = 6; row < nextRow; ++row) rows += session->RowText(row);
  EXPECT_EQ(rows, instruction + std::string(80 * (nextRow - 6) - cells, ' ')) << session->ScreenText();
  EXPECT_EQ(session->Text({1, nextRow}, 41), kExitRunLine) << session->ScreenText();
  ExpectCursor(*session, {1, nextRow + 1});
}

INSTANTIATE_TEST_SUITE_P(, WayBack,
                         ::testing::Values(WayBackCase{"AccentsOfCodePage437",
                                                       "caf\xc3\xa9/\xc3\x9c"
                                                       "ber",
                                                       "café\\Über"},
                                           WayBackCase{"CharactersThatCodePage437Lacks",
                                                       "\xe2\x82\xac"
                                                       "uro/\xe6\x97\xa5\xe6\x9c\xac",
                                                       "?uro\\??"},
                                           WayBackCase{"BytesThatAreNotUtf8", "caf\xe9", "cafΘ"},
                                           WayBackCase{"WithoutUtf8EachByteIsACode",
                                                       "caf\xc3\xa9/\xc3\x9c"
                                                       "ber",
                                                       "caf+-\\+Lber", false},
                                           WayBackCase{"FourHundredCharacters",
                                                       std::string(200, 'a') + "/" + std::string(200, 'b'),
                                                       std::string(200, 'a') + "\\" + std::string(200, 'b')}),
                         CaseName());

TEST_F(MenuTest, CtrlCEndsWithCaretCAndStatus255) {
  Start();
  session->TypeChar('c', VTERM_MOD_CTRL);
  ASSERT_TRUE(WaitForStop(*session));
  EXPECT_EQ(session->ExitCode(), 255);
  EXPECT_EQ(session->Text({48, 22}, 2), "^C");
  EXPECT_EQ(session->CursorColumn(), 1);
  EXPECT_EQ(session->CursorRow(), 23);
  ExpectTerminalRestored(*session);
}

// Ctrl-\ is code 28, judged as any other key, wherever the system waits.
struct QuitKeyCase {
  const char* name;
  std::function<void(ScratchDirectory&, KirovexRun&)> prepare;
  std::function<bool(TerminalSession&)> reach;                           // the screen where Ctrl-\ is typed
  std::function<bool(TerminalSession&, const ScratchDirectory&)> after;  // what the key leads to
};

class CtrlBackslash : public MenuTest, public ::testing::WithParamInterface<QuitKeyCase> {};

TEST_P(CtrlBackslash, IsAKeyNotAQuit) {
  KirovexRun run;
  if (GetParam().prepare) GetParam().prepare(disk, run);
  Start(run);
  ASSERT_TRUE(GetParam().reach(*session)) << session->ScreenText();
  session->TypeChar('\\', VTERM_MOD_CTRL);
  ASSERT_TRUE(GetParam().after(*session, disk)) << session->ScreenText();
  EXPECT_FALSE(session->Exited());
  if (!WaitForMenu(*session, 0)) {
    session->TypeChar(' ');
    ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  }
  Exit();
}

const std::string kMore = kMorePrompt;
const std::string kReturn = kReturnPrompt;
const std::string kContinue = kContinueQuestion;

bool TypeAndWait(TerminalSession& s, char key, Place shows, const std::string& text) {
  s.TypeChar(static_cast<unsigned char>(key));
  return s.WaitForText(shows, text);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, CtrlBackslash,
    ::testing::Values(
        QuitKeyCase{"IgnoredAtTheMenu", nullptr, [](auto&) { return true; },
                    // The next key is the menu's still.
                    [](auto& s, auto&) {
                      return TypeAndWait(s, 'R', {22, 5}, kRegistrationTitle);
                    }},
        QuitKeyCase{"EndsANotice", nullptr,
                    [](auto& s) {
                      return TypeAndWait(s, 'T', {27, 5}, kSupportTitle);
                    },
                    [](auto& s, auto&) { return WaitForMenu(s); }},
        QuitKeyCase{
            "EndsAPagerPrompt",
            [](ScratchDirectory& d, KirovexRun&) {
              std::string document;
              for (int line = 1; line <= 30; ++line) document += "Line " + std::to_string(line) + "\r\n";
              d.Write("DISK.DOC", document);
            },
            [](auto& s) {
              return TypeAndWait(s, 'D', {18, 10}, kOutputQuestion) && TypeAndWait(s, 'S', {10, 24}, kMore);
            },
            [](auto& s, auto&) {
              return s.WaitForText({10, 24}, kReturn) && s.Text({1, 1}, 7) == "Line 23";
            }},
        QuitKeyCase{"AnswersNoAtTheColourWarning",
                    [](ScratchDirectory& d, KirovexRun& run) {
                      d.Write("ZOB-RIN.EXE", "#!/bin/sh\necho > ran-program-1\n",
                              std::filesystem::perms::owner_all);
                      run.environment = {{"TERM", "vt100"}};
                      run.unsetEnvironment = {"COLORTERM"};
                    },
                    [](auto& s) {
                      return TypeAndWait(s, '1', {32, 20}, kContinue);
                    },
                    [](auto& s, const ScratchDirectory& d) {
                      return WaitForMenu(s) && !std::filesystem::exists(d.Path() / "ran-program-1");
                    }}),
    CaseName());

// A key's bytes may come in reads apart (ssh, a slow link, a loaded machine):
// the rest of a sequence a few milliseconds behind its ESC is the same key,
// and an Escape that nothing follows still acts.
struct SplitKeyCase {
  const char* name;
  std::function<bool(TerminalSession&)> reach;  // the screen where the key is typed
  std::string first;
  std::string rest;                             // 5 ms later, unless empty
  std::function<bool(TerminalSession&)> after;  // what the key leads to
};

class SplitKey : public MenuTest, public ::testing::WithParamInterface<SplitKeyCase> {};

TEST_P(SplitKey, IsOneKey) {
  Start();
  ASSERT_TRUE(GetParam().reach(*session)) << session->ScreenText();
  session->SendBytes(GetParam().first);
  if (!GetParam().rest.empty()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    session->SendBytes(GetParam().rest);
  }
  EXPECT_TRUE(GetParam().after(*session)) << session->ScreenText();
}

bool AtTheMenu(TerminalSession&) { return true; }
bool TypeRForTheRegistration(TerminalSession& s) { return TypeAndWait(s, 'R', {22, 5}, kRegistrationTitle); }
bool OutputQuestionShows(TerminalSession& s) { return s.WaitForText({18, 10}, kOutputQuestion); }
bool MenuShows(TerminalSession& s) { return WaitForMenu(s); }

INSTANTIATE_TEST_SUITE_P(
    Keys, SplitKey,
    ::testing::Values(
        // Taken apart it would be Escape, then O (the catalog), then P (the printer).
        SplitKeyCase{"F1IsIgnoredAtTheMenu", AtTheMenu, "\x1b", "OP", TypeRForTheRegistration},
        SplitKeyCase{"F10IsD", AtTheMenu, "\x1b[", "21~", OutputQuestionShows},
        SplitKeyCase{"EscapeAloneEndsANotice", TypeRForTheRegistration, "\x1b", "", MenuShows}),
    CaseName());

// The stop paths that prove the wiring of a signal and of the keyboard's
// end; the robustness tier runs them all.
class MenuStops : public MenuTest, public ::testing::WithParamInterface<StopPathCase> {};

TEST_P(MenuStops, RestoreTheTerminalAndEndByTheirRule) {
  const StopPathCase& stop = GetParam();
  KirovexRun run;
  PrepareStop(stop, disk, run);
  Start(run);
  ASSERT_NO_FATAL_FAILURE(ReachAndStop(*session, stop));
  ExpectStopEnding(*session, stop);
  ExpectTerminalRestored(*session);
  EXPECT_EQ(session->Text(stop.lastTextAt, static_cast<int>(stop.lastText.size())), stop.lastText)
      << session->ScreenText();  // still readable
  if (stop.reportAfterGivingBack.empty()) return;
  const std::string report = WrittenAfterGivingBack(*session).value_or("none");
  EXPECT_TRUE(std::regex_match(report, std::regex(stop.reportAfterGivingBack))) << report;
}

INSTANTIATE_TEST_SUITE_P(, MenuStops,
                         ::testing::ValuesIn(StopPaths({"SigtermAtTheMenu", "KeyboardAtEndOfFile"})),
                         CaseName());

// The report is written once the terminal is restored: its line end is what
// the terminal then wants, whether it makes CR LF of a line feed or not.
class ReportLineEnd : public MenuTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ReportLineEnd, IsOneCarriageReturnAndLineFeed) {
  SessionOptions options;
  options.program = "/bin/sh";
  options.arguments = {"-c", std::string("stty ") + GetParam() + " && exec \"$0\"", KirovexProgram()};
  options.workingDirectory = disk.Path().string();
  options.setEnvironment = {{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}, {"LC_ALL", "C.UTF-8"}};
  session = std::make_unique<TerminalSession>(options);
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  session->TypeChar('O');  // no catalog in the disk
  ASSERT_TRUE(session->WaitForText({18, 10}, kOutputQuestion)) << session->ScreenText();
  session->TypeChar('S');
  ASSERT_TRUE(WaitForStop(*session)) << session->ScreenText();
  EXPECT_EQ(session->ExitCode(), 2);
  EXPECT_TRUE(
      std::regex_search(session->Output(),
                        std::regex("Runtime error 002 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n\x1b\\[0m\x1b\\[J"
                                   "kirovex: [^\r\n]*\r\n$")))
      << session->Output().substr(session->Output().size() - 160);
  EXPECT_EQ(session->CursorColumn(), 1);  // after the reason that follows on standard error
}

INSTANTIATE_TEST_SUITE_P(Terminals, ReportLineEnd, ::testing::Values("onlcr", "-onlcr"),
                         [](const auto& info) {
                           return std::string(info.param[0] == '-' ? "CrLfKept" : "LfMadeCrLf");
                         });

// Without a controlling terminal the screen goes to standard output, here a
// device that takes no byte: the first flush fails, and the system stops as
// for a keyboard that is gone, with the terminal's modes given back.
TEST_F(MenuTest, ScreenThatCannotBeWrittenIsAWriteFault) {
  disk.Write("on-a-full-device", "#!/bin/sh\nexec setsid -w '" + KirovexProgram() + "' > /dev/full\n",
             std::filesystem::perms::owner_all);
  session =
      StartProgramAsKirovex((disk.Path() / "on-a-full-device").string(), {.directory = disk.Path().string()});
  ASSERT_TRUE(WaitForStop(*session)) << "still running";
  EXPECT_EQ(session->ExitCode(), 160);
  EXPECT_TRUE(SameModes(session->ModesNow(), session->ModesBefore()));
}

// Ctrl-Z needs a job-control shell to stop the menu and to take the
// terminal meanwhile, as a user would have it.
TEST_F(MenuTest, CtrlZSuspendsToTheShellAndFgRepaints) {
  ASSERT_TRUE(StartKirovexFromShell(disk.Path().string(), session)) << session->ScreenText();
  EXPECT_EQ(KeyModesAfter(session->Output()), kOwnKeyModes);
  session->TypeChar('z', VTERM_MOD_CTRL);
  ASSERT_TRUE(session->WaitFor([&] { return session->ScreenText().find("Stopped") != std::string::npos; }))
      << session->ScreenText();
  EXPECT_TRUE(session->CursorVisible());
  EXPECT_EQ(KeyModesAfter(session->Output()), KeyModes{});
  session->TypeText("fg\r");
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  ExpectScreen(*session, MenuScreen());
  EXPECT_EQ(KeyModesAfter(session->Output()), kOwnKeyModes);
  session->TypeChar('R');
  EXPECT_TRUE(session->WaitForText({22, 5}, kRegistrationTitle));
}

TEST_F(MenuTest, SmallTerminalAsksToBeEnlargedAndIgnoresKeysTillThen) {
  session = StartKirovex({.directory = disk.Path().string(), .columns = 70, .rows = 20});
  ASSERT_TRUE(session->WaitForText({1, 1}, kEnlargeRequest));
  ASSERT_TRUE(session->WaitForText({1, 2}, EnlargeRequestSize(70, 20)));
  session->TypeChar('R');
  // Another small size shows the request again, after the R has been read.
  session->Resize(72, 21);
  ASSERT_TRUE(session->WaitForText({1, 2}, EnlargeRequestSize(72, 21))) << session->ScreenText();
  session->Resize(80, 25);
  ASSERT_TRUE(WaitForMenu(*session));
  ExpectScreen(*session, MenuScreen());
  session->Resize(100, 30);  // larger is fine: the screen stays at the top-left
  session->TypeChar('T');
  ASSERT_TRUE(session->WaitForText({27, 5}, kSupportTitle)) << session->ScreenText();
  session->TypeChar(' ');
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
    ASSERT_TRUE(session->WaitFor(
        [&] {
          return session->Output().size() > 0 && WaitForMenu(*session, 0) && session->WaitForQuiet(0.05, 0.5);
        },
        60));
  }
  ExpectScreen(*session, MenuScreen());
  Exit();
}

}  // namespace

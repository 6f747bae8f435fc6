// The compatibility matrix: the screens that matter, cell by cell with the
// cursor, on real terminal emulators, each with the TERM that it sets and with
// the xterm-256color that users set. One table of scenarios for all of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "case_name.h"
#include "emulator.h"
#include "session/expected_screen.h"
#include "session/kirovex_session.h"
#include "shown_screen.h"
#include "system_texts.h"

namespace {

using ::PrintTo;

namespace fs = std::filesystem;

struct TerminalCase {
  const char* name;
  EmulatorKind kind;
  const char* term;  // what the user sets instead of the emulator's own; null: the emulator's own
  Colours colours;   // what that TERM can show
};

// xterm.js gets xterm-256color from the program that hosts it; mosh sets it itself.
// The As256Color rows: xterm-256color as users set it over the emulator's TERM.
const TerminalCase kTerminals[] = {
    {"XtermJs", EmulatorKind::kXtermJs, nullptr, Colours::kTrue},
    {"Tmux", EmulatorKind::kTmux, nullptr, Colours::kTrue},
    {"TmuxAs256Color", EmulatorKind::kTmux, "xterm-256color", Colours::kTrue},
    {"Screen", EmulatorKind::kScreen, nullptr, Colours::kEight},
    {"ScreenAs256Color", EmulatorKind::kScreen, "xterm-256color", Colours::kTrue},
    // What tmux draws goes through GNU screen's TERM of eight colours,
    // whatever TERM the program has.
    {"TmuxInScreen", EmulatorKind::kTmuxInScreen, nullptr, Colours::kEight},
    {"ScreenInTmux", EmulatorKind::kScreenInTmux, nullptr, Colours::kEight},
    {"Mosh", EmulatorKind::kMosh, nullptr, Colours::kTrue},
    // rxvt-unicode sets COLORTERM=rxvt-xpm over the user's, so 16 colours.
    {"RxvtUnicode", EmulatorKind::kRxvtUnicode, nullptr, Colours::kSixteen},
    {"RxvtUnicodeAs256Color", EmulatorKind::kRxvtUnicode, "xterm-256color", Colours::kSixteen},
    {"Xterm", EmulatorKind::kXterm, nullptr, Colours::kTrue},
    {"Vte", EmulatorKind::kVte, nullptr, Colours::kTrue},
    {"Kitty", EmulatorKind::kKitty, nullptr, Colours::kTrue},
    // dvtm drops 24-bit colour whatever COLORTERM the outer terminal passes on.
    {"Dvtm", EmulatorKind::kDvtm, nullptr, Colours::kSixteen},
};

struct Step {
  std::string keys;                               // as the keyboard sends them
  std::function<bool(const ShownScreen&)> shown;  // the screen that the keys lead to
};

struct StartDirectory {
  fs::path directory;        // where the menu starts
  std::string dosDirectory;  // the same in the form that the menu writes
};

struct Scenario {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files{};  // written into the disk
  const char* term = nullptr;  // the TERM the user gives the menu, over the terminal's
  bool colourAnnounced = true;
  std::vector<Step> steps{};
  const char* childLeaves = nullptr;  // a file that a child program leaves before the menu comes back
  std::vector<Step> afterChild{};     // keys once the child has left it and the menu is back
  std::function<Screen(const StartDirectory&)> expected{};
  Place cursor{48, 22};
  bool stops = false;  // the menu has ended and the shell has written after it
};

bool CursorAt(const ShownScreen& shown, Place cursor) {
  return shown.CursorColumn() == cursor.column && shown.CursorRow() == cursor.row;
}

bool ShowsText(const ShownScreen& shown, Place from, const std::string& text) {
  return shown.Text(from, static_cast<int>(Glyphs(text).size())) == text;
}

bool ShowsMenu(const ShownScreen& shown) {
  return CursorAt(shown, {48, 22}) && ShowsText(shown, {31, 22}, kMenuPrompt) &&
         ShowsText(shown, {27, 4}, kMenuTitle);
}

// What the shell writes once the menu has ended, to show in default colours.
const std::string kAfterStop = "Stopped.";

std::string Catalog() {
  std::string text;
  for (int line = 1; line <= 30; ++line) text += "Catalog line " + std::to_string(line) + "\r\n";
  return text;
}

std::vector<std::string> CatalogRows(int first, int last) {
  std::vector<std::string> rows;
  for (int line = first; line <= last; ++line) rows.push_back("Catalog line " + std::to_string(line));
  return rows;
}

const std::string kChild = "#!/bin/sh\nprintf '\\033[31;42mchild-was-here\\n'\n: > ran-program-1\n";

// A child that leaves on what changes the keys or the glyphs: kitty's keyboard
// protocol, xterm's modifyOtherKeys, bracketed paste, mouse and focus
// reports, and line drawing as G1, shifted in.
const std::string kChildLeavingModes =
    "#!/bin/sh\nprintf '\\033[>1u\\033[>4;2m\\033[?2004h\\033[?1000h\\033[?1002h\\033[?1003h\\033[?1006h"
    "\\033[?1004h\\033)0\\016qqqq'\n: > ran-program-1\n";

Screen ExitScreen(const StartDirectory& start) {
  Screen screen{};
  for (int row = 1; row <= 25; ++row) Put(screen, {1, row}, std::u32string(80, U' '));
  Put(screen, {1, 4}, U"New users: you may want to write this down!");
  const std::string cd = "To get to the program directory, type: CD " + start.dosDirectory + " <ENTER>";
  Put(screen, {1, 6}, Glyphs(cd));
  Put(screen, {1, 7}, U"Then type KIROVEX <ENTER> to run programs");
  CleanBelow(screen, {1, 8});
  Put(screen, {1, 8}, Glyphs(kAfterStop), kDefaultColour, kDefaultColour);
  return screen;
}

const Scenario kScenarios[] = {
    {.name = "Menu", .expected = [](const StartDirectory&) { return MenuScreen(); }},
    {.name = "SupportNotice",
     .steps = {{"T",
                [](const ShownScreen& s) {
                  return CursorAt(s, {50, 21}) && ShowsText(s, {27, 5}, kSupportTitle);
                }}},
     .expected = [](const StartDirectory&) { return NoticeScreen(SupportNoticeLines()); },
     .cursor = {50, 21}},
    {.name = "RegistrationNotice",
     .steps = {{"R",
                [](const ShownScreen& s) {
                  return CursorAt(s, {50, 22}) && ShowsText(s, {22, 5}, kRegistrationTitle);
                }}},
     .expected = [](const StartDirectory&) { return NoticeScreen(RegistrationNoticeLines()); },
     .cursor = {50, 22}},
    {.name = "PagerFirstPage",
     .files = {{"cat.doc", Catalog()}},
     .steps = {{"O",
                [](const ShownScreen& s) {
                  return CursorAt(s, {63, 10});
                }},
               {"S",
                [](const ShownScreen& s) {
                  return CursorAt(s, {41, 24}) && ShowsText(s, {10, 24}, kMorePrompt);
                }}},
     .expected = [](const StartDirectory&) { return PageScreen({CatalogRows(1, 22)}); },
     .cursor = {41, 24}},
    {.name = "ColourWarningUnderVt100",
     .files = {{"ZOB-RIN.EXE", kChild}},
     .term = "vt100",
     .colourAnnounced = false,
     .steps = {{"1",
                [](const ShownScreen& s) {
                  return CursorAt(s, {48, 20}) && ShowsText(s, {32, 20}, kContinueQuestion);
                }}},
     .expected = [](const StartDirectory&) { return ColourWarningScreen(); },
     .cursor = {48, 20}},
    {.name = "ChildThenTheMenuBack",
     .files = {{"ZOB-RIN.EXE", kChild}},
     .steps = {{"1", nullptr}},
     .childLeaves = "ran-program-1",
     .expected = [](const StartDirectory&) { return MenuScreen(); }},
    // A child that leaves key modes on, then the menu back.
    {.name = "ChildModesThenTheMenu",
     .files = {{"ZOB-RIN.EXE", kChildLeavingModes}},
     .steps = {{"1", nullptr}},
     .childLeaves = "ran-program-1",
     .expected = [](const StartDirectory&) { return MenuScreen(); }},
    // A child that leaves key modes on, then the stop.
    {.name = "ChildModesThenTheStop",
     .files = {{"ZOB-RIN.EXE", kChildLeavingModes}},
     .steps = {{"1", nullptr}},
     .childLeaves = "ran-program-1",
     .afterChild = {{"E",
                     [](const ShownScreen& s) {
                       return CursorAt(s, {9, 8}) && ShowsText(s, {1, 8}, kAfterStop);
                     }}},
     .expected = ExitScreen,
     .cursor = {9, 8},
     .stops = true},
    // The exit texts, and the terminal as the menu leaves it after the stop.
    {.name = "ExitTextsAndTerminal",
     .steps = {{"E",
                [](const ShownScreen& s) {
                  return CursorAt(s, {9, 8}) && ShowsText(s, {1, 8}, kAfterStop);
                }}},
     .expected = ExitScreen,
     .cursor = {9, 8},
     .stops = true},
};

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

class Matrix : public ::testing::TestWithParam<std::tuple<TerminalCase, Scenario>> {
 protected:
  const TerminalCase& Terminal() const { return std::get<0>(GetParam()); }
  const Scenario& Case() const { return std::get<1>(GetParam()); }

  // The user's shell, as a script: the menu from the disk's GAMES folder with
  // the terminal's modes noted before and after, then a text of the shell's.
  std::string Wrapper(const StartDirectory& start) const {
    std::string script = "cd " + Quoted(start.directory.string()) + " || exit 1\n";
    if (const char* term = Case().term != nullptr ? Case().term : Terminal().term)
      script += "export TERM=" + Quoted(term) + "\n";
    if (!Case().colourAnnounced) script += "unset COLORTERM\n";
    script += "unset LPDEST PRINTER CUPS_SERVER\n";
    script += "printf '%s' \"$TERM\" > " + Quoted(State("term")) + "\n";
    script += "stty -g > " + Quoted(State("modes-before")) + "\n";
    script += Quoted(KirovexProgram()) + "\n";
    script += "echo $? > " + Quoted(State("status")) + "\n";
    script += "stty -g > " + Quoted(State("modes-after")) + "\n";
    script += "printf '%s' " + Quoted(kAfterStop) + "\n";
    script += "exec sleep 600\n";
    return script;
  }

  std::string State(const std::string& name) const { return (scratch.Path() / name).string(); }

  // Under /tmp whatever TMPDIR is, so that the exit screen's CD direction
  // stays on its one row.
  ScratchDirectory disk{"/tmp"};
  ScratchDirectory scratch;  // the emulator's sockets and the shell's notes
};

TEST_P(Matrix, ShowsEachCell) {
  const fs::path games = disk.Path() / "GAMES";
  fs::create_directories(games);
  std::string dosDirectory = games.string();
  std::replace(dosDirectory.begin(), dosDirectory.end(), '/', '\\');
  const StartDirectory start{games, dosDirectory};
  for (const auto& [name, bytes] : Case().files) disk.Write("GAMES/" + name, bytes, fs::perms::owner_all);
  const std::string wrapper = State("wrapper.sh");
  std::ofstream(wrapper) << Wrapper(start);

  const std::unique_ptr<Emulator> emulator = StartEmulator(Terminal().kind, wrapper, scratch.Path().string());
  ShownScreen shown;
  ASSERT_TRUE(Await(*emulator, ShowsMenu, shown)) << shown.ScreenText();
  for (const Step& step : Case().steps) {
    emulator->Type(step.keys);
    if (step.shown) {
      ASSERT_TRUE(Await(*emulator, step.shown, shown)) << "after " << step.keys << "\n" << shown.ScreenText();
    }
  }
  if (Case().childLeaves != nullptr) {
    const fs::path left = games / Case().childLeaves;
    ASSERT_TRUE(Await(
        *emulator, [&](const ShownScreen& s) { return fs::exists(left) && ShowsMenu(s); }, shown))
        << shown.ScreenText();
  }
  for (const Step& step : Case().afterChild) {
    emulator->Type(step.keys);
    ASSERT_TRUE(Await(*emulator, step.shown, shown)) << "after " << step.keys << "\n" << shown.ScreenText();
  }

  // A TERM of the case's is shown in sixteen colours, but by a tmux inside
  // GNU screen in eight, bright as bold.
  const Colours colours = Terminal().kind == EmulatorKind::kTmuxInScreen ? Colours::kEight
                          : Case().term != nullptr                       ? Colours::kSixteen
                                                                         : Terminal().colours;
  // Awaited as well: an emulator between it and the program may still be drawing.
  ASSERT_TRUE(Await(
      *emulator, [&](const ShownScreen& s) { return ShowsScreen(s, Case().expected(start), colours); }, shown,
      10))
      << "TERM " << ReadFile(State("term")) << "\n"
      << ShowsScreen(shown, Case().expected(start), colours).message();
  ExpectCursor(shown, Case().cursor);
  EXPECT_TRUE(shown.cursorVisible);
  if (Case().stops) {
    EXPECT_EQ(ReadFile(State("status")), "0\n");
    EXPECT_EQ(ReadFile(State("modes-after")), ReadFile(State("modes-before")));
    if (shown.modes) {
      EXPECT_FALSE(shown.modes->applicationCursor);
      EXPECT_FALSE(shown.modes->applicationKeypad);
      if (shown.modes->insert) {
        EXPECT_FALSE(*shown.modes->insert);
      }
      EXPECT_FALSE(shown.modes->mouse);
      EXPECT_FALSE(shown.modes->alternateScreen);
      // Off as xterm's default settings have it, where the emulator tells it.
      EXPECT_NE(shown.modes->metaSendsEscape, std::optional<bool>(true));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(, Matrix,
                         ::testing::Combine(::testing::ValuesIn(kTerminals), ::testing::ValuesIn(kScenarios)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

}  // namespace

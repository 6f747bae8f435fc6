// Keys pressed on a real keyboard (xdotool under a private Xvfb) into real
// emulators with their default settings: what each sends must reach the menu
// as the key that was pressed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <tuple>

#include "await.h"
#include "case_name.h"
#include "child_leaving_modes.h"
#include "emulator.h"
#include "session/expected_screen.h"
#include "session/kirovex_session.h"
#include "st_window.h"
#include "system_texts.h"

namespace {

using ::PrintTo;

namespace fs = std::filesystem;

// The menu in the disk's GAMES folder, with that program 1; the shell notes
// the menu's status.
class RealKeys : public ::testing::Test {
 protected:
  RealKeys() : games(disk.Path() / "GAMES") {
    fs::create_directories(games);
    disk.Write("GAMES/ZOB-RIN.EXE", kChildLeavingModesOn, fs::perms::owner_all);
    // A shell without job control shares the menu's Ctrl-C: it goes on to
    // note the status.
    std::ofstream(Script()) << "cd '" << games.string() << "' || exit 1\ntrap : INT\n'" << KirovexProgram()
                            << "'\necho $? > '" << Status() << "'\nexec sleep 600\n";
  }
  std::string Script() const { return (scratch.Path() / "menu.sh").string(); }
  std::string Status() const { return (scratch.Path() / "status").string(); }

  ScratchDirectory disk;
  ScratchDirectory scratch;
  fs::path games;
};

template <class Shown>
bool ShowsText(const Shown& shown, Place from, const std::string& text) {
  return shown.Text(from, static_cast<int>(Glyphs(text).size())) == text;
}

template <class Shown>
bool ShowsMenu(const Shown& shown) {
  return shown.CursorColumn() == 48 && shown.CursorRow() == 22 && ShowsText(shown, {31, 22}, kMenuPrompt);
}

// What the test sees after a key: the screen, the menu's status as the shell
// noted it (empty while the menu runs), and whether program 1 has run.
struct AfterKey {
  const ShownScreen& shown;
  const std::string& status;
  bool programOneRan;
};

struct XtermKey {
  const char* name;
  const char* keys;  // as xdotool names them
  std::function<bool(const AfterKey&)> done;
};

// What the menu shows when Ctrl-Break has ended it: ^C where the cursor was.
bool EndedByCtrlBreak(const ShownScreen& shown, const std::string& status) {
  return status == "255\n" && ShowsText(shown, {48, 22}, "^C");
}

// A setting of xterm's, and whether program 1 has run once before the key is
// pressed.
struct XtermSetting {
  const char* name;
  std::vector<std::string> resources;
  bool afterAChild;
};

const XtermSetting kXtermSettings[] = {
    {"DefaultSettings", {}, false},
    // Keys with Ctrl or Alt come as CSI 27 ; modifier ; code ~.
    {"ModifyOtherKeys2", {"XTerm*modifyOtherKeys: 2"}, false},
    // Program 1 has run once and left every key mode on.
    {"ChildLeftKeyModesOn", {}, true},
    {"MetaSendsEscape", {"XTerm*metaSendsEscape: true"}, true},
};

const XtermKey kXtermKeys[] = {
    {"AltNRunsProgram1", "alt+n", [](const AfterKey& a) { return a.programOneRan && ShowsMenu(a.shown); }},
    {"CtrlCEndsWith255", "ctrl+c", [](const AfterKey& a) { return EndedByCtrlBreak(a.shown, a.status); }},
    // Ctrl-\ is a key, not a quit: the menu stays and acts on the next key.
    {"CtrlBackslashIsNoQuit", "ctrl+backslash T",
     [](const AfterKey& a) {
       return a.status.empty() && ShowsText(a.shown, {27, 5}, kSupportTitle);
     }},
    {"EndIsO", "End",
     [](const AfterKey& a) {
       return ShowsText(a.shown, {18, 10}, kOutputQuestion);
     }},
    {"F10IsD", "F10",
     [](const AfterKey& a) {
       return ShowsText(a.shown, {18, 10}, kOutputQuestion);
     }},
    {"ShiftF1IsT", "shift+F1",
     [](const AfterKey& a) {
       return ShowsText(a.shown, {27, 5}, kSupportTitle);
     }},
};

class XtermKeys : public RealKeys, public ::testing::WithParamInterface<std::tuple<XtermSetting, XtermKey>> {
 protected:
  std::string StatusNow() const { return fs::exists(Status()) ? ReadAll(Status()) : ""; }
  bool ProgramOneRan() const { return fs::exists(games / "ran-program-1"); }
};

TEST_P(XtermKeys, ReachTheMenu) {
  const auto& [setting, key] = GetParam();
  const std::unique_ptr<WindowedEmulator> xterm =
      StartXterm(Script(), scratch.Path().string(), setting.resources);
  ShownScreen shown;
  ASSERT_TRUE(Await([&] { return ShowsMenu(shown = xterm->Show()); })) << shown.ScreenText();
  if (setting.afterAChild) {
    xterm->Type("1");
    ASSERT_TRUE(Await([&] { return ProgramOneRan() && ShowsScreen(shown = xterm->Show(), MenuScreen()); }))
        << ShowsScreen(shown, MenuScreen()).message();
    fs::remove(games / "ran-program-1");
  }
  xterm->Press(key.keys);
  EXPECT_TRUE(Await([&] {
    shown = xterm->Show();
    return key.done({shown, StatusNow(), ProgramOneRan()});
  })) << shown.ScreenText()
      << "\nstatus " << StatusNow();
}

INSTANTIATE_TEST_SUITE_P(
    , XtermKeys, ::testing::Combine(::testing::ValuesIn(kXtermSettings), ::testing::ValuesIn(kXtermKeys)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// xterm's meta-sends-escape, asked of xterm itself (DECRQM): the menu's own
// while it owns the terminal, and as the user's settings had it before, for
// its programs and after the stop.
struct MetaSetting {
  const char* name;
  std::vector<std::string> resources;
  bool found;  // what the settings give
};

class XtermMetaSendsEscape : public RealKeys, public ::testing::WithParamInterface<MetaSetting> {};

TEST_P(XtermMetaSendsEscape, IsGivenBackAsFound) {
  // The shell asks for a line before the menu starts, and program 1 waits for
  // one, so that the mode can be read at each stage.
  disk.Write("GAMES/ZOB-RIN.EXE", "#!/bin/sh\n: > ran-program-1\nread line\n", fs::perms::owner_all);
  std::ofstream(Script()) << "cd '" << games.string() << "' || exit 1\nprintf before; read go\n'"
                          << KirovexProgram() << "'\necho $? > '" << Status() << "'\nexec sleep 600\n";
  const std::unique_ptr<WindowedEmulator> xterm =
      StartXterm(Script(), scratch.Path().string(), GetParam().resources);
  const auto mode = [](const ShownScreen& shown) { return shown.modes->metaSendsEscape; };
  ShownScreen shown;
  ASSERT_TRUE(Await([&] {
    return ShowsText(shown = xterm->Show(), {1, 1}, "before");
  })) << shown.ScreenText();
  EXPECT_EQ(mode(shown), GetParam().found) << "before the menu";

  xterm->Type("\r");
  ASSERT_TRUE(Await([&] { return ShowsMenu(shown = xterm->Show()); })) << shown.ScreenText();
  EXPECT_EQ(mode(shown), true) << "in the menu";

  // xterm's keys reach the program only while the test reads the screen.
  xterm->Press("alt+n");
  ASSERT_TRUE(Await([&] {
    shown = xterm->Show();
    return fs::exists(games / "ran-program-1");
  })) << shown.ScreenText();
  EXPECT_EQ(mode(xterm->Show()), GetParam().found) << "in program 1";
  xterm->Type("\r");
  ASSERT_TRUE(Await([&] { return ShowsMenu(shown = xterm->Show()); })) << shown.ScreenText();
  EXPECT_EQ(mode(shown), true) << "in the menu again";

  xterm->Type("E");
  ASSERT_TRUE(Await([&] {
    shown = xterm->Show();
    return fs::exists(Status());
  })) << shown.ScreenText();
  EXPECT_EQ(ReadAll(Status()), "0\n");
  EXPECT_EQ(mode(xterm->Show()), GetParam().found) << "after the menu";
}

INSTANTIATE_TEST_SUITE_P(
    , XtermMetaSendsEscape,
    ::testing::Values(MetaSetting{"DefaultSettings", {}, false},
                      MetaSetting{"MetaSendsEscapeOn", {"XTerm*metaSendsEscape: true"}, true}),
    CaseName());

TEST_F(RealKeys, InsertInStOpensTheRegistrationNotice) {
  // The menu alone, in place of the shell: st's window ends with it.
  const std::string menuAlone = (scratch.Path() / "menu-alone.sh").string();
  std::ofstream(menuAlone) << "cd '" << games.string() << "' || exit 1\nexec '" << KirovexProgram() << "'\n";
  StWindow st(menuAlone, scratch.Path().string());
  std::unique_ptr<TerminalSession> shown;
  ASSERT_TRUE(Await([&] { return ShowsMenu(*(shown = st.Replay())); })) << shown->ScreenText();
  st.Press("Insert");
  EXPECT_TRUE(Await([&] {
    shown = st.Replay();
    return shown->CursorColumn() == 50 && shown->CursorRow() == 22 &&
           ShowsText(*shown, {22, 5}, kRegistrationTitle);
  })) << shown->ScreenText();
}

}  // namespace

// Keys pressed on a real keyboard (xdotool under a private Xvfb) into real
// emulators with their default settings: what each sends must reach the menu
// as the key that was pressed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "case_name.h"
#include "emulator.h"
#include "expected_screen.h"
#include "kirovex_session.h"
#include "st_window.h"

namespace {

using ::PrintTo;

namespace fs = std::filesystem;

const std::string kChild = "#!/bin/sh\n: > ran-program-1\n";

// The menu in the disk's GAMES folder, with a program 1 that leaves a file.
class RealKeys : public ::testing::Test {
 protected:
  RealKeys() : games(disk.Path() / "GAMES") {
    fs::create_directories(games);
    disk.Write("GAMES/ZOB-RIN.EXE", kChild, fs::perms::owner_all);
    std::ofstream(Script()) << "cd '" << games.string() << "' || exit 1\nexec '" << KirovexProgram() << "'\n";
  }
  std::string Script() const { return (scratch.Path() / "menu.sh").string(); }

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
  return shown.CursorColumn() == 48 && shown.CursorRow() == 22 && ShowsText(shown, {31, 22}, "  Your selection?  ");
}

bool Await(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

struct XtermKey {
  const char* name;
  const char* keys;  // as xdotool names them
  std::function<bool(const ShownScreen&, const fs::path& games)> done;
};

const std::string kOutputQuestion = " Print Documentation to S)creen or P)rinter?  ";

const XtermKey kXtermKeys[] = {
    {"AltNRunsProgram1", "alt+n",
     [](const ShownScreen& s, const fs::path& games) { return fs::exists(games / "ran-program-1") && ShowsMenu(s); }},
    {"EndIsO", "End", [](const ShownScreen& s, const fs::path&) { return ShowsText(s, {18, 10}, kOutputQuestion); }},
    {"F10IsD", "F10", [](const ShownScreen& s, const fs::path&) { return ShowsText(s, {18, 10}, kOutputQuestion); }},
    {"ShiftF1IsT", "shift+F1",
     [](const ShownScreen& s, const fs::path&) { return ShowsText(s, {27, 5}, "Kiro*Vex Technical Support"); }},
};

class XtermKeys : public RealKeys, public ::testing::WithParamInterface<XtermKey> {};

TEST_P(XtermKeys, ReachTheMenu) {
  const std::unique_ptr<WindowedEmulator> xterm = StartXterm(Script(), scratch.Path().string());
  ShownScreen shown;
  ASSERT_TRUE(Await([&] { return ShowsMenu(shown = xterm->Show()); })) << shown.ScreenText();
  xterm->Press(GetParam().keys);
  EXPECT_TRUE(Await([&] { return GetParam().done(shown = xterm->Show(), games); })) << shown.ScreenText();
}

INSTANTIATE_TEST_SUITE_P(DefaultSettings, XtermKeys, ::testing::ValuesIn(kXtermKeys),
                         CaseName());

TEST_F(RealKeys, InsertInStOpensTheRegistrationNotice) {
  StWindow st(Script(), scratch.Path().string());
  std::unique_ptr<TerminalSession> shown;
  ASSERT_TRUE(Await([&] { return ShowsMenu(*(shown = st.Replay())); })) << shown->ScreenText();
  st.Press("Insert");
  EXPECT_TRUE(Await([&] {
    shown = st.Replay();
    return shown->CursorColumn() == 50 && shown->CursorRow() == 22 &&
           ShowsText(*shown, {22, 5}, "REGISTRATION AND COPYRIGHT INFORMATION");
  })) << shown->ScreenText();
}

}  // namespace

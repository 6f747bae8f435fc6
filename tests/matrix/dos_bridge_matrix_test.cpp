// The terminal bridge on real emulators: a DOS program's text screen, run by
// the menu in dosbox without a display, shows cell by cell with the cursor,
// and the emulator's keys reach the program as PC codes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "case_name.h"
#include "emulator.h"
#include "session/dos_bridge_session.h"
#include "shown_screen.h"

namespace {

using ::PrintTo;

namespace fs = std::filesystem;

struct BridgeTerminal {
  const char* name;
  EmulatorKind kind;
  Colours colours;  // what the emulator's own TERM shows
};

const BridgeTerminal kBridgeTerminals[] = {
    {"XtermJs", EmulatorKind::kXtermJs, Colours::kTrue},
    {"Tmux", EmulatorKind::kTmux, Colours::kTrue},
    {"Screen", EmulatorKind::kScreen, Colours::kEight},
};

bool MenuShown(const ShownScreen& shown) {
  return shown.CursorColumn() == 48 && shown.CursorRow() == 22 &&
         shown.Text({27, 4}, 27) == " THE KIRO*VEX PROGRAM MENU ";
}

class DosBridgeMatrix : public ::testing::TestWithParam<BridgeTerminal> {
 protected:
  void SetUp() override { ASSERT_TRUE(DosboxInstalled()) << kInstallDosbox; }
  void TearDown() override {
    emulator.reset();
    EndEmulatorsOf(scratch.Path());
  }

  // The menu on a disk whose ZOB-RIN.EXE is the DOS test program, started by
  // a shell without a display; the menu shown.
  void StartMenu(const char* program) {
    InstallDosProgram(program, disk.Path() / "ZOB-RIN.EXE");
    std::string script = "cd '" + disk.Path().string() + "' || exit 1\n";
    for (const std::string& name : kDisplayVariables) script += "unset " + name + "\n";
    for (const auto& [name, value] : NoDisplayEnvironment(scratch.Path()))
      script += "export " + name + "='" + value + "'\n";
    script += "'" + KirovexProgram() + "'\nexec sleep 600\n";
    const std::string wrapper = (scratch.Path() / "wrapper.sh").string();
    std::ofstream(wrapper) << script;
    emulator = StartEmulator(GetParam().kind, wrapper, scratch.Path().string());
    ASSERT_TRUE(Await(*emulator, MenuShown, shown)) << shown.ScreenText();
  }

  ScratchDirectory disk;
  ScratchDirectory scratch;
  std::unique_ptr<Emulator> emulator;
  ShownScreen shown;
};

TEST_P(DosBridgeMatrix, TextScreenIsExactCellByCell) {
  StartMenu("GLYPHS.EXE");
  emulator->Type("1");
  const Screen glyphs = AllGlyphsScreen();
  ASSERT_TRUE(Await(
      *emulator,
      [&](const ShownScreen& s) { return ShowsScreen(s, glyphs, GetParam().colours) && s.CursorRow() == 17; },
      shown))
      << ShowsScreen(shown, glyphs, GetParam().colours).message();
  ExpectCursor(shown, {42, 17});
  emulator->Type(" ");
  EXPECT_TRUE(Await(
      *emulator, [](const ShownScreen& s) { return !s.cursorVisible; }, shown, 10));
  emulator->Type(" ");
  ASSERT_TRUE(Await(*emulator, MenuShown, shown)) << shown.ScreenText();
  EXPECT_TRUE(ShowsScreen(shown, MenuScreen(), GetParam().colours));
}

// The keys as the emulator's keyboard sends them: F10, Alt+1 as an ESC
// prefix, Up in the keypad's transmit mode that the menu sets, Escape alone.
TEST_P(DosBridgeMatrix, KeysReachTheProgramAsPcCodes) {
  StartMenu("TEXTKEYS.EXE");
  emulator->Type("1");
  ASSERT_TRUE(Await(
      *emulator,
      [](const ShownScreen& s) {
        return s.Text({1, 6}, 24) == "Press keys; Escape ends.";
      },
      shown))
      << shown.ScreenText();
  emulator->Type("\x1b[21~");
  ASSERT_TRUE(Await(
      *emulator,
      [](const ShownScreen& s) {
        return s.Text({1, 12}, 15) == "char 00 scan 44";
      },
      shown, 10))
      << shown.ScreenText();
  emulator->Type(
      "\x1b"
      "1");
  emulator->Type("\x1bOA");
  ASSERT_TRUE(Await(
      *emulator,
      [](const ShownScreen& s) {
        return s.Text({1, 12}, 15) == "char 00 scan 48";
      },
      shown, 10))
      << shown.ScreenText();
  emulator->Type("\x1b");
  ASSERT_TRUE(Await(*emulator, MenuShown, shown)) << shown.ScreenText();
  EXPECT_EQ(ReadFile(disk.Path() / "KEYS.TXT"), "00 44\r\n00 78\r\n00 48\r\n1B 01\r\n");
}

INSTANTIATE_TEST_SUITE_P(, DosBridgeMatrix, ::testing::ValuesIn(kBridgeTerminals), CaseName());

}  // namespace

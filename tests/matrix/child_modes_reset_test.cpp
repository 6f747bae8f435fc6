// What taking the terminal back from a child resets, shown by its effect in
// real emulators: after a program that left every key, mouse and glyph mode
// on, the menu answers the keyboard, and after the menu the shell gets the
// plain bytes of each key and of a paste, and shows its text in plain
// letters.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "await.h"
#include "case_name.h"
#include "child_leaving_modes.h"
#include "emulator.h"
#include "session/expected_screen.h"
#include "session/kirovex_session.h"

namespace {

using ::PrintTo;

namespace fs = std::filesystem;

bool ShowsMenu(const ShownScreen& shown) {
  return shown.CursorColumn() == 48 && shown.CursorRow() == 22 &&
         shown.Text({31, 22}, 19) == "  Your selection?  ";
}

// The first cell of a text on the screen.
Place PlaceOf(const ShownScreen& shown, const std::string& text) {
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column + static_cast<int>(text.size()) - 1 <= 80; ++column)
      if (shown.Text({column, row}, static_cast<int>(text.size())) == text) return {column, row};
  ADD_FAILURE() << text << " is not on the screen:\n" << shown.ScreenText();
  return {1, 1};
}

struct ResetCase {
  const char* name;
  std::function<std::unique_ptr<WindowedEmulator>(const std::string&, const std::string&)> start;
};

class ChildModesReset : public ::testing::TestWithParam<ResetCase> {
 protected:
  ScratchDirectory disk;
  ScratchDirectory scratch;
};

// The focus away, a word of the screen selected by a double click and pasted
// by the middle button, then Ctrl+A, Tab, Escape and x pressed on the
// keyboard (the focus back): the word and 4 plain bytes. Left on, focus
// reports would send CSI O and CSI I, mouse reports the clicks in place of
// the selection and the paste, bracketed paste would wrap the word in CSI
// 200~ and CSI 201~, kitty's protocol would send CSI 97;5u and CSI 27u,
// modifyOtherKeys CSI 27;5;97~.
TEST_P(ChildModesReset, TheShellAfterTheMenuGetsPlainKeys) {
  disk.Write("ZOB-RIN.EXE", kChildLeavingModesOn, fs::perms::owner_all);
  const fs::path status = scratch.Path() / "status", keys = scratch.Path() / "keys";
  const std::string script = (scratch.Path() / "menu.sh").string();
  std::ofstream(script) << "cd '" << disk.Path().string() << "' || exit 1\n'" << KirovexProgram()
                        << "'\necho $? > '" << status.string() << "'\nstty raw -echo\nprintf 'ShellReads'\n"
                        << "head -c 14 > '" << keys.string() << ".part' && mv '" << keys.string()
                        << ".part' '" << keys.string() << "'\nexec sleep 600\n";
  const std::unique_ptr<WindowedEmulator> emulator = GetParam().start(script, scratch.Path().string());
  ShownScreen shown;
  ASSERT_TRUE(Await([&] { return ShowsMenu(shown = emulator->Show()); })) << shown.ScreenText();

  // The menu after the child answers the keyboard: Alt+N is program 1 again.
  emulator->Type("1");
  ASSERT_TRUE(Await([&] {
    shown = emulator->Show();  // xterm passes keys on only while its screen is read
    return fs::exists(disk.Path() / "ran-program-1") && ShowsScreen(shown, MenuScreen());
  })) << ShowsScreen(shown, MenuScreen()).message();
  fs::remove(disk.Path() / "ran-program-1");
  emulator->Press("alt+n");
  ASSERT_TRUE(Await([&] {
    shown = emulator->Show();  // xterm passes keys on only while its screen is read
    return fs::exists(disk.Path() / "ran-program-1") && ShowsScreen(shown, MenuScreen());
  })) << ShowsScreen(shown, MenuScreen()).message();

  emulator->Type("E");
  ASSERT_TRUE(Await([&] {
    shown = emulator->Show();
    return fs::exists(status) && shown.ScreenText().find("ShellReads") != std::string::npos;
  })) << shown.ScreenText();
  EXPECT_EQ(ReadAll(status.string()), "0\n");
  const Place word = PlaceOf(shown, "ShellReads");
  emulator->FocusAway();
  emulator->Click({word.column + 2, word.row}, 1, 2);
  emulator->Click({word.column + 2, word.row}, 2, 1);
  emulator->Press("ctrl+a Tab Escape x");
  ASSERT_TRUE(Await([&] {
    emulator->Show();
    return fs::exists(keys);
  })) << emulator->Show().ScreenText();
  EXPECT_EQ(ReadAll(keys.string()), "ShellReads\x01\t\x1bx");
}

INSTANTIATE_TEST_SUITE_P(, ChildModesReset,
                         ::testing::Values(ResetCase{"Kitty", StartKitty},
                                           ResetCase{"Xterm",
                                                     [](const std::string& script,
                                                        const std::string& scratch) {
                                                       return StartXterm(script, scratch);
                                                     }}),
                         CaseName());

}  // namespace

// What taking the terminal back from a child resets, shown by its effect in
// real emulators: after a program that left every key and glyph mode on, the
// menu answers the keyboard, and after the menu the shell gets the plain
// bytes of each key and shows its text in plain letters.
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

struct ResetCase {
  const char* name;
  std::function<std::unique_ptr<WindowedEmulator>(const std::string&, const std::string&)> start;
};

class ChildModesReset : public ::testing::TestWithParam<ResetCase> {
 protected:
  ScratchDirectory disk;
  ScratchDirectory scratch;
};

// Ctrl+A, Tab, Escape and x, pressed on the keyboard: 4 plain bytes. Left on,
// kitty's protocol would send CSI 97;5u and CSI 27u, modifyOtherKeys CSI
// 27;5;97~, focus reports CSI I as the test focuses the window.
TEST_P(ChildModesReset, TheShellAfterTheMenuGetsPlainKeys) {
  disk.Write("ZOB-RIN.EXE", kChildLeavingModesOn, fs::perms::owner_all);
  const fs::path status = scratch.Path() / "status", keys = scratch.Path() / "keys";
  const std::string script = (scratch.Path() / "menu.sh").string();
  std::ofstream(script) << "cd '" << disk.Path().string() << "' || exit 1\n'" << KirovexProgram()
                        << "'\necho $? > '" << status.string() << "'\nstty raw -echo\nprintf 'shell-reads'\n"
                        << "head -c 4 > '" << keys.string() << ".part' && mv '" << keys.string() << ".part' '"
                        << keys.string() << "'\nexec sleep 600\n";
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
    return fs::exists(status) && shown.ScreenText().find("shell-reads") != std::string::npos;
  })) << shown.ScreenText();
  EXPECT_EQ(ReadAll(status.string()), "0\n");
  emulator->Press("ctrl+a Tab Escape x");
  ASSERT_TRUE(Await([&] {
    emulator->Show();
    return fs::exists(keys);
  })) << emulator->Show().ScreenText();
  EXPECT_EQ(ReadAll(keys.string()), "\x01\t\x1bx");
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

// Keys pressed on a real keyboard (xdotool under a private Xvfb) into VTE and
// kitty: Alt works in the shell after the menu as it did before (the menu
// leaves meta-sends-escape as found), and the menu's own keys work after a
// program that left kitty's keyboard protocol on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "await.h"
#include "case_name.h"
#include "emulator.h"
#include "process/scratch_directory.h"
#include "session/expected_screen.h"
#include "session/kirovex_session.h"
#include "system_texts.h"

namespace {

using ::PrintTo;

namespace fs = std::filesystem;

const WindowedTerminal kTerminals[] = {{"Vte", StartVte}, {"Kitty", StartKitty}};

bool ShowsText(const ShownScreen& shown, Place from, const std::string& text) {
  return shown.Text(from, static_cast<int>(Glyphs(text).size())) == text;
}

bool ShowsMenu(const ShownScreen& shown) {
  return shown.CursorColumn() == 48 && shown.CursorRow() == 22 && ShowsText(shown, {31, 22}, kMenuPrompt);
}

class WindowKeys : public ::testing::TestWithParam<WindowedTerminal> {
 protected:
  WindowKeys() : games(disk.Path() / "GAMES") { fs::create_directories(games); }

  // Starts the emulator on the script's lines, run in the disk's GAMES folder.
  void Start(const std::string& lines) {
    const std::string script = (scratch.Path() / "shell.sh").string();
    std::ofstream(script) << "cd '" << games.string() << "' || exit 1\n" << lines;
    emulator = GetParam().start(script, scratch.Path().string());
  }

  // Reads the screen until the condition holds (the reads carry the keys of
  // an emulator on a relayed pty); the last screen stays in `shown`.
  bool Await(const std::function<bool()>& condition) {
    return ::Await([&] {
      shown = emulator->Show();
      return condition();
    });
  }

  fs::path Note(const std::string& name) const { return scratch.Path() / name; }
  bool Noted(const std::string& name) const { return fs::exists(Note(name)); }
  // The shell's lines that note, under the name, the bytes that come from
  // the keyboard or the terminal: count of them, or what five seconds bring.
  std::string NoteInput(const std::string& name, int count) const {
    const std::string part = Note(name).string() + ".part";
    return "timeout --foreground 5 head -c " + std::to_string(count) + " > '" + part + "'; mv '" + part +
           "' '" + Note(name).string() + "'\n";
  }

  ScratchDirectory disk;
  ScratchDirectory scratch;
  fs::path games;
  std::unique_ptr<WindowedEmulator> emulator;
  ShownScreen shown;
};

// Alt+b in the shell before and after the menu, and meta-sends-escape as the
// terminal reports it (DECRQM), before and after.
TEST_P(WindowKeys, AltWorksInTheShellAfterTheMenuAsBefore) {
  const std::string askMode = "printf '\\033[?1036$p'; ";
  Start("stty raw -echo\n" + askMode + NoteInput("mode-before", 11) + "printf before\n" +
        NoteInput("alt-before", 2) + "stty sane\n'" + KirovexProgram() + "'\necho $? > '" +
        Note("status").string() + "'\nstty raw -echo\n" + askMode + NoteInput("mode-after", 11) +
        NoteInput("alt-after", 2) + "exec sleep 600\n");
  ASSERT_TRUE(Await([&] {
    return Noted("mode-before") && ShowsText(shown, {1, 1}, "before");
  })) << shown.ScreenText();
  emulator->Press("alt+b");
  ASSERT_TRUE(Await([&] { return Noted("alt-before") && ShowsMenu(shown); })) << shown.ScreenText();
  EXPECT_EQ(ReadAll(Note("alt-before")),
            "\x1b"
            "b");

  emulator->Type("E");
  ASSERT_TRUE(Await([&] { return Noted("mode-after"); })) << shown.ScreenText();
  EXPECT_EQ(ReadAll(Note("status")), "0\n");
  EXPECT_EQ(ReadAll(Note("mode-after")), ReadAll(Note("mode-before"))) << "meta-sends-escape (DECRQM 1036)";
  emulator->Press("alt+b");
  ASSERT_TRUE(Await([&] { return Noted("alt-after"); })) << shown.ScreenText();
  EXPECT_EQ(ReadAll(Note("alt-after")),
            "\x1b"
            "b");
}

// Program 1 leaves kitty's keyboard protocol on, under which kitty sends
// Alt+n as CSI 110;3u and Ctrl+c as CSI 99;5u; the menu takes the keyboard
// back from it. Alt+N first, which runs program 1 again and leaves the menu
// running, then Ctrl-C, which ends it as Ctrl-Break.
TEST_P(WindowKeys, CtrlCAndAltNWorkAfterKittysKeyboardProtocol) {
  disk.Write("GAMES/ZOB-RIN.EXE", "#!/bin/sh\nprintf '\\033[>1u'\necho >> ran-program-1\n",
             fs::perms::owner_all);
  // A shell without job control shares the menu's Ctrl-C: it goes on to note the status.
  Start("trap : INT\n'" + KirovexProgram() + "'\necho $? > '" + Note("status").string() +
        "'\nexec sleep 600\n");
  const auto runs = [&] {
    return fs::exists(games / "ran-program-1") ? ReadAll(games / "ran-program-1").size() : 0;
  };
  ASSERT_TRUE(Await([&] { return ShowsMenu(shown); })) << shown.ScreenText();
  emulator->Type("1");
  ASSERT_TRUE(Await([&] { return runs() == 1 && ShowsScreen(shown, MenuScreen()); }))
      << ShowsScreen(shown, MenuScreen()).message();
  emulator->Press("alt+n");
  EXPECT_TRUE(Await([&] { return runs() == 2 && ShowsMenu(shown); })) << "Alt+N\n" << shown.ScreenText();
  emulator->Press("ctrl+c");
  EXPECT_TRUE(Await([&] {
    return Noted("status") && ReadAll(Note("status")) == "255\n" && ShowsText(shown, {48, 22}, "^C");
  })) << "Ctrl-C\n"
      << shown.ScreenText();
}

INSTANTIATE_TEST_SUITE_P(, WindowKeys, ::testing::ValuesIn(kTerminals), CaseName());

}  // namespace

// What a user had before the menu started, read back from the real emulator
// in the program the menu runs and after the menu: the modes (DECRQM) as they
// were found, not the defaults (xterm saves and restores them itself as
// well; VTE is asked for them), the window's title and palette, its size.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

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

const WindowedTerminal kTerminals[] = {{"Xterm",
                                        [](const std::string& script, const std::string& scratch) {
                                          return StartXterm(script, scratch);
                                        }},
                                       {"Vte", StartVte}};

// Cursor keys and keypad in application mode, bracketed paste, focus and
// mouse reports in SGR form on, autowrap off, the cursor hidden.
constexpr const char* kUsersModes =
    "\\033[?1h\\033=\\033[?2004h\\033[?1004h\\033[?1000h\\033[?1006h\\033[?7l\\033[?25l";
constexpr const char* kModesAsked = "1 66 25 1000 1006 1004 2004 7";

bool ShowsMenu(const ShownScreen& shown) {
  return shown.CursorColumn() == 48 && shown.CursorRow() == 22 &&
         shown.Text({31, 22}, static_cast<int>(kMenuPrompt.size())) == kMenuPrompt;
}

class FoundAtTheStart : public ::testing::Test {
 protected:
  FoundAtTheStart() : games(disk.Path() / "GAMES") { fs::create_directories(games); }

  fs::path Note(const std::string& name) const { return scratch.Path() / name; }
  bool Noted(const std::string& name) const { return fs::exists(Note(name)); }
  std::string Report(const std::string& name) const {
    return std::string("'") + TERMINAL_REPORT + "' '" + Note(name).string() + "' " + kModesAsked + "\n";
  }

  bool Await(const std::function<bool()>& condition) {
    return ::Await([&] {
      shown = emulator->Show();
      return condition();
    });
  }

  ScratchDirectory disk;
  ScratchDirectory scratch;
  fs::path games;
  std::unique_ptr<WindowedEmulator> emulator;
  ShownScreen shown;
};

class ModesAsFound : public FoundAtTheStart, public ::testing::WithParamInterface<WindowedTerminal> {};

// After a program that reads its modes, and after E.
TEST_P(ModesAsFound, InTheProgramAndAfterTheMenu) {
  disk.Write("GAMES/ZOB-RIN.EXE", "#!/bin/sh\n" + Report("in-program"), fs::perms::owner_all);
  const std::string script = (scratch.Path() / "shell.sh").string();
  std::ofstream(script) << "cd '" << games.string() << "' || exit 1\nprintf '" << kUsersModes << "'\n"
                        << Report("before") << "'" << KirovexProgram() << "'\necho $? > '"
                        << Note("status").string() << "'\n"
                        << Report("after") << "exec sleep 600\n";
  emulator = GetParam().start(script, scratch.Path().string());
  ASSERT_TRUE(Await([&] { return Noted("before") && ShowsMenu(shown); })) << shown.ScreenText();
  EXPECT_TRUE(shown.cursorVisible) << "the menu's own cursor";
  const std::string before = ReadAll(Note("before"));
  ASSERT_EQ(before, "1 1\n66 1\n25 2\n1000 1\n1006 1\n1004 1\n2004 1\n7 2\n") << "the user's modes";

  emulator->Type("1");
  ASSERT_TRUE(Await([&] { return Noted("in-program") && ShowsMenu(shown); })) << shown.ScreenText();
  EXPECT_EQ(ReadAll(Note("in-program")), before) << "in the program";

  emulator->Type("E");
  ASSERT_TRUE(Await([&] { return Noted("after"); })) << shown.ScreenText();
  EXPECT_EQ(ReadAll(Note("status")), "0\n");
  EXPECT_EQ(ReadAll(Note("after")), before) << "after the menu";
}

INSTANTIATE_TEST_SUITE_P(, ModesAsFound, ::testing::ValuesIn(kTerminals), CaseName());

// The window's size: the shell asks for 80 x 24 before the menu starts and
// notes what it got, and again after the menu. Where the emulator honours
// the request (xterm with its window operations allowed), the menu asks for
// 80 x 25 and gives 80 x 24 back at its end; where it does not (xterm's
// default settings; VTE leaves it to its host, and GNOME Terminal's would
// resize), the screen fits and nothing changes.
struct SizingTerminal {
  const char* name;
  std::unique_ptr<WindowedEmulator> (*start)(const std::string& script, const std::string& scratch);
  bool resizes;
};

const SizingTerminal kSizingTerminals[] = {{"Xterm",
                                            [](const std::string& script, const std::string& scratch) {
                                              return StartXterm(script, scratch);
                                            },
                                            false},
                                           {"XtermWindowOps",
                                            [](const std::string& script, const std::string& scratch) {
                                              return StartXterm(script, scratch,
                                                                {"XTerm*allowWindowOps: true"});
                                            },
                                            true},
                                           {"Vte", StartVte, false}};

class WindowSize : public FoundAtTheStart, public ::testing::WithParamInterface<SizingTerminal> {};

TEST_P(WindowSize, AskedForWhereHonouredAndGivenBack) {
  const std::string script = (scratch.Path() / "shell.sh").string();
  const auto noteSize = [&](const std::string& name) {
    return "sleep 1; stty size > '" + Note(name).string() + ".part'; mv '" + Note(name).string() +
           ".part' '" + Note(name).string() + "'\n";
  };
  std::ofstream(script) << "cd '" << games.string() << "' || exit 1\nprintf '\\033[8;24;80t'\n"
                        << noteSize("before") << "'" << KirovexProgram() << "'\n"
                        << noteSize("after") << "exec sleep 600\n";
  emulator = GetParam().start(script, scratch.Path().string());
  // A window of 24 rows shows no whole screen: until the note, only the
  // relay's own questions carry the program's output and size.
  const auto awaitNote = [&](const std::string& name) {
    return ::Await([&] {
      emulator->Type("");
      return Noted(name);
    });
  };
  ASSERT_TRUE(awaitNote("before"));
  const std::string found = GetParam().resizes ? "24 80\n" : "25 80\n";
  ASSERT_EQ(ReadAll(Note("before")), found);
  // xterm's dump of a window of 24 rows throws: the menu's request may not be
  // answered yet.
  const auto showsMenu = [&] {
    try {
      shown = emulator->Show();
      return ShowsMenu(shown);
    } catch (const std::exception&) {
      return false;
    }
  };
  ::Await(showsMenu);
  ASSERT_TRUE(ShowsMenu(shown)) << shown.ScreenText();
  EXPECT_EQ(shown.windowSize, std::make_pair(80, 25));
  emulator->Type("E");
  ASSERT_TRUE(awaitNote("after"));
  EXPECT_EQ(ReadAll(Note("after")), found) << "the window's size after the menu";
}

INSTANTIATE_TEST_SUITE_P(, WindowSize, ::testing::ValuesIn(kSizingTerminals), CaseName());

// A program sets its own window title, cursor shape and colour 1 of the
// palette; the menu undoes the title and the palette when it takes the
// terminal back, and after it the window has the user's title again. In
// xterm, which reports them where its window operations are allowed (the
// title's report is one). xterm's cursor shape stays the program's: its
// DECSCUSR 0 is a blinking block, not the user's cursor.
TEST_F(FoundAtTheStart, ProgramsTitleAndPaletteUndoneInXterm) {
  const auto report = [&](const std::string& name) {
    return std::string("'") + TERMINAL_REPORT + "' '" + Note(name).string() + "' window\n";
  };
  disk.Write("GAMES/ZOB-RIN.EXE",
             "#!/bin/sh\nprintf '\\033]2;the program\\007\\033[4 q\\033]4;1;#123456\\007'\n" +
                 report("in-program"),
             fs::perms::owner_all);
  const std::string script = (scratch.Path() / "shell.sh").string();
  std::ofstream(script) << "cd '" << games.string() << "' || exit 1\nprintf '\\033]2;the user\\007'\n"
                        << report("before") << "'" << KirovexProgram() << "'\n"
                        << report("menu-back") << "exec sleep 600\n";
  emulator = StartXterm(script, scratch.Path().string(), {"XTerm*allowWindowOps: true"});
  ASSERT_TRUE(Await([&] { return Noted("before") && ShowsMenu(shown); })) << shown.ScreenText();
  const std::string before = ReadAll(Note("before"));
  ASSERT_NE(before.find("the user"), std::string::npos) << before;
  emulator->Type("1");
  ASSERT_TRUE(Await([&] { return Noted("in-program") && ShowsMenu(shown); })) << shown.ScreenText();
  ASSERT_NE(ReadAll(Note("in-program")).find("the program"), std::string::npos) << "the program's own";
  emulator->Type("E");
  ASSERT_TRUE(Await([&] { return Noted("menu-back"); })) << shown.ScreenText();
  const std::string after = ReadAll(Note("menu-back"));
  EXPECT_EQ(after.substr(0, after.find("^[P")), before.substr(0, before.find("^[P"))) << "the title";
  EXPECT_EQ(after.substr(after.find("^[]4")), before.substr(before.find("^[]4"))) << "the palette";
}

}  // namespace

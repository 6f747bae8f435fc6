// A window smaller than the screen, in real emulators: where the emulator
// resizes its window on request, the menu asks for 80 x 25 and gives the
// window its size back when it ends; where it does not, the size request of
// the menu changes nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "case_name.h"
#include "emulator.h"
#include "process/scratch_directory.h"
#include "session/kirovex_session.h"

namespace {

using ::PrintTo;

namespace fs = std::filesystem;

struct SizingTerminal {
  const char* name;
  std::unique_ptr<WindowedEmulator> (*start)(const std::string& script, const std::string& scratch);
  bool resizes;  // honours CSI 8 ; rows ; columns t
};

// Neither honours it as the matrix runs them: xterm's default settings
// refuse window operations, and VTE leaves the request to its host.
const SizingTerminal kTerminals[] = {{"Xterm",
                                      [](const std::string& script, const std::string& scratch) {
                                        return StartXterm(script, scratch);
                                      },
                                      false},
                                     {"Vte", StartVte, false}};

bool ShowsMenu(const ShownScreen& shown) {
  return shown.CursorColumn() == 48 && shown.CursorRow() == 22 &&
         shown.Text({31, 22}, 19) == "  Your selection?  ";
}

class WindowSize : public ::testing::TestWithParam<SizingTerminal> {
 protected:
  bool Await(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
      // A window of 24 rows shows no screen of 25: read again once it has.
      try {
        shown = emulator->Show();
        if (condition()) return true;
      } catch (const std::exception&) {
      }
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  fs::path Note(const std::string& name) const { return scratch.Path() / name; }

  ScratchDirectory disk;
  ScratchDirectory scratch;
  std::unique_ptr<WindowedEmulator> emulator;
  ShownScreen shown;
};

std::string ReadAll(const fs::path& path) {
  std::ostringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

// The shell asks for a window of 80 x 24 before the menu starts and notes
// the size it got, and again after the menu.
TEST_P(WindowSize, EmulatorKeepsItAndTheMenuFits) {
  const std::string script = (scratch.Path() / "shell.sh").string();
  const auto noteSize = [&](const char* name) {
    return "sleep 1; stty size > '" + Note(name).string() + ".part'; mv '" + Note(name).string() +
           ".part' '" + Note(name).string() + "'\n";
  };
  std::ofstream(script) << "cd '" << disk.Path().string() << "' || exit 1\nprintf '\\033[8;24;80t'\n"
                        << noteSize("before") << "'" << KirovexProgram() << "'\necho $? > '"
                        << Note("status").string() << "'\n"
                        << noteSize("after") << "exec sleep 600\n";
  emulator = GetParam().start(script, scratch.Path().string());
  ASSERT_TRUE(Await([&] { return fs::exists(Note("before")); })) << shown.ScreenText();
  const std::string found = GetParam().resizes ? "24 80\n" : "25 80\n";
  ASSERT_EQ(ReadAll(Note("before")), found) << "the window before the menu";
  ASSERT_TRUE(Await([&] { return ShowsMenu(shown); })) << shown.ScreenText();
  EXPECT_EQ(shown.windowSize, std::make_pair(80, 25));
  emulator->Type("E");
  ASSERT_TRUE(Await([&] { return fs::exists(Note("after")); }))
      << shown.ScreenText() << "status " << ReadAll(Note("status"));
  EXPECT_EQ(ReadAll(Note("after")), found) << "the window after the menu";
}

INSTANTIATE_TEST_SUITE_P(, WindowSize, ::testing::ValuesIn(kTerminals), CaseName());

}  // namespace

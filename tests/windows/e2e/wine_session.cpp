/*
 * Builds the command line that runs a Windows program under wine on a pseudo-terminal, and gives
 * the tests their start and exit steps. WineTest::Start goes through StartUnderWine, then waits
 * first for the painted menu and next for raw keyboard modes, so that the first key a test types
 * reaches the program. The session it leaves in the fixture is the one that Exit and the tests
 * type into.
 */
#include "wine_session.h"

#include <algorithm>

std::filesystem::path WindowsBuild() { return KIROVEX_WINDOWS_BUILD; }

std::filesystem::path WindowsProgram() { return WindowsBuild() / "src" / "kirovex.exe"; }

std::filesystem::path WindowsDemoDisk() { return WindowsBuild() / "disk"; }

std::filesystem::path ConsoleWitness() {
  return WindowsBuild() / "tests" / "windows" / "console_witness.exe";
}

std::unique_ptr<TerminalSession> StartUnderWine(const KirovexRun& run, const std::filesystem::path& program,
                                                const WineConsole& console) {
  KirovexRun wine = run;
  if (console.alone) {
    wine.arguments = {"--run", WindowsBuild().string(), program.string()};
  } else {
    // The order matters: the witness's own options stand before the program, and the run's
    // arguments, appended below for both cases, come after it.
    wine.arguments = {"--run", WindowsBuild().string(), ConsoleWitness().string(), "share"};
    wine.arguments.insert(wine.arguments.end(), console.shareOptions.begin(), console.shareOptions.end());
    // A bare name such as cmd stays as it is, since WinePath would turn it into Z:cmd.
    wine.arguments.push_back(program.is_absolute() ? WinePath(program) : program.string());
  }
  wine.arguments.insert(wine.arguments.end(), run.arguments.begin(), run.arguments.end());
  return StartProgramAsKirovex(KIROVEX_WINE_ENV, wine);
}

std::string WinePath(const std::filesystem::path& path) {
  // For example, /tmp/a becomes Z:\tmp\a; callers that need the path without its drive drop the
  // first two characters.
  std::string text = "Z:" + path.string();
  std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

bool WaitForKeyboard(TerminalSession& session, double seconds) {
  // Both flags must be clear: line input or echo alone still counts as not ready.
  return session.WaitFor([&] { return (session.ModesNow().c_lflag & (ICANON | ECHO)) == 0; }, seconds);
}

void ExpectWineTerminalRestored(const TerminalSession& session) {
  EXPECT_TRUE(SameModes(session.ModesNow(), session.ModesBefore()));
  EXPECT_TRUE(session.CursorVisible());
}

void WineTest::Start(KirovexRun run, const std::filesystem::path& program, const WineConsole& console) {
  // An empty directory stands for the test's own disk, so files must be written there before the
  // start.
  if (run.directory.empty()) run.directory = disk.Path().string();
  session = StartUnderWine(run, program, console);
  // A start that ends at once shows nothing: its status tells wine's, the
  // witness's and the menu's failures apart.
  ASSERT_TRUE(WaitForMenu(*session, kStartSeconds))
      << "exit status " << session->ExitCode() << " (-1: not ended, or ended by a signal)\n"
      << session->ScreenText();
  ASSERT_TRUE(WaitForKeyboard(*session, kStartSeconds));
}

void WineTest::Exit() {
  session->TypeChar('E');
  ASSERT_TRUE(WaitForStop(*session, kStepSeconds)) << session->ScreenText();
  EXPECT_EQ(session->ExitCode(), 0);
}

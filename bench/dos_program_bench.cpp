/*
 * Times a DOS program reached through the menu and dosbox started directly, then reads the memory
 * a DOS program gets. Each menu run starts a new terminal session on a temporary disk, where key 1
 * runs whatever stands there as ZOB-RIN.EXE. The timed runs need TEXTKEYS.EXE under that name and
 * the memory run puts FREEMEM.EXE in its place, so the memory run comes last. An awaited screen
 * that does not come throws and ends the measurement.
 */
#include "dos_program_bench.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_support.h"
#include "menu_programs.h"
#include "platform/dos/dosbox_configuration.h"
#include "process/run_process.h"
#include "process/scratch_directory.h"
#include "system_texts.h"

namespace {

namespace fs = std::filesystem;

// No display, a home of its own: as the end-to-end tests run it.
Environment DosEnvironment(const fs::path& home) {
  Environment environment = TerminalEnvironment("xterm-256color", true);
  environment.emplace_back("HOME", home.string());
  return environment;
}

// The prompt fills columns 31 to 49 and the cursor must stand at 48, inside it: a painted prompt
// with the cursor still elsewhere does not count.
bool MenuShown(const TerminalSession& session) {
  return session.Text({31, 22}, 19) == kMenuPrompt && session.CursorColumn() == 48 &&
         session.CursorRow() == 22;
}

// One run's times; the round trip includes the time to the first screen.
struct Sample {
  double firstScreenMs;
  double roundTripMs;
};

TerminalSession StartMenu(const fs::path& disk, const fs::path& home) {
  SessionOptions options;
  options.program = ProgramPath();
  options.workingDirectory = disk.string();
  options.setEnvironment = DosEnvironment(home);
  options.unsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  return TerminalSession(options);
}

// TEXTKEYS.EXE through the terminal bridge: key 1 to its screen in the
// terminal, then its Escape to the last byte of the menu painted again.
Sample RunOnce(const fs::path& disk, const fs::path& home) {
  TerminalSession session = StartMenu(disk, home);
  Clock::time_point lastByte;
  if (!WaitForPaint(
          session, [&] { return MenuShown(session); }, lastByte))
    throw std::runtime_error("no menu:\n" + session.ScreenText());
  const auto key = Clock::now();
  session.TypeChar('1');
  if (!session.WaitFor([&] { return session.Text({1, 6}, 24) == "Press keys; Escape ends."; }, 60))
    throw std::runtime_error("the DOS program's screen did not come:\n" + session.ScreenText());
  const auto firstScreen = Clock::now();
  // The clock is read again so that the two spans add up without what lies between them. With 900
  // ms to the screen and 300 ms back, the round trip is 1200 ms; the quiet that WaitForPaint waits
  // out after the last byte is not in it.
  const auto escape = Clock::now();
  session.TypeKey(VTERM_KEY_ESCAPE);
  if (!WaitForPaint(
          session, [&] { return MenuShown(session); }, lastByte))
    throw std::runtime_error("no menu after the DOS program:\n" + session.ScreenText());
  session.TypeChar('E');
  session.WaitForExit();
  return {MillisecondsBetween(key, firstScreen),
          MillisecondsBetween(key, firstScreen) + MillisecondsBetween(escape, lastByte)};
}

// FREEMEM.EXE leaves the conventional memory it got, with the bridge's
// helper resident.
int FreeMemoryKb(const fs::path& disk, const fs::path& home) {
  fs::copy_file(std::string(KIROVEX_DOS_PROGRAMS_DIR) + "/FREEMEM.EXE", disk / "ZOB-RIN.EXE",
                fs::copy_options::overwrite_existing);
  TerminalSession session = StartMenu(disk, home);
  Clock::time_point lastByte;
  if (!WaitForPaint(
          session, [&] { return MenuShown(session); }, lastByte))
    throw std::runtime_error("no menu:\n" + session.ScreenText());
  session.TypeChar('1');
  if (!session.WaitFor([&] { return fs::exists(disk / "FREEMEM.TXT"); }, 60))
    throw std::runtime_error("the DOS program did not run:\n" + session.ScreenText());
  // The file can exist before its number is written; the menu's return shows that the program has
  // ended. After 10 seconds the run goes on regardless.
  session.WaitFor([&] { return MenuShown(session); }, 10);
  session.TypeChar('E');
  session.WaitForExit();
  std::ifstream memory(disk / "FREEMEM.TXT");
  // Stays 0 if the file holds no number.
  int freeKb = 0;
  memory >> freeKb;
  return freeKb;
}

// The same settings, a start-up that only exits.
double DosboxAlone(const fs::path& scratch, const fs::path& home) {
  char configuration[kDosboxConfigurationCapacity];
  std::string text(configuration,
                   FormatDosboxConfiguration({.scratchFolder = scratch.string(), .program = "NONE.EXE"},
                                             configuration));
  // Cuts off the formatted start-up commands and keeps the settings before them; without that
  // section, resize throws.
  text.resize(text.find("[autoexec]"));
  // The temporary stream closes at the end of this statement, so the file is complete before
  // dosbox reads it.
  std::ofstream(scratch / "alone.conf") << text << "[autoexec]\r\n@echo off\r\nexit\r\n";
  ProcessRun run;
  run.argv = {"dosbox", "-conf", (scratch / "alone.conf").string()};
  run.setEnvironment = {{"HOME", home.string()}, {"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
  run.unsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY"};
  const auto start = Clock::now();
  RunProcess(run);
  return MillisecondsBetween(start, Clock::now());
}

}  // namespace

DosProgramFigures MeasureDosProgram(int runs) {
  ScratchDirectory disk("/tmp"), home("/tmp"), scratch("/tmp");
  fs::copy_file(std::string(KIROVEX_DOS_PROGRAMS_DIR) + "/TEXTKEYS.EXE", disk.Path() / "ZOB-RIN.EXE");
  RunOnce(disk.Path(), home.Path());  // warm the caches
  DosboxAlone(scratch.Path(), home.Path());
  std::vector<double> firstScreens, roundTrips, alone;
  // Taking turns lets a slow spell of the machine fall on both figures.
  for (int run = 0; run < runs; ++run) {
    const Sample sample = RunOnce(disk.Path(), home.Path());
    firstScreens.push_back(sample.firstScreenMs);
    roundTrips.push_back(sample.roundTripMs);
    alone.push_back(DosboxAlone(scratch.Path(), home.Path()));
  }
  const int freeKb = FreeMemoryKb(disk.Path(), home.Path());
  // Checked after the last run, as every dosbox here had this folder as HOME.
  if (!fs::is_empty(home.Path())) throw std::runtime_error("dosbox wrote under the home folder");
  return {Median(firstScreens), Median(roundTrips), Median(alone), freeKb};
}

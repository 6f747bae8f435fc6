/*
 * Times how long each menu program takes to show its complete menu and reads its memory use at
 * that point. Every sample comes from a fresh session, and the samples are gathered per program
 * and reduced to medians.
 */
#include "startup_bench.h"

#include <stdexcept>

#include "bench_support.h"
#include "menu_programs.h"

namespace {

struct Sample {
  double startupMs;
  long peakKb;
  long pssKb;
};

Sample RunOnce(const MenuProgram& program) {
  TerminalSession session(program.options);
  const auto exec = Clock::now();
  Clock::time_point lastByte;
  if (!WaitForPaint(
          session, [&] { return ShowsAllEntries(session); }, lastByte))
    throw std::runtime_error(program.name + " showed no complete menu:\n" + session.ScreenText());
  // Both memory figures are read while the session is still open, because the entries in /proc go
  // away with the process. VmHWM is the peak so far, Pss the present share.
  return {MillisecondsBetween(exec, lastByte), ProcKilobytes(session.Pid(), "status", "VmHWM"),
          ProcKilobytes(session.Pid(), "smaps_rollup", "Pss")};
}

}  // namespace

std::vector<StartupFigures> MeasureStartup(int runs) {
  const std::vector<MenuProgram> programs = MenuPrograms();
  for (const MenuProgram& program : programs) RunOnce(program);  // warm the caches
  std::vector<std::vector<double>> startups(programs.size()), peaks(programs.size()), pss(programs.size());
  for (int run = 0; run < runs; ++run) {
    // Each program takes each place in the order in turn.
    for (std::size_t k = 0; k < programs.size(); ++k) {
      // With three programs, run 0 goes 0, 1, 2 and run 1 goes 1, 2, 0.
      const std::size_t which = (static_cast<std::size_t>(run) + k) % programs.size();
      const Sample sample = RunOnce(programs[which]);
      startups[which].push_back(sample.startupMs);
      peaks[which].push_back(static_cast<double>(sample.peakKb));
      pss[which].push_back(static_cast<double>(sample.pssKb));
    }
  }
  std::vector<StartupFigures> figures;
  for (std::size_t i = 0; i < programs.size(); ++i)
    figures.push_back({programs[i].name, Median(startups[i]), Median(peaks[i]), Median(pss[i])});
  return figures;
}

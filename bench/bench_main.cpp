// Runs the benchmarks of the program against dialog and whiptail and prints
// the figures, each goal with its verdict, and a summary table for the README.
//   kirovex_bench [--quick] [startup paint allocations instructions documents wire]
//   kirovex_bench --help
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <tuple>
#include <vector>

#include "allocation_bench.h"
#include "bench_arguments.h"
#include "bench_support.h"
#include "document_bench.h"
#include "goal_summary.h"
#include "instruction_bench.h"
#include "paint_bench.h"
#include "process/run_process.h"
#include "startup_bench.h"
#include "wire_bench.h"

namespace {

// The defaults are the full run. kQuick fills the fields by position, so a field that is moved or
// inserted here changes what its numbers mean.
struct Settings {
  int startupRuns = 20;
  int menuPasses = 1000;
  int instructionRepeats = 40;
  long documentBytes = 1L << 30;
  int documentRuns = 3;
};

// Five start-up runs, 100 menu passes, 10 instruction repeats, documents of 64 MiB and one
// document run.
const Settings kQuick{5, 100, 10, 64L << 20, 1};

// The sections add their results here in the order they run, and main hands the whole list to
// SumUpGoals at the end.
std::vector<Goal> goals;

// The line is printed first because the strings are moved into the list afterwards and must not be
// read again.
void Check(std::string what, std::string figure, std::string target, bool met) {
  std::cout << "  goal: " << what << ": " << figure << " (" << target << ") " << Verdict(met) << "\n";
  goals.push_back({std::move(what), std::move(figure), std::move(target), met});
}

// Takes the first "model name" line, as each logical processor repeats it. The value starts two
// characters after the colon, past the blank. Where /proc/cpuinfo has no such line, the fallback
// is returned.
std::string CpuModel() {
  std::ifstream info("/proc/cpuinfo");
  for (std::string line; std::getline(info, line);)
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  return "unknown CPU";
}

// The format has no newline, so the answer fits into the heading line as it is.
std::string PackageVersion(const std::string& package) {
  ProcessRun query;
  query.argv = {"dpkg-query", "-W", "-f=${Version}", package};
  return RunProcess(query).out;
}

std::string Machine() {
  utsname system{};
  uname(&system);
  // The product is worked out before the shift, which rounds down to whole GiB: 4,000,000 pages of
  // 4096 bytes are 15.26 GiB and are shown as 15.
  return std::to_string(sysconf(_SC_NPROCESSORS_ONLN)) + " x " + CpuModel() + ", " +
         std::to_string(sysconf(_SC_PHYS_PAGES) * sysconf(_SC_PAGESIZE) >> 30) + " GiB, Linux " +
         system.release;
}

std::string Percent(double ratio) { return Fixed(100 * ratio, 1) + " %"; }

void Startup(const Settings& settings) {
  std::cout << "\n1. Start-up (exec to the last byte of the first complete menu paint) and\n"
               "3. memory while the menu waits for a key: peak resident, and PSS (what it costs\n"
               "   the machine, shared pages divided among their sharers); medians of "
            << settings.startupRuns << " alternating runs\n";
  const std::vector<StartupFigures> figures = MeasureStartup(settings.startupRuns);
  const std::vector<int> widths = {12, 14, 14, 14};
  std::cout << "  " << Row({"program", "start-up", "peak memory", "PSS"}, widths) << "\n";
  for (const StartupFigures& f : figures)
    std::cout << "  "
              << Row({f.name, Fixed(f.startupMs, 2) + " ms", Fixed(f.peakKb, 0) + " kB",
                      Fixed(f.pssKb, 0) + " kB"},
                     widths)
              << "\n";
  // The comparisons go by position: the program has to come first in MeasureStartup's result, with
  // the two peers after it.
  const StartupFigures& own = figures[0];
  // Taking the better peer makes the goal hold against both. With 4 ms against 10 ms and 12 ms the
  // ratio is 4 / 10 = 0.40, and the goal is met. The peer with the smaller PSS is picked
  // separately and may be the other one.
  const double fasterPeer = std::min(figures[1].startupMs, figures[2].startupMs);
  const double smallerPeer = std::min(figures[1].pssKb, figures[2].pssKb);
  Check("start-up against the faster peer",
        Fixed(own.startupMs, 2) + " ms / " + Fixed(fasterPeer, 2) +
            " ms = " + Fixed(own.startupMs / fasterPeer, 2),
        "at most 0.5", own.startupMs <= fasterPeer / 2);
  Check("PSS against the smaller peer's",
        Fixed(own.pssKb, 0) + " kB / " + Fixed(smallerPeer, 0) + " kB = " + Fixed(own.pssKb / smallerPeer, 2),
        "at most 0.35", own.pssKb <= 0.35 * smallerPeer);
  // Counts the shared libraries' pages whole, however many processes share them.
  goals.push_back({"peak resident memory (kirovex / dialog / whiptail)",
                   Fixed(own.peakKb, 0) + " kB / " + Fixed(figures[1].peakKb, 0) + " kB / " +
                       Fixed(figures[2].peakKb, 0) + " kB",
                   "reported", true});
}

void Paint() {
  std::cout << "\n2. Paint cost: bytes and write calls of a flush, against the shortest plain\n"
               "   encoding of the same screen change (glyphs, colours, cursor moves; no erase\n"
               "   or repeat), worked out from the emulated screens\n";
  const std::vector<int> widths = {16, 7, 22, 8, 7, 10};
  std::cout << "  " << Row({"TERM", "colours", "flush", "bytes", "writes", "plain min"}, widths) << "\n";
  for (const PaintFigures& f : MeasurePaintCost()) {
    // Both flushes of a terminal go through the same checks, so each PaintFigures adds four goals:
    // writes and bytes for the first paint and for the repaint.
    for (const auto& [name, flush] : {std::pair{"first menu paint", f.firstPaint},
                                      std::pair{"repaint after notice", f.repaintAfterNotice}}) {
      std::cout << "  "
                << Row({f.term, f.trueColour ? "24-bit" : "16", name, std::to_string(flush.bytes),
                        std::to_string(flush.writes), std::to_string(flush.plainMinimum)},
                       widths)
                << "\n";
      const std::string where =
          std::string(name) + ", " + f.term + ", " + (f.trueColour ? "24-bit" : "16 colours");
      Check("writes for the " + where, std::to_string(flush.writes), "1", flush.writes == 1);
      // Without the casts the integer division would drop the fraction and let 1900 bytes against
      // 1000 pass as 1. With them, 1040 against 1000 gives 1.04, shown as 104.0 % and within the
      // limit.
      const double ratio = static_cast<double>(flush.bytes) / static_cast<double>(flush.plainMinimum);
      Check("bytes against the plain minimum, " + where, Percent(ratio), "at most 105 %", ratio <= 1.05);
    }
  }
}

void Wire() {
  std::cout << "\n7. Bytes on the wire per screen, xterm-256color in 16 colours, against the\n"
               "   fewest that give the same cells from the same previous screen (glyphs, colours,\n"
               "   cursor moves, ECH, EL, ED), and as sent where erasing is not trusted; at 9,600 baud\n";
  const std::vector<int> widths = {20, 8, 9, 8, 16, 10};
  std::cout << "  " << Row({"screen", "bytes", "minimum", "ratio", "without erasing", "9,600 baud"}, widths)
            << "\n";
  for (const ScreenBytes& s : MeasureScreenBytes()) {
    // 9,600 baud carry 960 bytes a second, so a screen of 2,400 bytes takes 2.50 s in the last
    // column.
    const double ratio = static_cast<double>(s.bytes) / static_cast<double>(s.minimum);
    // Ten bits a byte: start, eight data bits, stop.
    std::cout << "  "
              << Row({s.screen, std::to_string(s.bytes), std::to_string(s.minimum), Fixed(ratio, 2),
                      std::to_string(s.withoutErasing), Fixed(s.bytes / 960.0, 2) + " s"},
                     widths)
              << "\n";
    // Each screen brings its own limit. The ratio is judged unrounded while the text shows two
    // decimals, so a ratio just above the limit can look equal to it and still miss.
    Check("bytes against the minimum, " + s.screen,
          std::to_string(s.bytes) + " / " + std::to_string(s.minimum) + " = " + Fixed(ratio, 2),
          "at most " + Fixed(s.goal, 1), ratio <= s.goal);
  }
}

void Allocations(const Settings& settings) {
  std::cout << "\n4. Allocation: heap allocations after the start-up (counting build)\n";
  const AllocationFigures f = CountAllocations(settings.menuPasses);
  std::cout << "  " << f.menuPasses << " menu passes: " << f.noticeScreens << " notice screens, "
            << f.documentPages << " document pages, " << f.printingRuns << " printing runs\n";
  // A single allocation misses this goal. The bytes are shown only to tell how large the
  // allocations were.
  Check("allocations after the start-up",
        std::to_string(f.allocations) + " (" + std::to_string(f.allocatedBytes) + " bytes)", "0",
        f.allocations == 0);
}

void Instructions(const Settings& settings) {
  std::cout << "\n5. CPU: instructions (callgrind), over " << settings.instructionRepeats << " repeats\n";
  const InstructionFigures f = CountInstructions(settings.instructionRepeats);
  std::cout << "  menu pass (menu, registration notice, back): " << Fixed(f.perMenuPass, 0) << "\n"
            << "  document page (key at the prompt, next page): " << Fixed(f.perDocumentPage, 0) << "\n";
  // Entered directly and as met, because there is no target to judge it by; it appears among the
  // goals as a plain figure.
  goals.push_back({"instructions for a menu pass / a document page",
                   Fixed(f.perMenuPass, 0) + " / " + Fixed(f.perDocumentPage, 0), "reported", true});
}

void Documents(const Settings& settings) {
  // Measured before the heading is printed, because the heading gives the size really used.
  // MeasureDocuments cuts the size to whole lines: 64 MiB become 67,108,824 bytes, which still
  // round to "64 MiB".
  const DocumentFigures f = MeasureDocuments(settings.documentBytes, settings.documentRuns);
  const std::string size = Fixed(static_cast<double>(f.bytes) / (1 << 20), 0) + " MiB";
  std::cout << "\n6. Documents of " << size << " (" << f.bytes << " bytes); medians of "
            << settings.documentRuns << " alternating runs\n";
  // The printed document can be smaller than the paged ones, so the printing goal below takes its
  // size from p.bytes and not from size.
  const PrintingFigures& p = f.printing;
  std::cout << "  printing: the menu " << Fixed(p.programSeconds, 2) << " s (on the printer after "
            << Fixed(p.programPrintedSeconds, 2) << " s), lp " << Fixed(p.lpSeconds, 2)
            << " s (on the printer after " << Fixed(p.lpPrintedSeconds, 2) << " s)\n";
  // Compares how long each keeps its user waiting: until the menu is back, and until lp has
  // exited. The times on the printer are shown above but not judged. 2.1 s against 2.0 s gives
  // 1.05 and meets the goal.
  Check("printing " + Fixed(static_cast<double>(p.bytes) / (1 << 20), 0) + " MiB against lp",
        Fixed(p.programSeconds, 2) + " s / " + Fixed(p.lpSeconds, 2) +
            " s = " + Fixed(p.programSeconds / p.lpSeconds, 2),
        "at most 1.1", p.programSeconds <= 1.1 * p.lpSeconds);
  // Both kinds of document go through the same report. For the first page the wider of the two
  // allowances counts: 3 ms for the small document allow max(4.5, 5) = 5 ms for the large one, and
  // 10 ms allow max(15, 12) = 15 ms.
  for (const auto& [kind, first, small, large] :
       {std::tuple{"lines of 79 characters", f.linesFirstPage, f.smallLines, f.largeLines},
        std::tuple{"one line", f.oneLineFirstPage, f.smallLine, f.largeLine}}) {
    std::cout << "  " << kind << ": first page " << Fixed(first.smallMs, 2) << " ms for 1 MiB, "
              << Fixed(first.largeMs, 2) << " ms for " << size << "\n    paged to the end with keys typed"
              << " ahead: 1 MiB in " << Fixed(small.seconds, 2) << " s, PSS " << small.peakPssKb
              << " kB (peak resident " << small.peakRssKb << " kB); " << size << " (" << large.pages
              << " keys) in " << Fixed(large.seconds, 2) << " s, PSS " << large.peakPssKb
              << " kB (peak resident " << large.peakRssKb << " kB)\n";
    // Eight pages of slack: the share of the C library's pages moves with the
    // number of processes sharing them, from run to run; a document held in
    // memory would add its own size.
    Check(std::string("PSS paging ") + size + " against 1 MiB, " + kind,
          std::to_string(large.peakPssKb) + " kB / " + std::to_string(small.peakPssKb) +
              " kB (peak resident " + std::to_string(large.peakRssKb) + " kB / " +
              std::to_string(small.peakRssKb) + " kB)",
          "the same, within 32 kB", large.peakPssKb <= small.peakPssKb + 32);
    // Within 2 ms or 50 % of the small document's.
    Check(std::string("first page of ") + size + " against 1 MiB, " + kind,
          Fixed(first.largeMs, 2) + " ms / " + Fixed(first.smallMs, 2) + " ms", "independent of the size",
          first.largeMs <= std::max(first.smallMs * 1.5, first.smallMs + 2));
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The braces hold two pointers that do not convert to std::string, so the vector takes them as a
  // range. It starts after argv[0], the name of the program.
  const BenchArguments arguments = ParseBenchArguments({argv + 1, argv + argc});
  if (arguments.action == BenchAction::Help) {
    std::cout << kBenchHelp;
    return 0;
  }
  if (arguments.action == BenchAction::UsageError) {
    std::cerr << "benchmark: unknown argument '" << arguments.refused << "'\nTry './benchmark --help'\n";
    return 2;
  }
  const Settings settings = arguments.quick ? kQuick : Settings{};
  // An empty set stands for every section. The names asked for below must be spelt as in
  // kBenchSections, or the section could not be chosen by name.
  const auto wanted = [&](const char* section) {
    return arguments.sections.empty() || arguments.sections.count(section) > 0;
  };
  // A section that throws ends the run: the sections after it are skipped and no summary is
  // printed, though the figures so far are already on the screen.
  try {
    // A quick run is recognised by its number of start-up runs, 5 against 20, so the two settings
    // must keep different values there.
    std::cout << "Kiro*Vex benchmarks" << (settings.startupRuns == kQuick.startupRuns ? " (quick)" : "")
              << "\nmachine: " << Machine() << "\npeers: dialog " << PackageVersion("dialog") << ", whiptail "
              << PackageVersion("whiptail") << "; 80 x 25 pty in libvterm\n";
    // The sections run in this fixed order, whatever the order on the command line.
    if (wanted("startup")) Startup(settings);
    if (wanted("paint")) Paint();
    if (wanted("allocations")) Allocations(settings);
    if (wanted("instructions")) Instructions(settings);
    if (wanted("documents")) Documents(settings);
    if (wanted("wire")) Wire();
  } catch (const std::exception& failure) {
    std::cerr << "benchmark failed: " << failure.what() << "\n";
    return 1;
  }
  // The summary covers only the sections that ran, and its result is the exit status.
  return SumUpGoals(goals, std::cout);
}

/*
 * Runs the program in emulated terminal sessions to count document pages and heap allocations.
 * PagesOf pages a document through the ordinary build, and CountAllocations uses that number to
 * write one long string of keys for the counting build. The counting build reports through a
 * HookCounters block in a file that both processes map, so the block has to exist at its full size
 * before the session starts. The figures are read after the program has exited.
 */
#include "allocation_bench.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <stdexcept>

#include "bench_support.h"
#include "cups/private_cups.h"
#include "hook_counters.h"
#include "menu_programs.h"
#include "process/scratch_directory.h"
#include "system_texts.h"
#include "terminal/terminal_session.h"

namespace {

// The printer variables are taken out of the environment so that the caller's own CUPS settings do
// not reach the program.
SessionOptions OnTheDemoDisk(const std::string& program) {
  SessionOptions options;
  options.program = program;
  options.workingDirectory = DemoDisk();
  options.setEnvironment = TerminalEnvironment("xterm-256color", true);
  options.unsetEnvironment = {"LPDEST", "PRINTER", "CUPS_SERVER"};
  return options;
}

// The counters of the counting build, in a file of the scratch directory.
class SharedCounters {
 public:
  explicit SharedCounters(const std::string& path) : path_(path) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // Extending the empty file fills it with zeros, so each counter starts at 0. Without this the
    // mapping would have no file behind it, and the first access would raise SIGBUS.
    if (fd < 0 || ftruncate(fd, sizeof(HookCounters)) != 0) throw std::runtime_error("cannot make " + path);
    void* shared = mmap(nullptr, sizeof(HookCounters), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    // The mapping stays valid after its descriptor is closed.
    close(fd);
    if (shared == MAP_FAILED) throw std::runtime_error("cannot map " + path);
    counters_ = static_cast<HookCounters*>(shared);
  }
  ~SharedCounters() { munmap(counters_, sizeof(HookCounters)); }
  SharedCounters(const SharedCounters&) = delete;
  SharedCounters& operator=(const SharedCounters&) = delete;
  const HookCounters& Get() const { return *counters_; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  HookCounters* counters_;
};

}  // namespace

// The first page is on the screen before any x is typed, so the count starts at 1, and the x that
// leaves the return prompt adds nothing. Two pages that end in the more prompt and one that ends
// in the return prompt give 3, which is also the number of x keys typed.
int PagesOf(char documentKey) {
  TerminalSession session(OnTheDemoDisk(ProgramPath()));
  const auto menu = [&] { return session.Text({31, 22}, 19) == kMenuPrompt; };
  if (!session.WaitFor(menu)) throw std::runtime_error("no menu:\n" + session.ScreenText());
  const auto prompt = [&] {
    const std::string row = session.RowText(24);
    return row.find(kMorePrompt) != std::string::npos || row.find(kReturnPrompt) != std::string::npos;
  };
  session.TypeChar(static_cast<uint32_t>(documentKey));
  session.TypeText("S");
  for (int pages = 1;; ++pages) {
    Clock::time_point lastByte;
    if (!WaitForPaint(session, prompt, lastByte))
      throw std::runtime_error("no page:\n" + session.ScreenText());
    if (session.RowText(24).find(kReturnPrompt) != std::string::npos) {
      session.TypeText("x");
      return pages;
    }
    // The size is taken before the key. The old prompt stays on the screen until the program
    // answers, and without waiting for new output the same page would be counted twice.
    const std::size_t before = session.Output().size();
    session.TypeText("x");
    if (!session.WaitFor([&] { return session.Output().size() > before; }))
      throw std::runtime_error("the page stays:\n" + session.ScreenText());
  }
}

AllocationFigures CountAllocations(int menuPasses) {
  const int catalogPages = PagesOf('O');
  const int diskPages = PagesOf('D');

  // Ten passes: notices, the documents on the screen, and both printed.
  AllocationFigures figures;
  std::string keys;
  for (int pass = 0; pass < menuPasses; ++pass) {
    // Ten passes make five notice screens, page O twice and D once, and print each document once.
    // So 1000 passes give 500 notice screens and 200 printing runs.
    switch (pass % 10) {
      case 0:
      case 4:
      case 8:
        keys += "Rx";
        ++figures.noticeScreens;
        break;
      case 1:
      case 5:
        keys += "Tx";
        ++figures.noticeScreens;
        break;
      case 2:
      case 6:
        // One x for each page that PagesOf counted. The last one leaves the pager, so the next
        // pass begins at the menu.
        keys += "OS" + std::string(static_cast<std::size_t>(catalogPages), 'x');
        figures.documentPages += catalogPages;
        break;
      case 3:
        keys += "DS" + std::string(static_cast<std::size_t>(diskPages), 'x');
        figures.documentPages += diskPages;
        break;
      case 7:
        keys += "DPY";
        ++figures.printingRuns;
        break;
      case 9:
        keys += "OPY";
        ++figures.printingRuns;
        break;
    }
  }
  figures.menuPasses = menuPasses;
  keys += "E";

  // The session is declared last and therefore destroyed first, before the mapping, the scratch
  // directory and the private CUPS it uses.
  PrivateCups cups;
  ScratchDirectory scratch("/tmp");
  SharedCounters counters(scratch.Path().string() + "/counts");
  SessionOptions options = OnTheDemoDisk(CountingProgramPath());
  options.stdinIsPty = false;
  // Replaces the list from OnTheDemoDisk, so that only LPDEST is removed here; the private CUPS's
  // settings are added next.
  options.unsetEnvironment = {"LPDEST"};
  for (const auto& setting : cups.Environment()) options.setEnvironment.push_back(setting);
  options.setEnvironment.emplace_back(kCountsVariable, counters.Path());
  TerminalSession session(options);
  // A key at a time, each once the screen has answered the one before, so
  // that every screen is shown rather than typed past. A flush may come in
  // parts: an answer is whole once the output has gone quiet; after a
  // printing run, once the menu is back.
  const auto menu = [&] { return session.Text({31, 22}, 19) == kMenuPrompt; };
  Clock::time_point lastByte;
  if (!WaitForPaint(session, menu, lastByte)) throw std::runtime_error("the counted run shows no menu");
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::size_t before = session.Output().size();
    session.WriteStdin(keys.substr(i, 1));
    // E ends the program instead of bringing up another screen, so its effect is checked by the
    // wait for the exit below.
    if (keys[i] == 'E') break;
    const auto answered = [&] { return session.Output().size() > before && (keys[i] != 'Y' || menu()); };
    if (!WaitForPaint(session, answered, lastByte, std::chrono::milliseconds(10)))
      throw std::runtime_error("the counted run did not answer key " + std::to_string(i) + " of " + keys +
                               "\n" + session.ScreenText());
  }
  if (!session.WaitForExit(600) || session.ExitCode() != 0)
    throw std::runtime_error("the counted run did not end by E:\n" + session.ScreenText());
  // With the counters not mapped, or no poll on standard input seen, started stays 0 and so do the
  // figures. Without this check such a run would pass for one with no allocations.
  if (counters.Get().started != 1) throw std::runtime_error("the counting build counted nothing");
  figures.allocations = counters.Get().allocations;
  figures.allocatedBytes = counters.Get().allocatedBytes;
  return figures;
}

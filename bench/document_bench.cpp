/*
 * Measures the program on large documents: printing against lp, the time to the first page, and
 * memory while paging to the end. MeasureDocuments writes the test documents into scratch
 * directories, each as DISK.DOC, and runs the measurements one after another with a small and a
 * large directory to compare. Printing and first pages are driven through a TerminalSession that
 * waits for known texts on the screen, while PageThrough starts the program itself and feeds it
 * through a pipe. A step that fails or takes too long throws and ends the measurement.
 */
#include "document_bench.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "cups/private_cups.h"
#include "document_files.h"
#include "menu_programs.h"
#include "process/child_process.h"
#include "process/run_process.h"
#include "process/scratch_directory.h"
#include "process/write_all.h"
#include "system_texts.h"

namespace {

constexpr long kLineBytes = 81;  // 79 characters, CR, LF
constexpr long kSmall = 1L << 20;
// An upper limit, which MeasureDocuments cuts to whole lines: 268,435,456 bytes become
// 268,435,377.
constexpr long kPrinted = 256L << 20;

SessionOptions OnDisk(const std::string& directory, const Environment& extra = {}) {
  SessionOptions options;
  options.program = ProgramPath();
  options.workingDirectory = directory;
  options.setEnvironment = TerminalEnvironment("xterm-256color", true);
  for (const auto& setting : extra) options.setEnvironment.push_back(setting);
  options.unsetEnvironment = {"LPDEST"};
  return options;
}

void Await(TerminalSession& session, const std::function<bool()>& condition, const char* what,
           double seconds = 30) {
  if (!session.WaitFor(condition, seconds))
    throw std::runtime_error(std::string("documents: ") + what + "\n" + session.ScreenText());
}

// Asks for the cursor's row as well as the prompt, so that a prompt on the screen with the cursor
// still elsewhere does not count as the menu waiting for a key.
bool AtMenu(const TerminalSession& session) {
  return session.Text({31, 22}, 19) == kMenuPrompt && session.CursorRow() == 22;
}

// Takes the text's length in bytes as its number of cells, which fits texts of one-byte
// characters.
bool Shows(const TerminalSession& session, Place place, const std::string& text) {
  return session.Text(place, static_cast<int>(text.size())) == text;
}

bool AtOutputQuestion(const TerminalSession& session) { return Shows(session, {18, 10}, kOutputQuestion); }

bool AtPrinterQuestion(const TerminalSession& session) { return Shows(session, {21, 10}, kPrinterQuestion); }

bool AtPagerPrompt(const TerminalSession& session) {
  return Shows(session, {10, 24}, kMorePrompt) || Shows(session, {10, 24}, kReturnPrompt);
}

// A missing file gives -1, which equals no document's length, so SecondsUntilPrinted keeps waiting
// until the device file exists.
long FileSize(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 ? static_cast<long>(status.st_size) : -1;
}

// The printer has the whole document once the device file is as long as it.
double SecondsUntilPrinted(const PrivateCups& cups, long bytes, Clock::time_point start) {
  const auto deadline = Clock::now() + std::chrono::minutes(5);
  // The lengths must be equal, so anything added to the document on its way to the printer would
  // keep this waiting until the deadline. The five minutes count from this call, but the result
  // counts from start.
  while (FileSize(cups.DeviceFile()) != bytes) {
    if (Clock::now() > deadline) throw std::runtime_error("the document never reached the printer");
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return MillisecondsBetween(start, Clock::now()) / 1000;
}

// cupsd truncates the device file when the next job starts printing.
void EmptyPrinter(const PrivateCups& cups) {
  // The job before may have left a file of the same length, and SecondsUntilPrinted would then
  // return at once. A file that does not exist yet is as good as an empty one.
  if (truncate(cups.DeviceFile().c_str(), 0) != 0 && errno != ENOENT)
    throw std::runtime_error("cannot empty " + cups.DeviceFile());
}

// Returns the seconds until the menu is back and the seconds until the printer has everything,
// both counted from the Y that starts the printing.
std::pair<double, double> PrintWithProgram(const PrivateCups& cups, const std::string& disk, long bytes) {
  EmptyPrinter(cups);
  TerminalSession session(OnDisk(disk, cups.Environment()));
  Await(
      session, [&] { return AtMenu(session); }, "no menu");
  session.TypeText("D");
  Await(
      session, [&] { return AtOutputQuestion(session); }, "no output question");
  session.TypeText("P");
  Await(
      session, [&] { return AtPrinterQuestion(session); }, "no printer question");
  // Started only now, so that the program's start-up and the two questions stay out of the time.
  const auto start = Clock::now();
  session.TypeText("Y");
  Await(
      session, [&] { return AtMenu(session); }, "no menu after printing", 600);
  const double back = MillisecondsBetween(start, Clock::now()) / 1000;
  return {back, SecondsUntilPrinted(cups, bytes, start)};
}

std::pair<double, double> PrintWithLp(const PrivateCups& cups, const std::string& document, long bytes) {
  EmptyPrinter(cups);
  ProcessRun lp;
  lp.argv = {"lp", "-s", "-o", "document-format=text/plain", document};
  lp.setEnvironment = cups.Environment();
  lp.unsetEnvironment = {"LPDEST"};
  // Here the time includes starting the lp process, since lp is run anew for each document.
  const auto start = Clock::now();
  const ProcessResult result = RunProcess(lp, std::chrono::minutes(10));
  const double done = MillisecondsBetween(start, Clock::now()) / 1000;
  // Checked before the wait for the printer, so that a failed lp is reported with its own message
  // and not after five minutes as a missing document.
  if (result.end.exitCode != 0) throw std::runtime_error("lp failed: " + result.err);
  return {done, SecondsUntilPrinted(cups, bytes, start)};
}

PrintingFigures MeasurePrinting(const std::string& disk, long bytes, int runs) {
  PrivateCups cups;
  std::vector<double> program, programPrinted, lp, lpPrinted;
  for (int run = 0; run < runs; ++run) {
    for (int turn = 0; turn < 2; ++turn) {
      // The one that goes first changes with each run: three runs go program, lp, lp, program,
      // program, lp. A machine that slows down or speeds up then does not favour one side.
      if ((run + turn) % 2 == 0) {
        const auto [back, printed] = PrintWithProgram(cups, disk, bytes);
        program.push_back(back);
        programPrinted.push_back(printed);
      } else {
        const auto [done, printed] = PrintWithLp(cups, disk + "/DISK.DOC", bytes);
        lp.push_back(done);
        lpPrinted.push_back(printed);
      }
    }
  }
  return {bytes, Median(program), Median(programPrinted), Median(lp), Median(lpPrinted)};
}

// From S at the output question to the last byte of the first page.
double FirstPageMs(const std::string& disk) {
  TerminalSession session(OnDisk(disk));
  Await(
      session, [&] { return AtMenu(session); }, "no menu");
  session.TypeText("D");
  Await(
      session, [&] { return AtOutputQuestion(session); }, "no output question");
  const auto start = Clock::now();
  session.TypeText("S");
  Clock::time_point lastByte;
  if (!WaitForPaint(
          session, [&] { return AtPagerPrompt(session); }, lastByte))
    throw std::runtime_error("documents: no first page\n" + session.ScreenText());
  // Counts to the last byte and not to the present moment, so the wait that shows the output has
  // gone quiet is left out.
  return MillisecondsBetween(start, lastByte);
}

FirstPageFigures MeasureFirstPage(const std::string& small, const std::string& large, int runs) {
  std::vector<double> smallMs, largeMs;
  for (int run = 0; run < runs; ++run) {
    // Small and large take turns, so a change in the machine's load falls on both.
    smallMs.push_back(FirstPageMs(small));
    largeMs.push_back(FirstPageMs(large));
  }
  return {Median(smallMs), Median(largeMs)};
}

// Running (R) or waiting (S, and the rest) as /proc tells.
char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The command name stands in parentheses and may itself hold blanks or a ")", so the last one is
  // searched for. The state is two characters on: "12 (a b) S 1" gives S. A process that is gone
  // gives '?'.
  const std::size_t end = line.rfind(')');
  return end == std::string::npos || end + 2 >= line.size() ? '?' : line[end + 2];
}

// The whole document, a key for each page typed ahead through a pipe, the
// screen thrown away; PSS is sampled while it pages, the peak resident
// memory read once the program has taken every key and waits at the menu,
// before E ends it.
PagingFigures PageThrough(const std::string& disk, long pages) {
  int keys[2];
  if (pipe2(keys, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  const int nothing = open("/dev/null", O_WRONLY | O_CLOEXEC);
  ChildLaunch launch;
  launch.argv = {ProgramPath()};
  launch.setEnvironment = TerminalEnvironment("xterm-256color", true);
  launch.stdinFd = keys[0];
  launch.stdoutFd = nothing;
  launch.stderrFd = nothing;
  // The child starts in the disk, with no program in between.
  const int here = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The working directory belongs to the whole process, so the old one is held open in here and
  // restored right after the launch.
  if (here < 0 || chdir(disk.c_str()) != 0) throw std::runtime_error("cannot go to " + disk);
  const auto start = Clock::now();
  const pid_t pid = LaunchChild(launch);
  const bool back = fchdir(here) == 0;
  close(here);
  // The program must hold the only read end: if it dies, a write to the pipe then fails instead of
  // waiting for a reader that never comes.
  close(keys[0]);
  close(nothing);
  if (!back) throw std::runtime_error("cannot come back from " + disk);

  // The keys for 1 GiB are more than a pipe usually holds (64 KiB), so this call returns only when
  // the program has read most of them, and the sampling starts after that.
  WriteAll(keys[1], "DS" + std::string(static_cast<std::size_t>(pages), 'x'), "the keys");
  long peakPss = 0;
  for (;;) {
    peakPss = std::max(peakPss, ProcKilobytes(pid, "smaps_rollup", "Pss"));
    int unread = 0;
    if (ioctl(keys[1], FIONREAD, &unread) != 0) throw std::runtime_error("FIONREAD");
    // Both are needed: an empty pipe may mean that the last pages are still being painted, and a
    // sleeping program may only be pausing with keys left to read.
    if (unread == 0 && ProcessState(pid) == 'S') break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const double seconds = MillisecondsBetween(start, Clock::now()) / 1000;
  peakPss = std::max(peakPss, ProcKilobytes(pid, "smaps_rollup", "Pss"));
  // The kernel keeps this peak itself, so one reading is enough, but it must come before E, as a
  // process that has exited no longer shows its memory.
  const long peakRss = ProcKilobytes(pid, "status", "VmHWM");
  WriteAll(keys[1], "E", "the keys");
  close(keys[1]);
  int status = 0;
  // A signal can interrupt the wait without the child having ended, so it is taken up again.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("waitpid for the paging run");
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("paging " + disk + " did not end by E");
  return {pages, seconds, peakPss, peakRss};
}

void RequireFreeSpace(const std::string& directory, long bytes) {
  struct statvfs space;
  if (statvfs(directory.c_str(), &space) != 0) throw std::runtime_error("statvfs " + directory);
  // f_bavail counts the blocks open to ordinary users, in units of f_frsize, and leaves out those
  // reserved for root.
  const long available = static_cast<long>(space.f_bavail * space.f_frsize);
  if (available < bytes)
    throw std::runtime_error("documents: " + std::to_string(bytes >> 30) + " GiB free needed in " +
                             directory + ", " + std::to_string(available >> 30) + " GiB there");
}

}  // namespace

DocumentFigures MeasureDocuments(long bytes, int runs) {
  // Whole lines, so that the printer gets exactly the document's bytes.
  bytes -= bytes % kLineBytes;
  // The two large documents, and the spooler's copy of each printed job.
  RequireFreeSpace("/tmp", (5 + runs) * bytes);
  DocumentFigures figures;
  // The size after the cut to whole lines: 1 GiB becomes 1,073,741,751 bytes, 13,256,071 lines of
  // 81.
  figures.bytes = bytes;

  ScratchDirectory small("/tmp"), large("/tmp");
  ScratchDirectory smallLine("/tmp"), largeLine("/tmp");
  WriteDocument(small.Path().string() + "/DISK.DOC", kSmall - kSmall % kLineBytes, false);
  WriteDocument(large.Path().string() + "/DISK.DOC", bytes, false);
  // The one-line documents have no line ends to keep whole, so this size is not cut.
  WriteDocument(smallLine.Path().string() + "/DISK.DOC", kSmall, true);
  WriteDocument(largeLine.Path().string() + "/DISK.DOC", bytes, true);

  // An odd number of runs makes the median one of the measured values: 3 runs become 7, and 1
  // becomes 3.
  figures.linesFirstPage = MeasureFirstPage(small.Path(), large.Path(), runs * 2 + 1);
  figures.oneLineFirstPage = MeasureFirstPage(smallLine.Path(), largeLine.Path(), runs * 2 + 1);
  // 22 lines a page; keys left over are dropped at the menu.
  figures.smallLines = PageThrough(small.Path(), kSmall / kLineBytes / 22 + 2);
  // The 2 makes up for the part page that the division drops, with a key to spare. 12,945 lines
  // fill 589 pages and get 590 keys; the 13,256,071 lines of 1 GiB fill 602,549 and get 602,550.
  figures.largeLines = PageThrough(large.Path(), bytes / kLineBytes / 22 + 2);
  // A single key, so this run rests on the whole line being shown as one page.
  figures.smallLine = PageThrough(smallLine.Path(), 1);
  figures.largeLine = PageThrough(largeLine.Path(), 1);
  // 256 MiB at the most: what lp alone takes for it is the pace to keep.
  const long printed = std::min(bytes, kPrinted - kPrinted % kLineBytes);
  // Gets a document of its own only when the large one is above the limit. At 64 MiB the large
  // document itself is printed and this directory stays empty.
  ScratchDirectory print("/tmp");
  if (printed < bytes) WriteDocument(print.Path().string() + "/DISK.DOC", printed, false);
  figures.printing = MeasurePrinting(printed < bytes ? print.Path() : large.Path(), printed, runs);
  return figures;
}

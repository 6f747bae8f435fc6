/*
 * Runs the program under strace in a terminal session, once with 16 colours and once with true
 * colour, and steps it from menu to notice, back to the menu and out. The length of the session's
 * output after each screen marks where that screen's bytes end. Once the program has exited, the
 * logged write sizes are summed into offsets and matched against those marks, giving bytes, writes
 * and the computed minimum for the two menu paints.
 */
#include "paint_bench.h"

#include <unistd.h>

#include <fstream>
#include <regex>
#include <stdexcept>

#include "bench_support.h"
#include "menu_programs.h"
#include "plain_encoding.h"
#include "process/scratch_directory.h"

namespace {

// The sizes of the writes to standard output, in order, from strace's log.
std::vector<long> ScreenWrites(const std::string& log) {
  std::ifstream lines(log);
  // Only writes to descriptor 1 with a non-negative result match, so a failed call (= -1 ...) adds
  // no size and the running offsets stay right.
  const std::regex write(R"(^write\(1, .*\)\s+=\s+(\d+)$)");
  std::vector<long> sizes;
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_match(line, match, write)) sizes.push_back(std::stol(match[1]));
  }
  return sizes;
}

// The writes that together make the bytes from offset from to offset to.
int WritesBetween(const std::vector<long>& sizes, long from, long to) {
  long offset = 0;
  int count = 0;
  for (long size : sizes) {
    // With sizes 100, 50, 30 and the range 100 to 150, only the second write counts; had it been
    // 60, it would end at 160 and throw.
    if (offset >= from && offset + size <= to)
      ++count;
    else if (offset < to && offset + size > from)
      throw std::runtime_error("a write straddles two screens");
    offset += size;
  }
  return count;
}

PaintFigures MeasureOne(const std::string& term, bool trueColour) {
  // Declared before the session, so destroyed after it.
  ScratchDirectory scratch("/tmp");
  const std::string log = scratch.Path().string() + "/writes";
  SessionOptions options;
  options.program = "/usr/bin/strace";
  // With -s 0 the log keeps the sizes but none of the bytes written.
  options.arguments = {"-qq", "-e", "trace=write", "-e", "signal=none", "-s",
                       "0",   "-o", log,           "--", ProgramPath()};
  options.workingDirectory = DemoDisk();
  options.setEnvironment = TerminalEnvironment(term, trueColour);
  options.unsetEnvironment = {"LPDEST", "PRINTER", "CUPS_SERVER"};
  TerminalSession session(options);

  Clock::time_point lastByte;
  const auto fail = [&](const char* what) {
    return std::runtime_error(std::string("paint cost: ") + what + " under TERM=" + term + "\n" +
                              session.ScreenText());
  };
  if (!WaitForPaint(
          session, [&] { return ShowsAllEntries(session); }, lastByte))
    throw fail("no menu");
  const long menuEnd = static_cast<long>(session.Output().size());
  const Screen menu = CaptureScreen(session);

  session.TypeText("R");
  if (!WaitForPaint(
          session, [&] { return !ShowsAllEntries(session); }, lastByte))
    throw fail("no notice");
  // The repaint is counted from here, so the notice's own bytes fall in neither figure.
  const long noticeEnd = static_cast<long>(session.Output().size());
  const Screen notice = CaptureScreen(session);

  session.TypeText("x");
  if (!WaitForPaint(
          session, [&] { return ShowsAllEntries(session); }, lastByte))
    throw fail("no menu after the notice");
  const long repaintEnd = static_cast<long>(session.Output().size());
  const Screen menuAgain = CaptureScreen(session);

  session.TypeText("E");
  // The log is read only after the exit, when strace has finished writing it.
  if (!session.WaitForExit()) throw fail("no exit");

  const std::vector<long> writes = ScreenWrites(log);
  const ColourCodes codes = trueColour ? ColourCodes::kTrue : ColourCodes::kSixteen;
  PaintFigures figures{term, trueColour, {}, {}};
  figures.firstPaint = {menuEnd, WritesBetween(writes, 0, menuEnd),
                        ShortestPlainEncoding(nullptr, menu, codes)};
  figures.repaintAfterNotice = {repaintEnd - noticeEnd, WritesBetween(writes, noticeEnd, repaintEnd),
                                ShortestPlainEncoding(&notice, menuAgain, codes)};
  return figures;
}

}  // namespace

std::vector<PaintFigures> MeasurePaintCost() {
  std::vector<PaintFigures> figures;
  for (bool trueColour : {false, true}) figures.push_back(MeasureOne("xterm-256color", trueColour));
  return figures;
}

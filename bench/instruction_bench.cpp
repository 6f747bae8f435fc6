#include "instruction_bench.h"

#include <fstream>
#include <stdexcept>
#include <string>

#include "bench_support.h"
#include "document_files.h"
#include "menu_programs.h"
#include "process/scratch_directory.h"
#include "terminal/terminal_session.h"

namespace {

// Instructions of the whole run of the program, its screen on a pty. The keys
// come one at a time, each once the screen has answered the one before, as
// from a person: keys that come together are answered with one flush. Without
// E at the end the run ends at the keyboard's end of file.
long Instructions(const std::string& directory, const std::string& keys) {
  ScratchDirectory scratch("/tmp");
  const std::string profile = scratch.Path().string() + "/callgrind.out";
  SessionOptions options;
  options.program = "/usr/bin/valgrind";
  options.arguments = {"--tool=callgrind", "-q", "--callgrind-out-file=" + profile,
                       "--log-file=" + scratch.Path().string() + "/valgrind.log", ProgramPath()};
  options.workingDirectory = directory;
  options.setEnvironment = TerminalEnvironment("xterm-256color", true);
  options.unsetEnvironment = {"LPDEST", "PRINTER", "CUPS_SERVER"};
  options.stdinIsPty = false;
  TerminalSession session(options);
  // A flush is one write, but the pty may hand it over in parts: the answer
  // is complete once the output has gone quiet.
  const auto answered = [&](std::size_t before) {
    Clock::time_point lastByte;
    return WaitForPaint(
        session, [&] { return session.Output().size() > before; }, lastByte, std::chrono::milliseconds(20));
  };
  if (!answered(0)) throw std::runtime_error("callgrind run: no first screen");
  for (char key : keys) {
    const std::size_t before = session.Output().size();
    session.WriteStdin(std::string(1, key));
    if (key != 'E' && !answered(before))
      throw std::runtime_error("callgrind run: no answer to " + std::string(1, key) + "\n" +
                               session.ScreenText());
  }
  if (keys.empty() || keys.back() != 'E') session.CloseStdin();
  if (!session.WaitForExit(300)) throw std::runtime_error("callgrind run did not end");
  std::ifstream lines(profile);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("summary: ", 0) == 0) return std::stol(line.substr(9));
  throw std::runtime_error("no summary in " + profile);
}

std::string Times(const std::string& keys, int count) {
  std::string all;
  for (int i = 0; i < count; ++i) all += keys;
  return all;
}

}  // namespace

InstructionFigures CountInstructions(int repeats) {
  InstructionFigures figures;
  const long none = Instructions(DemoDisk(), "E");
  const long many = Instructions(DemoDisk(), Times("Rx", repeats) + "E");
  figures.perMenuPass = static_cast<double>(many - none) / repeats;

  // A document far longer than the pages turned, so every page is full.
  ScratchDirectory disk("/tmp");
  WriteDocument(disk.Path().string() + "/DISK.DOC", 2L * repeats * 22 * 81 + 4096, false);
  const long few = Instructions(disk.Path(), "DS" + Times("x", repeats / 2));
  const long more = Instructions(disk.Path(), "DS" + Times("x", repeats / 2 + repeats));
  figures.perDocumentPage = static_cast<double>(more - few) / repeats;
  return figures;
}

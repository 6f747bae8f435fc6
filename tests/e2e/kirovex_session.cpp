/*
 * Starts the menu program in a controlled environment, waits for the screens that show its state,
 * and gives a test its own directory to serve as the disk. A test fills a TestDisk, passes its
 * path in a KirovexRun to StartKirovex and then polls the session it gets back.
 */
#include "kirovex_session.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

std::unique_ptr<TerminalSession> StartKirovex(const KirovexRun& run) {
  SessionOptions options;
  options.program = KIROVEX_PROGRAM;
  options.workingDirectory = run.directory;
  options.setEnvironment = {{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"},
                            {"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}};
  // The defaults stay in the list: a run that names TERM adds a second entry behind the first.
  for (const auto& setting : run.environment) options.setEnvironment.push_back(setting);
  // No printer choice from the test's own environment, unless the run names one.
  for (const char* name : {"LPDEST", "PRINTER", "CUPS_SERVER"}) {
    // A run that sets PRINTER keeps it, while LPDEST and CUPS_SERVER are still unset.
    const bool set = std::any_of(run.environment.begin(), run.environment.end(),
                                 [&](const auto& setting) { return setting.first == name; });
    if (!set) options.unsetEnvironment.push_back(name);
  }
  for (const auto& name : run.unsetEnvironment) options.unsetEnvironment.push_back(name);
  options.columns = run.columns;
  options.rows = run.rows;
  options.stdinIsPty = run.stdinIsPty;
  return std::make_unique<TerminalSession>(options);
}

bool WaitForMenu(TerminalSession& session, double seconds) {
  return session.WaitFor(
      [&] {
        // The prompt text runs to column 49, so a cursor at 48 has been moved back after painting.
        // Title, prompt and cursor must all match in one look.
        return session.Text(22, 31, 19) == "  Your selection?  " && session.CursorColumn() == 48 &&
               session.CursorRow() == 22 && session.Text(4, 27, 27) == " THE KIRO*VEX PROGRAM MENU ";
      },
      seconds);
}

bool WaitForStop(TerminalSession& session, double seconds) { return session.WaitForExit(seconds); }

TestDisk::TestDisk() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kirovex-XXXXXX").string();
  // mkdtemp replaces the X's in place, so the pattern must be writable and holds the real path
  // only afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TestDisk::~TestDisk() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TestDisk::Write(const std::string& name, std::string_view bytes, std::filesystem::perms perms) {
  const std::filesystem::path file = path_ / name;
  std::filesystem::create_directories(file.parent_path());
  // The temporary stream closes at the end of this statement, so the file is complete before it
  // gets its permissions or is run.
  std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::filesystem::permissions(file, perms);
}

bool SameModes(const termios& a, const termios& b) {
  // Of the control characters only VMIN and VTIME count here; a test that cares about another,
  // such as VQUIT, compares it itself.
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         a.c_cflag == b.c_cflag && a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

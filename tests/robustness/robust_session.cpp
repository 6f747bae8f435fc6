#include "robust_session.h"

#include <array>
#include <fstream>
#include <sstream>

#include "terminal_replay.h"

namespace {

constexpr const char* kProgramFiles[] = {"ZOB-RIN.EXE", "TUMEX.EXE",    "HALBROK.EXE",
                                         "FERRIX.EXE",  "DRAVENOX.EXE", "QXLOB.EXE"};

using Perms = std::filesystem::perms;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

struct Expected {
  char32_t glyph = U' ';
  int foreground = 15;
  int background = 1;
};
using Screen = std::array<std::array<Expected, 80>, 25>;

void Put(Screen& screen, int column, int row, std::u32string_view text, int foreground = 15,
         int background = 1) {
  for (char32_t c : text) screen[row - 1][column++ - 1] = Expected{c, foreground, background};
}

Screen MenuScreen() {
  Screen screen{};
  Put(screen, 1, 1, U"╒" + std::u32string(77, U'═') + U"╕");
  for (int row = 2; row <= 24; ++row) {
    Put(screen, 1, row, U"│");
    Put(screen, 2, row, std::u32string(77, U'░'), 4, 0);
    Put(screen, 79, row, U"│");
  }
  Put(screen, 1, 25, U"╘" + std::u32string(77, U'═') + U"╛");
  Put(screen, 27, 4, U" THE KIRO*VEX PROGRAM MENU ");
  Put(screen, 27, 5, U"     QUINTARO SELECTION    ");
  Put(screen, 8, 8, U" 1) ZOB-RIN              ");
  Put(screen, 8, 10, U" 2) Tumex                ");
  Put(screen, 8, 12, U" 3) Halbrok              ");
  Put(screen, 8, 14, U" 4) Ferrix               ");
  Put(screen, 8, 16, U" 5) Dravenox             ");
  Put(screen, 8, 18, U" 6) QX-Lob               ");
  Put(screen, 48, 8, std::u32string(25, U' '));
  Put(screen, 48, 10, U" O) Kiro*Vex Catalog     ");
  Put(screen, 48, 12, U" D) Documentation        ");
  Put(screen, 48, 14, U" R) Registration         ");
  Put(screen, 48, 16, U" T) Technical Support    ");
  Put(screen, 48, 18, U" E) Exit to DOS          ");
  Put(screen, 31, 22, U"  Your selection?  ");
  return screen;
}

}  // namespace

std::unique_ptr<TerminalSession> StartProgramAsKirovex(const std::string& program, const KirovexRun& run) {
  SessionOptions options;
  options.program = program;
  options.workingDirectory = run.directory;
  options.setEnvironment = {{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"},
                            {"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}};
  for (const auto& setting : run.environment) options.setEnvironment.push_back(setting);
  options.unsetEnvironment = {"LPDEST", "PRINTER", "CUPS_SERVER"};
  for (const auto& name : run.unsetEnvironment) options.unsetEnvironment.push_back(name);
  options.columns = run.columns;
  options.rows = run.rows;
  options.stdinIsPty = run.stdinIsPty;
  return std::make_unique<TerminalSession>(options);
}

HarmlessDisk::HarmlessDisk() {
  for (const char* document : {"cat.doc", "DISK.DOC"})
    disk_.Write(document, ReadFile(std::filesystem::path(KIROVEX_SOURCE_DISK) / document));
  for (const char* program : kProgramFiles)
    disk_.Write(program, "#!/bin/sh\necho >>runs.log\n", Perms::owner_all);
  disk_.Write("bin/lp", "#!/bin/sh\ncat >/dev/null && echo >>printed.log\n", Perms::owner_all);
}

namespace {

long LineCount(const std::filesystem::path& file) {
  std::ifstream in(file);
  long lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  return lines;
}

}  // namespace

long HarmlessDisk::ProgramRuns() const { return LineCount(Path() / "runs.log"); }

long HarmlessDisk::PrintJobs() const { return LineCount(Path() / "printed.log"); }

std::vector<std::pair<std::string, std::string>> HarmlessDisk::Environment() const {
  const char* path = std::getenv("PATH");
  return {{"PATH", (Path() / "bin").string() + ":" + (path != nullptr ? path : "/usr/bin:/bin")}};
}

::testing::AssertionResult MenuIsComplete(const TerminalSession& session) {
  static const Screen menu = MenuScreen();
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const Expected& want = menu[row - 1][column - 1];
      if (session.Glyph(row, column) != want.glyph || session.Foreground(row, column) != want.foreground ||
          session.Background(row, column) != want.background)
        return ::testing::AssertionFailure()
               << "the menu differs at column " << column << ", row " << row << ":\n"
               << session.ScreenText();
    }
  }
  if (session.CursorColumn() != 48 || session.CursorRow() != 22)
    return ::testing::AssertionFailure() << "the cursor is not at the prompt";
  return ::testing::AssertionSuccess();
}

void ExpectTerminalGivenBack(const TerminalSession& session) {
  EXPECT_TRUE(SameModes(session.ModesNow(), session.ModesBefore()));
  EXPECT_TRUE(session.CursorVisible());
  const TerminalEffects effects = ReplayOnFreshTerminal(session.Output());
  EXPECT_TRUE(effects.penReset) << "the colours are not reset at the end";
  EXPECT_TRUE(effects.cursorVisible);
}

long ResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
  return -1;
}

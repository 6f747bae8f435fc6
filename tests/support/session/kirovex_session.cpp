/*
 * Builds the options of a terminal session for the program, started directly or typed into a bash,
 * and waits on the session's screen or end. Both ways start from the same xterm environment, and
 * StartProgramAsKirovex adds the run's own settings to it. In KirovexTest, Start has to come
 * before Exit, because it creates the session that Exit types into.
 */
#include "session/kirovex_session.h"
#include "system_texts.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// The session of a user of xterm, in UTF-8 and 24-bit colour.
const std::vector<std::pair<std::string, std::string>> kXtermEnvironment = {{"TERM", "xterm-256color"},
                                                                            {"COLORTERM", "truecolor"},
                                                                            {"XTERM_VERSION", "XTerm(379)"},
                                                                            {"LANG", "C.UTF-8"},
                                                                            {"LC_ALL", "C.UTF-8"}};

// What a multiplexer that the test itself runs in leaves for its programs.
constexpr const char* kMultiplexerVariables[] = {"STY", "TMUX", "DVTM"};

}  // namespace

std::unique_ptr<TerminalSession> StartKirovex(const KirovexRun& run) {
  return StartProgramAsKirovex(KirovexProgram(), run);
}

std::unique_ptr<TerminalSession> StartProgramAsKirovex(const std::string& program, const KirovexRun& run) {
  SessionOptions options;
  options.program = program;
  options.arguments = run.arguments;
  options.workingDirectory = run.directory;
  options.setEnvironment = kXtermEnvironment;
  // Appended after the defaults, so a name such as TERM that the run sets too stands twice in the
  // list, the run's value last.
  for (const auto& setting : run.environment) options.setEnvironment.push_back(setting);
  // No printer choice nor multiplexer from the test's own environment, unless
  // the run names one.
  for (const char* name : {"LPDEST", "PRINTER", "CUPS_SERVER", "STY", "TMUX", "DVTM"}) {
    // A run that sets PRINTER keeps it, while the other five names are still removed.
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

std::string KirovexProgram() { return KIROVEX_PROGRAM; }

bool StartKirovexFromShell(const std::string& directory, std::unique_ptr<TerminalSession>& session,
                           const std::string& assignments) {
  SessionOptions options;
  options.program = "/bin/bash";
  options.arguments = {"--norc", "--noprofile", "-i"};
  options.workingDirectory = directory;
  options.setEnvironment = kXtermEnvironment;
  options.setEnvironment.emplace_back("PS1", "$ ");
  for (const char* name : kMultiplexerVariables) options.unsetEnvironment.push_back(name);
  // Handed out before the first wait, so that on false the caller still holds the session and can
  // look at its screen.
  session = std::make_unique<TerminalSession>(options);
  // Without start-up files nothing replaces PS1, so the prompt is exactly this text in the top
  // left corner.
  if (!session->WaitForText({1, 1}, "$ ")) return false;
  session->TypeText((assignments.empty() ? "" : assignments + " ") + KirovexProgram() + "\r");
  return WaitForMenu(*session);
}

bool WaitForMenu(TerminalSession& session, double seconds) {
  return session.WaitFor(
      [&] {
        // Prompt, cursor and title must all be right in the same look, since the text can be
        // painted before the cursor rests. The prompt fills columns 31 to 49, and column 48 is the
        // first of its two closing blanks.
        return session.Text({31, 22}, 19) == kMenuPrompt && session.CursorColumn() == 48 &&
               session.CursorRow() == 22 && session.Text({27, 4}, 27) == kMenuTitle;
      },
      seconds);
}

bool WaitForStop(TerminalSession& session, double seconds) { return session.WaitForExit(seconds); }

void KirovexTest::Start(KirovexRun run) {
  if (run.directory.empty()) run.directory = disk.Path().string();
  session = StartKirovex(run);
  // A failure here ends only Start; a test that must not go on has to check HasFatalFailure()
  // itself.
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
}

void KirovexTest::Exit() {
  session->TypeChar('E');
  ASSERT_TRUE(WaitForStop(*session));
  EXPECT_EQ(session->ExitCode(), 0);
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream content;
  // An empty file sets only the failbit of content, which is not looked at, and gives an empty
  // string.
  content << in.rdbuf();
  return content.str();
}

bool SameModes(const termios& a, const termios& b) {
  // Of the control characters only VMIN and VTIME are compared, so a changed VINTR or line speed
  // still counts as the same.
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         a.c_cflag == b.c_cflag && a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

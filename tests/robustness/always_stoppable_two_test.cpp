// The user can always get out, and gets the terminal back, whatever the
// terminal, the shell's job control or a running program does meanwhile: a
// terminal that takes nothing, a menu stopped or sent to the background,
// stop signals from outside, signals ignored by whoever started it, and a
// program running when the menu is told to end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "case_name.h"
#include "process_watch.h"
#include "robust_session.h"
#include "session/expected_screen.h"
#include "terminal_replay.h"

namespace {

using ::PrintTo;

namespace fs = std::filesystem;
using Perms = fs::perms;

// The system's key modes off, the colours reset and the cursor shown at the
// end of all that reached the terminal, the shell's prompts included (whose
// bracketed paste is the shell's own).
void ExpectShellGivenBack(const TerminalSession& session) {
  EXPECT_EQ(KeyModesAfter(session.Output()), KeyModes{}) << "key modes left on";
  const TerminalEffects effects = ReplayOnFreshTerminal(session.Output());
  EXPECT_TRUE(effects.penReset) << "the colours are not reset at the end";
  EXPECT_TRUE(effects.cursorVisible);
}

pid_t PidIn(const fs::path& file) {
  std::ifstream in(file);
  pid_t pid = -1;
  in >> pid;
  return pid;
}

bool Gone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

// The terminal's output stopped, as XOFF stops it, so that every write
// waits, the smallest too; then a screen to write, which waits. The terminal
// is the caller's to start again (tcflow TCOON) and close.
void StopTheOutputWhilePainting(TerminalSession& session, int& terminal) {
  terminal =
      open(("/proc/" + std::to_string(session.Pid()) + "/fd/1").c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(terminal, 0) << std::strerror(errno);
  ASSERT_EQ(tcflow(terminal, TCOOFF), 0) << std::strerror(errno);
  session.TypeChar('R');
  ASSERT_TRUE(WaitUnread([&] { return WaitChannel(session.Pid()).find("wait_woken") != std::string::npos; }))
      << "waits in " << WaitChannel(session.Pid());
}

// A stop while the terminal takes nothing (a paused emulator, a stopped
// ssh): the stop is acted on within its deadline, and the bytes that give the terminal
// back reach it once it reads again.
struct DeafTerminalCase {
  const char* name;
  std::function<void(TerminalSession&)> stop;
  int exitCode;  // -1: ended by SIGTERM
};

class DeafTerminal : public KirovexTest, public ::testing::WithParamInterface<DeafTerminalCase> {};

TEST_P(DeafTerminal, StopsAndTheTerminalIsGivenBackLater) {
  Start();
  int terminal = -1;
  ASSERT_NO_FATAL_FAILURE(StopTheOutputWhilePainting(*session, terminal));

  GetParam().stop(*session);
  const bool ended = WaitUnread([&] { return ProcessState(session->Pid()) == 'Z'; }, 5);
  EXPECT_TRUE(ended) << "still running, in " << WaitChannel(session->Pid());
  tcflow(terminal, TCOON);
  close(terminal);
  ASSERT_TRUE(WaitForStop(*session)) << session->ScreenText();
  if (GetParam().exitCode < 0)
    EXPECT_EQ(session->TermSignal(), SIGTERM);
  else
    EXPECT_EQ(session->ExitCode(), GetParam().exitCode);
  ExpectTerminalGivenBack(*session);
}

INSTANTIATE_TEST_SUITE_P(
    , DeafTerminal,
    ::testing::Values(DeafTerminalCase{"CtrlC", [](TerminalSession& s) { s.TypeChar('c', VTERM_MOD_CTRL); },
                                       255},
                      DeafTerminalCase{"KillInt", [](TerminalSession& s) { s.Signal(SIGINT); }, 255},
                      DeafTerminalCase{"Sigterm", [](TerminalSession& s) { s.Signal(SIGTERM); }, -1}),
    CaseName());

// The processes of the menu's own that stand in its folder: a writer of what
// a deaf terminal was owed outlives the menu until the terminal reads again or
// goes.
int MenuProcessesIn(const fs::path& folder) {
  int count = 0;
  for (const fs::directory_entry& process : fs::directory_iterator("/proc")) {
    std::error_code unreadable;
    if (fs::read_symlink(process.path() / "exe", unreadable) == fs::path(KirovexProgram()) &&
        fs::read_symlink(process.path() / "cwd", unreadable) == folder)
      ++count;
  }
  return count;
}

// Closed while it took nothing: the writer of what it was owed ends too.
TEST_F(KirovexTest, AWriterForADeafTerminalEndsWhenItIsClosed) {
  Start();
  int terminal = -1;
  ASSERT_NO_FATAL_FAILURE(StopTheOutputWhilePainting(*session, terminal));
  close(terminal);
  session->Signal(SIGTERM);
  ASSERT_TRUE(WaitUnread([&] { return ProcessState(session->Pid()) == 'Z'; }, 5));
  ASSERT_TRUE(WaitUnread([&] { return MenuProcessesIn(disk.Path()) == 1; })) << "no writer";
  session->HangUp();
  EXPECT_TRUE(WaitUnread([&] { return MenuProcessesIn(disk.Path()) == 0; }, 5)) << "the writer lives on";
}

// The bytes that give the terminal back come before the stop's last text, so
// that a terminal that takes only a little of the stop takes them.
struct LastTextCase {
  const char* name;
  std::function<void(TerminalSession&)> stop;
  const char* lastText;
};

class GivenBackFirst : public KirovexTest, public ::testing::WithParamInterface<LastTextCase> {};

TEST_P(GivenBackFirst, ThenTheLastText) {
  Start();
  GetParam().stop(*session);
  ASSERT_TRUE(WaitForStop(*session));
  const std::string& output = session->Output();
  const std::size_t givenBack = output.rfind("\x1b[0m\x1b[?25h");
  const std::size_t lastText = output.rfind(GetParam().lastText);
  ASSERT_NE(lastText, std::string::npos) << output;
  EXPECT_LT(givenBack, lastText);
}

INSTANTIATE_TEST_SUITE_P(
    , GivenBackFirst,
    ::testing::Values(LastTextCase{"Exit", [](TerminalSession& s) { s.TypeChar('E'); }, "Then type KIROVEX"},
                      LastTextCase{"CtrlC", [](TerminalSession& s) { s.TypeChar('c', VTERM_MOD_CTRL); },
                                   "^C"}),
    CaseName());

// The menu stopped by Ctrl-Z, or then sent to the background, under a shell
// with job control: an ending signal from the shell ends it there and then,
// without a stop on the terminal's job control, and the terminal stays as
// the stop gave it back.
struct StoppedMenuCase {
  const char* name;
  const char* command;  // typed at the shell once the menu has stopped
  const char* report;   // the shell's word for how the job ended
};

class StoppedMenu : public KirovexTest, public ::testing::WithParamInterface<StoppedMenuCase> {};

TEST_P(StoppedMenu, EndsOnTheShellsSignal) {
  ASSERT_TRUE(StartKirovexFromShell(disk.Path().string(), session)) << session->ScreenText();
  session->TypeChar('z', VTERM_MOD_CTRL);
  ASSERT_TRUE(session->WaitFor([&] { return session->ScreenText().find("Stopped") != std::string::npos; }))
      << session->ScreenText();
  session->TypeText(std::string(GetParam().command) + "; sleep 1; jobs; echo jobs-listed\r");
  // The line that the echo prints, not the command's own echo, which ends
  // with the same word.
  ASSERT_TRUE(session->WaitFor([&] {
    return session->ScreenText().find("\njobs-listed\n$") != std::string::npos;
  })) << session->ScreenText();
  const std::string screen = session->ScreenText();
  EXPECT_NE(screen.find(GetParam().report), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Stopped", screen.find(GetParam().command)), std::string::npos) << "stopped again:\n"
                                                                                        << screen;
  ExpectShellGivenBack(*session);
}

INSTANTIATE_TEST_SUITE_P(
    , StoppedMenu,
    ::testing::Values(StoppedMenuCase{"KillWhileStopped", "kill %1", "Terminated"},
                      StoppedMenuCase{"HangUpWhileStopped", "kill -HUP %1", "Hangup"},
                      StoppedMenuCase{"KillInTheBackground", "bg; sleep 0.5; kill %1", "Terminated"},
                      StoppedMenuCase{"InterruptInTheBackground", "bg; sleep 0.5; kill -INT %1", "Exit 255"}),
    CaseName());

// The terminal's stop signals sent from outside stop the menu as Ctrl-Z does:
// the terminal given back first, and taken again at fg.
class StopFromOutside : public KirovexTest, public ::testing::WithParamInterface<int> {};

TEST_P(StopFromOutside, GivesTheTerminalBackUntilFg) {
  ASSERT_TRUE(StartKirovexFromShell(disk.Path().string(), session)) << session->ScreenText();
  const pid_t shell = session->Pid();
  std::ifstream children("/proc/" + std::to_string(shell) + "/task/" + std::to_string(shell) + "/children");
  pid_t menu = -1;
  ASSERT_TRUE(children >> menu) << "no menu under the shell";
  ASSERT_EQ(kill(menu, GetParam()), 0) << std::strerror(errno);
  ASSERT_TRUE(session->WaitFor([&] { return session->ScreenText().find("Stopped") != std::string::npos; }))
      << session->ScreenText();
  ExpectShellGivenBack(*session);
  session->TypeText("fg\r");
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  EXPECT_TRUE(MenuIsComplete(*session));
  session->TypeChar('E');
  ASSERT_TRUE(session->WaitFor([&] { return ProcessState(menu) == '?' || ProcessState(menu) == 'Z'; }));
}

INSTANTIATE_TEST_SUITE_P(, StopFromOutside, ::testing::Values(SIGTTOU, SIGTTIN),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == SIGTTOU ? std::string("Sigttou") : std::string("Sigttin");
                         });

// While the terminal is cooked, from the first taking of it to the stop,
// Ctrl-C and Ctrl-\ are ignored: the menu's signal changes and terminal
// modes, in the order the menu made them (strace), around a program's start
// and end. Nothing but SIG_IGN for SIGINT or SIGQUIT between a cooked TCSETS
// and the next raw one.
TEST_F(KirovexTest, NoKeyboardSignalOfTheMenusWhileAProgramHasTheTerminal) {
  const fs::path strace = "/usr/bin/strace";
  ASSERT_TRUE(fs::exists(strace)) << "strace is missing: scripts/install-dependencies test installs it";
  fs::create_symlink("/bin/true", disk.Path() / "ZOB-RIN.EXE");
  const fs::path log = disk.Path() / "calls.log";
  // A sanitizer build's leak check cannot run under a tracer, and fails the run.
  session = StartProgramAsKirovex(strace.string(), {.directory = disk.Path().string(),
                                                    .environment = {{"ASAN_OPTIONS", "detect_leaks=0"}},
                                                    .arguments = {"-qq", "-e", "trace=rt_sigaction,ioctl",
                                                                  "-o", log.string(), KirovexProgram()}});
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  const int launches = 3;
  for (int launch = 0; launch < launches; ++launch) {
    session->TypeChar('1');
    ASSERT_TRUE(session->WaitForQuiet(0.3));
    ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  }
  Exit();

  std::ifstream calls(log);
  std::vector<std::string> lines;
  for (std::string line; std::getline(calls, line);) lines.push_back(line);
  std::size_t lastModes = 0;
  for (std::size_t at = 0; at < lines.size(); ++at)
    if (lines[at].find("TCSETS") != std::string::npos) lastModes = at;
  bool taken = false, cooked = false;
  int handOvers = 0;
  for (std::size_t at = 0; at < lastModes; ++at) {
    const std::string& line = lines[at];
    if (line.find("TCSETS") != std::string::npos) {
      const std::size_t localModes = line.find("c_lflag=");
      const bool canonical = line.find("ICANON", localModes) != std::string::npos;
      if (taken && canonical && !cooked) ++handOvers;
      cooked = taken && canonical;
      taken = taken || !canonical;
      continue;
    }
    const bool keyboardSignal =
        line.starts_with("rt_sigaction(SIGINT, {") || line.starts_with("rt_sigaction(SIGQUIT, {");
    EXPECT_FALSE(cooked && keyboardSignal && line.find("sa_handler=SIG_IGN") == std::string::npos)
        << "while the terminal is cooked: " << line;
  }
  EXPECT_EQ(handOvers, launches);
}

// A Ctrl-\ that the terminal driver made a SIGQUIT of (as it does for one
// typed while a program starts or ends, when the terminal is cooked) is
// never the menu's death once the menu owns the terminal; kill -QUIT still
// ends it. The driver's quit character is set again behind the menu's back,
// so that the driver signals the Ctrl-\ typed at the menu.
TEST_F(KirovexTest, ADriversSigquitIsIgnoredAndKillQuitEndsIt) {
  Start();
  const int terminal =
      open(("/proc/" + std::to_string(session->Pid()) + "/fd/0").c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(terminal, 0) << std::strerror(errno);
  termios modes{};
  ASSERT_EQ(tcgetattr(terminal, &modes), 0);
  modes.c_cc[VQUIT] = 0x1c;
  ASSERT_EQ(tcsetattr(terminal, TCSANOW, &modes), 0);
  close(terminal);
  session->SendBytes("\x1c");
  ASSERT_FALSE(WaitForStop(*session, 0.3)) << "ended by " << session->TermSignal();
  EXPECT_TRUE(MenuIsComplete(*session));

  session->Signal(SIGQUIT);
  ASSERT_TRUE(WaitForStop(*session));
  EXPECT_EQ(session->TermSignal(), SIGQUIT);
  ExpectTerminalGivenBack(*session);
}

// A signal that whoever started the menu ignored (nohup, env
// --ignore-signal) stays ignored, as shells keep it.
TEST_F(KirovexTest, SignalsIgnoredAtTheStartStayIgnored) {
  session = StartProgramAsKirovex("/usr/bin/env",
                                  {.directory = disk.Path().string(),
                                   .arguments = {"--ignore-signal=HUP,TERM,USR1", KirovexProgram()}});
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  for (const int signal : {SIGHUP, SIGTERM, SIGUSR1}) {
    session->Signal(signal);
    ASSERT_FALSE(WaitForStop(*session, 0.3)) << "ended by " << session->TermSignal();
  }
  EXPECT_TRUE(MenuIsComplete(*session));
  Exit();
}

// Enter typed ahead of a program that reads a line reaches it as the end of
// a line, as the program's modes make of it.
TEST_F(KirovexTest, EnterTypedAheadEndsTheLineOfAProgram) {
  disk.Write("ZOB-RIN.EXE", "#!/bin/sh\nread line\necho \"[$line]\" > answer\n", Perms::owner_all);
  Start();
  session->SendBytes("1\r");
  ASSERT_TRUE(session->WaitFor([&] { return fs::exists(disk.Path() / "answer"); }, 5))
      << "the program still waits for its line";
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  EXPECT_EQ(ReadFile(disk.Path() / "answer"), "[]\n");
  Exit();
}

// An ending signal while a program runs: the program gets it too, a program
// that ignores it is killed after a short wait, and the menu ends by the
// signal with the terminal given back; no program outlives it.
struct RunningProgramCase {
  const char* name;
  const char* program;  // writes its pid to child.pid
  int signal;
};

class RunningProgram : public KirovexTest, public ::testing::WithParamInterface<RunningProgramCase> {
 protected:
  void TearDown() override {
    if (const pid_t child = PidIn(disk.Path() / "child.pid"); child > 0) kill(child, SIGKILL);
  }
};

TEST_P(RunningProgram, EndsWithTheMenu) {
  disk.Write("ZOB-RIN.EXE", std::string("#!/bin/sh\necho $$ > child.pid\n") + GetParam().program + "\n",
             Perms::owner_all);
  Start();
  session->TypeChar('1');
  ASSERT_TRUE(session->WaitFor([&] { return PidIn(disk.Path() / "child.pid") > 0; }))
      << session->ScreenText();
  const pid_t child = PidIn(disk.Path() / "child.pid");
  ASSERT_TRUE(session->WaitForQuiet(0.2));

  session->Signal(GetParam().signal);
  ASSERT_TRUE(WaitForStop(*session)) << session->ScreenText();
  EXPECT_EQ(session->TermSignal(), GetParam().signal) << "exit code " << session->ExitCode();
  EXPECT_TRUE(Gone(child)) << "the program outlived the menu, as " << ProcessState(child);
  ExpectTerminalGivenBack(*session);
}

INSTANTIATE_TEST_SUITE_P(
    , RunningProgram,
    ::testing::Values(RunningProgramCase{"SigtermEndsTheProgram", "exec sleep 600", SIGTERM},
                      RunningProgramCase{"SighupEndsTheProgram", "exec sleep 600", SIGHUP},
                      RunningProgramCase{"SigtermToAProgramThatIgnoresIt",
                                         "trap '' TERM\nwhile :; do sleep 0.1; done", SIGTERM},
                      RunningProgramCase{"SigusrToAProgramInKeypadMode",
                                         "printf '\\033[?1h\\033='\nexec sleep 600", SIGUSR1}),
    CaseName());

}  // namespace

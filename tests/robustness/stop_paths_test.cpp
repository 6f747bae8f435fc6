// Every way the real program can end, from different screens: afterwards the
// terminal is as the user had it, what the program wrote last is still on
// the screen, and the exit status is the one of its stop rule.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "case_name.h"
#include "cases/refused_starts.h"
#include "robust_session.h"
#include "session/expected_screen.h"
#include "system_texts.h"

namespace {

using ::PrintTo;

using Perms = std::filesystem::perms;

// A status is an exit code, or death by a signal.
struct Ending {
  int exitCode = -1;
  int signal = -1;
};

struct StopCase {
  const char* name;
  std::function<void(ScratchDirectory&, KirovexRun&)> prepare;
  std::function<void(TerminalSession&)> reachAndStop;
  Ending ending;
  // Where the last text starts; row 0 when the terminal itself has gone.
  Place lastTextAt;
  const char* lastText;
  bool crashHook = false;  // runs the copy of the program that crashes on a key
};

void Type(TerminalSession& session, char key) { session.TypeChar(static_cast<unsigned char>(key)); }

// Types a key and waits for the screen that it leads to.
void TypeAndWait(TerminalSession& session, char key, Place shows, std::string_view text) {
  Type(session, key);
  ASSERT_TRUE(session.WaitForText(shows, text)) << session.ScreenText();
}

void WriteDocuments(ScratchDirectory& disk, KirovexRun&) {
  std::string document;
  for (int line = 1; line <= 60; ++line)
    document += "Line " + std::to_string(line) + " of the disk document\r\n";
  disk.Write("DISK.DOC", document);
}

const StopCase kStopCases[] = {
    {"ExitAtTheRoot",
     [](ScratchDirectory&, KirovexRun& run) { run.directory = "/"; },
     [](TerminalSession& s) { Type(s, 'E'); },
     {.exitCode = 0},
     Place{1, 1},
     kExitReturnLine.c_str()},
    {"ExitFromAProgramDirectory",
     nullptr,
     [](TerminalSession& s) { Type(s, 'e'); },
     {.exitCode = 0},
     Place{1, 7},
     kExitRunLine.c_str()},
    {"StartErrorReport",
     [](ScratchDirectory& disk, KirovexRun&) { disk.Write("TUMEX.EXE", "#!/bin/sh\n", Perms::owner_read); },
     [](TerminalSession& s) { Type(s, '2'); },
     {.exitCode = 5},
     Place{1, 1},
     RefusedStartReport(5).c_str()},
    {"RuntimeErrorOfAMissingDocument",
     nullptr,
     [](TerminalSession& s) {
       TypeAndWait(s, 'O', {18, 10}, kOutputQuestion);
       Type(s, 'S');
     },
     {.exitCode = 2},
     Place{1, 1},
     "Runtime error 002 at "},
    {"CtrlCAtTheOutputQuestion",
     nullptr,
     [](TerminalSession& s) {
       TypeAndWait(s, 'D', {18, 10}, kOutputQuestion);
       s.TypeChar('c', VTERM_MOD_CTRL);
     },
     {.exitCode = 255},
     Place{19, 10},
     "Print Documentation to S)creen or P)rinter? ^C"},
    {"SigtermAtAPagerPrompt",
     WriteDocuments,
     [](TerminalSession& s) {
       TypeAndWait(s, 'D', {18, 10}, kOutputQuestion);
       TypeAndWait(s, 'S', {10, 24}, kMorePrompt);
       s.Signal(SIGTERM);
     },
     {.signal = SIGTERM},
     Place{10, 24},
     kMorePrompt.c_str()},
    {"SighupAtTheRegistrationNotice",
     nullptr,
     [](TerminalSession& s) {
       TypeAndWait(s, 'R', {22, 5}, kRegistrationTitle);
       s.Signal(SIGHUP);
     },
     {.signal = SIGHUP},
     Place{22, 5},
     kRegistrationTitle.c_str()},
    {"SigquitFromOutside",
     nullptr,
     [](TerminalSession& s) { s.Signal(SIGQUIT); },
     {.signal = SIGQUIT},
     Place{27, 4},
     kMenuTitle.c_str()},
    {"CrashInsideTheSystem",
     nullptr,
     [](TerminalSession& s) {
       TypeAndWait(s, 'T', {27, 5}, kSupportTitle);
       s.SendBytes("\x1d");  // the key that the hook crashes on
     },
     {.signal = SIGSEGV},
     Place{27, 5},
     kSupportTitle.c_str(),
     true},
    // Closing the terminal window: the kernel hangs up the session.
    {"TerminalHungUp", nullptr, [](TerminalSession& s) { s.HangUp(); }, {.signal = SIGHUP}, Place{0, 0}, ""},
    {"KeyboardAtEndOfFile",
     [](ScratchDirectory&, KirovexRun& run) { run.stdinIsPty = false; },
     [](TerminalSession& s) { s.CloseStdin(); },
     {.exitCode = 161},
     Place{48, 22},
     "Runtime error 161 at "},
};

class StopPaths : public ::testing::TestWithParam<StopCase> {
 protected:
  // Crashes and SIGQUIT would leave core files in the disk.
  void SetUp() override {
    const rlimit none{0, 0};
    ASSERT_EQ(setrlimit(RLIMIT_CORE, &none), 0);
  }
  // Under /tmp whatever TMPDIR is: the CD line of E stays on one row, so that
  // the text after it stands on the row the case names.
  ScratchDirectory disk{"/tmp"};
};

// The last text stays on the screen, and the status is the stop rule's.
TEST_P(StopPaths, TerminalIsGivenBack) {
  const StopCase& stop = GetParam();
  KirovexRun run{.directory = disk.Path().string()};
  if (stop.prepare) stop.prepare(disk, run);
  const auto session = stop.crashHook ? StartProgramAsKirovex(KIROVEX_CRASH_HOOK, run) : StartKirovex(run);
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  ASSERT_EQ(KeyModesAfter(session->Output()), kOwnKeyModes);  // which the stop must turn off

  stop.reachAndStop(*session);
  ASSERT_TRUE(WaitForStop(*session)) << "still running:\n" << session->ScreenText();
  if (stop.ending.signal >= 0) {
    EXPECT_EQ(session->TermSignal(), stop.ending.signal) << "exit code " << session->ExitCode();
  } else {
    EXPECT_EQ(session->ExitCode(), stop.ending.exitCode) << "signal " << session->TermSignal();
  }
  if (stop.lastTextAt.row == 0) return;
  ExpectTerminalGivenBack(*session);
  ExpectCleanBelowCursor(*session);
  const std::string text = stop.lastText;
  EXPECT_EQ(session->Text(stop.lastTextAt, static_cast<int>(text.size())), text) << session->ScreenText();
}

INSTANTIATE_TEST_SUITE_P(, StopPaths, ::testing::ValuesIn(kStopCases), CaseName());

// Every signal whose default action ends the process, the real-time ones
// included: the terminal is given back first, then the process ends by it.
std::vector<int> EndingSignals() {
  std::vector<int> signals = {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,   SIGXCPU, SIGXFSZ,
                              SIGPWR,  SIGSYS,  SIGTRAP, SIGPOLL,   SIGSTKFLT, SIGTERM, SIGHUP,
                              SIGQUIT, SIGABRT, SIGSEGV, SIGBUS,    SIGFPE,    SIGILL};
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) signals.push_back(signal);
  return signals;
}

std::string SignalName(int signal) {
  if (signal >= SIGRTMIN) return "RTMIN" + std::to_string(signal - SIGRTMIN);
  return sigabbrev_np(signal);
}

class EndingSignal : public ::testing::TestWithParam<int> {
 protected:
  // Core files of the signals that dump one would land in the disk.
  void SetUp() override {
    const rlimit none{0, 0};
    ASSERT_EQ(setrlimit(RLIMIT_CORE, &none), 0);
  }
  ScratchDirectory disk;
};

TEST_P(EndingSignal, GivesTheTerminalBackThenEndsTheProcess) {
  const auto session = StartKirovex({.directory = disk.Path().string()});
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  session->Signal(GetParam());
  ASSERT_TRUE(WaitForStop(*session)) << "still running:\n" << session->ScreenText();
  EXPECT_EQ(session->TermSignal(), GetParam()) << "exit code " << session->ExitCode();
  ExpectTerminalGivenBack(*session);
  ExpectCleanBelowCursor(*session);
  EXPECT_EQ(session->Text({27, 4}, static_cast<int>(kMenuTitle.size())), kMenuTitle) << session->ScreenText();
}

INSTANTIATE_TEST_SUITE_P(, EndingSignal, ::testing::ValuesIn(EndingSignals()),
                         [](const auto& info) { return SignalName(info.param); });

}  // namespace

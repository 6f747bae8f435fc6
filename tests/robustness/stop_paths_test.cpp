// Every way the real program can end, from different screens: afterwards the
// terminal is as the user had it, what the program wrote last is still on
// the screen, and the exit status is the one of its stop rule.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "case_name.h"
#include "cases/stop_paths.h"
#include "robust_session.h"
#include "session/expected_screen.h"
#include "session/stop_path.h"
#include "system_texts.h"

namespace {

using ::PrintTo;

class StopPaths : public ::testing::TestWithParam<StopPathCase> {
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
  const StopPathCase& stop = GetParam();
  KirovexRun run{.directory = disk.Path().string()};
  PrepareStop(stop, disk, run);
  const auto session = stop.setting == StopSetting::kProgramThatCrashesOnKey
                           ? StartProgramAsKirovex(KIROVEX_CRASH_HOOK, run)
                           : StartKirovex(run);
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  ASSERT_EQ(KeyModesAfter(session->Output()), kOwnKeyModes);  // which the stop must turn off

  ASSERT_NO_FATAL_FAILURE(ReachAndStop(*session, stop));
  ExpectStopEnding(*session, stop);
  if (stop.lastTextAt.row == 0) return;
  ExpectTerminalGivenBack(*session);
  ExpectCleanBelowCursor(*session);
  EXPECT_EQ(session->Text(stop.lastTextAt, static_cast<int>(stop.lastText.size())), stop.lastText)
      << session->ScreenText();
}

INSTANTIATE_TEST_SUITE_P(, StopPaths, ::testing::ValuesIn(AllStopPaths()), CaseName());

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

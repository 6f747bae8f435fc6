// The signal notes and the writes that wait on them, linked alone: the waits
// act on what the handlers noted only through the acts registered with them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <csignal>
#include <cstring>

#include "platform/posix/noted_signals.h"
#include "platform/posix/write_all.h"

namespace {

int suspensions = 0;

constexpr int kBreakExit = 100;

[[noreturn]] void ExitWithSignal(int signal) { _exit(signal); }
void CountSuspension() { ++suspensions; }
[[noreturn]] void ExitForBreak() { _exit(kBreakExit); }

void RegisterTestActs() {
  OpenWakePipe();
  RegisterStopActs(
      {.suspendUntilContinued = CountSuspension, .endBySignal = ExitWithSignal, .breakStop = ExitForBreak});
}

void OnTerm(int signal) { NoteEndingSignal(signal); }

// A wait on a pipe that never becomes ready: only a note ends it.
bool WaitOnSilentPipe(int timeoutMs) {
  int silent[2];
  if (pipe(silent) != 0) return false;
  pollfd wait{silent[0], POLLIN, 0};
  const bool waited = WaitReady(&wait, 1, timeoutMs);
  close(silent[0]);
  close(silent[1]);
  return waited;
}

// In a child of its own: an ending signal, once noted, stays so.
TEST(SignalNotes, AWaitEndsByTheRegisteredActOnAnEndingSignal) {
  EXPECT_EXIT(
      {
        RegisterTestActs();
        struct sigaction action {};
        action.sa_handler = OnTerm;
        sigaction(SIGTERM, &action, nullptr);
        raise(SIGTERM);
        WaitOnSilentPipe(-1);
        _exit(0);
      },
      testing::ExitedWithCode(SIGTERM), "");
}

TEST(SignalNotes, ASuspendNoteIsActedOnOnceAndTheWaitGoesOn) {
  RegisterTestActs();
  suspensions = 0;
  NoteSuspendSignal();
  EXPECT_TRUE(WaitOnSilentPipe(-1));
  EXPECT_TRUE(WaitOnSilentPipe(10));
  EXPECT_EQ(suspensions, 1);
}

// A Ctrl-C held while printing lets the wait go on; the second stops it.
TEST(SignalNotes, ABreakWhilePrintingStopsOnlyAtTheSecond) {
  EXPECT_EXIT(
      {
        RegisterTestActs();
        HoldBreaksWhilePrinting(true);
        NoteBreakSignal();
        if (!WaitOnSilentPipe(10)) _exit(1);
        NoteBreakSignal();
        WaitOnSilentPipe(-1);
        _exit(0);
      },
      testing::ExitedWithCode(kBreakExit), "");
}

// A reader that takes nothing keeps a stop's write no longer than its deadline.
TEST(WriteAll, AWriteBeforeTheDeadlineGivesUpOnAFullPipe) {
  int full[2];
  ASSERT_EQ(pipe(full), 0);
  static char bytes[1 << 20];
  std::memset(bytes, 'x', sizeof bytes);
  const std::size_t written = WriteBefore(full[1], bytes, sizeof bytes, DeadlineIn(50));
  EXPECT_GT(written, 0u);
  EXPECT_LT(written, sizeof bytes);
  EXPECT_EQ(fcntl(full[1], F_GETFL) & O_NONBLOCK, 0);
  close(full[0]);
  close(full[1]);
}

}  // namespace

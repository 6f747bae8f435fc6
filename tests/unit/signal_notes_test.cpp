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

[[noreturn]] void ExitWithSignal(int signal) { _exit(signal); }
void CountSuspension() { ++suspensions; }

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
        OpenWakePipe();
        RegisterStopActs({.endBySignal = ExitWithSignal, .suspendUntilContinued = CountSuspension});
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
  OpenWakePipe();
  RegisterStopActs({.endBySignal = ExitWithSignal, .suspendUntilContinued = CountSuspension});
  suspensions = 0;
  NoteSuspendSignal();
  EXPECT_TRUE(WaitOnSilentPipe(-1));
  EXPECT_TRUE(WaitOnSilentPipe(10));
  EXPECT_EQ(suspensions, 1);
}

TEST(SignalNotes, ABreakWhilePrintingStopsOnlyAtTheSecond) {
  HoldBreaksWhilePrinting(true);
  NoteBreakSignal();
  EXPECT_FALSE(BreakStopsNow());
  NoteBreakSignal();
  EXPECT_TRUE(BreakStopsNow());
  HoldBreaksWhilePrinting(false);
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

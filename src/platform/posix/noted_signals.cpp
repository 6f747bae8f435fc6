/*
 * Turns signals into notes that the waits act on in the program's own flow. A handler sets a flag
 * and writes a byte to a non-blocking pipe; WaitReady polls that pipe beside the caller's
 * descriptors, empties it, then runs the registered acts. A repaint note only ends the wait and
 * stays set until TakeRepaintNote clears it.
 */
#include "platform/posix/noted_signals.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

namespace {

volatile sig_atomic_t breaksNoted = 0;
volatile sig_atomic_t repaintNoted = 0;
volatile sig_atomic_t suspendNoted = 0;
volatile sig_atomic_t endingNoted = 0;
bool breaksHeld = false;
int wakeRead = -1;
volatile int wakeWrite = -1;
StopActs stopActs{};

void Wake() {
  const char byte = 0;
  if (wakeWrite >= 0) [[maybe_unused]]
    auto ignored = write(wakeWrite, &byte, 1);
}

void DrainWake() {
  char drain[64];
  // The pipe is non-blocking, so the read that finds it empty fails and ends the loop.
  while (read(wakeRead, drain, sizeof drain) > 0) {
  }
}

}  // namespace

void OpenWakePipe() {
  int wake[2];
  if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) return;
  wakeRead = wake[0];
  wakeWrite = wake[1];
}

void NoteBreakSignal() {
  if (breaksNoted < 2) breaksNoted = breaksNoted + 1;
  Wake();
}

void NoteResizeSignal() {
  repaintNoted = 1;
  Wake();
}

void NoteResumeSignal() {
  repaintNoted = 1;
  Wake();
}

void NoteChildChange() { Wake(); }

void NoteSuspendSignal() {
  suspendNoted = 1;
  Wake();
}

// The first ending signal is the one the process ends by.
void NoteEndingSignal(int signal) {
  if (endingNoted == 0) endingNoted = signal;
  Wake();
}

int EndingSignalNoted() { return endingNoted; }

int BreaksNoted() { return breaksNoted; }

void HoldBreaksWhilePrinting(bool printing) { breaksHeld = printing; }

// While breaks are held, one Ctrl-C gives 1 >= 2, false; the second gives 2 >= 2 and stops.
bool BreakStopsNow() { return breaksNoted >= (breaksHeld ? 2 : 1); }

bool TakeRepaintNote() {
  if (repaintNoted == 0) return false;
  repaintNoted = 0;
  return true;
}

void RegisterStopActs(const StopActs& acts) { stopActs = acts; }

bool WaitReady(pollfd* waits, nfds_t count, int timeoutMs) {
  constexpr nfds_t kMostWaits = 4;  // the system's waits watch two at the most
  if (count > kMostWaits) count = kMostWaits;
  pollfd all[kMostWaits + 1];
  for (nfds_t i = 0; i < count; ++i) all[i] = waits[i];
  all[count] = {wakeRead, POLLIN, 0};
  // Drained before the notes are read: a signal after the drain wakes the next wait.
  const bool noted = endingNoted != 0 || suspendNoted != 0 || BreakStopsNow();
  // With an act already due the timeout is 0, so even a wait of -1 reaches it at once.
  const int ready = poll(all, count + 1, noted ? 0 : timeoutMs);
  // Taken before DrainWake, whose last read overwrites errno.
  const bool waited = ready >= 0 || errno == EINTR;
  DrainWake();
  if (suspendNoted != 0 && stopActs.suspendUntilContinued != nullptr) {
    // Cleared before the act, which calls WaitReady itself and would otherwise suspend again from
    // within.
    suspendNoted = 0;
    stopActs.suspendUntilContinued();
  }
  if (endingNoted != 0 && stopActs.endBySignal != nullptr) stopActs.endBySignal(endingNoted);
  if (BreakStopsNow() && stopActs.breakStop != nullptr) stopActs.breakStop();
  for (nfds_t i = 0; i < count; ++i) waits[i].revents = ready > 0 ? all[i].revents : 0;
  return waited;
}

#pragma once
// What the signal handlers record, and what the waits do with it. A handler
// only notes and wakes (the Note functions, async-signal-safe) and returns;
// every wait of the system watches the wake pipe and acts on the notes in the
// program's own flow, so that no handler ever waits and no wait ever keeps a
// signal from being acted on. The acts themselves belong to the layers above:
// start-up registers them, so that the notes depend on nothing of theirs.
#include <poll.h>

// The wake pipe; at the start, once 0-2 are sure to be open, so that it lives
// above them.
void OpenWakePipe();

void NoteBreakSignal();
void NoteResizeSignal();
void NoteResumeSignal();
void NoteSuspendSignal();
void NoteEndingSignal(int signal);

// The ending signal noted, 0 when none.
int EndingSignalNoted();

// Ctrl-C, typed or signalled, not yet acted on.
int BreaksNoted();
// A printing run hands its job over whole before a Ctrl-C is acted on; a
// second Ctrl-C ends at once.
void HoldBreaksWhilePrinting(bool printing);
bool BreakStopsNow();

// A resize or a resume since the last call: the screen is to be measured and
// painted again.
bool TakeRepaintNote();

// A child of the system ended or stopped: only wakes the waits.
void NoteChildChange();

// What a wait does with the terminal's stop (suspends until fg), with an
// ending signal (ends the process by it: never returns) and with a Ctrl-C
// that stops now (the break's stop: never returns), in that order, so that a
// signal that came while the system was stopped ends it before anything
// touches the terminal. Until they are registered, the notes stay noted and
// the waits return.
struct StopActs {
  void (*suspendUntilContinued)();
  void (*endBySignal)(int signal);
  void (*breakStop)();
};
void RegisterStopActs(const StopActs& acts);

// Waits until one of the descriptors is ready for its events, the timeout
// passes (milliseconds, -1 for none) or a signal is noted, then acts on what
// was noted through the registered acts. The revents are set; false when the
// wait itself failed.
bool WaitReady(pollfd* waits, nfds_t count, int timeoutMs = -1);

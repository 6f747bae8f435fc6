#pragma once
// What the signal handlers record, and what the waits do with it. A handler
// only notes and wakes (the Note functions, async-signal-safe) and returns;
// every wait of the system watches the wake pipe and acts on the notes in the
// program's own flow, so that no handler ever waits and no wait ever keeps a
// signal from being acted on.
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

// Waits until one of the descriptors is ready for its events, the timeout
// passes (milliseconds, -1 for none) or a signal is noted, then acts on what
// was noted: an ending signal ends the process by it, Ctrl-Z suspends it until
// fg. The revents are set; false when the wait itself failed.
bool WaitReady(pollfd* waits, nfds_t count, int timeoutMs = -1);

// The acts, for the waits and for the handlers of crashes.
[[noreturn]] void EndBySignal(int signal);
void SuspendUntilContinued();

// The terminal's part of a suspension: the user's modes back before the stop;
// after fg the system's again, and a repaint.
void SuspendTerminal();
void ResumeTerminal();

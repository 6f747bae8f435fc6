#include "platform/interrupt_vectors.h"

#include <unistd.h>
#include <csignal>
#include <cstdlib>

#include "platform/posix/interrupt_vectors.h"
#include "platform/posix/noted_signals.h"
#include "platform/posix/terminal.h"
#include "platform/printer_output.h"
#include "platform/seam/console_screen.h"
#include "platform/seam/terminal.h"

// Every disposition the system gives a signal is given here: each signal
// whose default action ends the process, the POSIX list and the real-time
// ones, the terminal's stop and continue, and the resize.

namespace {

constexpr int kNamedSignals[] = {
    SIGINT,    SIGQUIT, SIGTERM, SIGHUP,  SIGTSTP,   SIGCONT, SIGWINCH, SIGPIPE,
    SIGSEGV,   SIGBUS,  SIGFPE,  SIGILL,  SIGABRT,   SIGTRAP, SIGSYS,   SIGALRM,
    SIGUSR1,   SIGUSR2, SIGPOLL, SIGPROF, SIGVTALRM, SIGXCPU, SIGXFSZ,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

struct sigaction savedVectors[NSIG];
bool hooked[NSIG];
bool childRunning = false;

template <typename Each>
void ForEachHooked(Each each) {
  for (int signal = 1; signal < NSIG; ++signal)
    if (hooked[signal]) each(signal);
}

void Install(int signal, void (*handler)(int), int flags = 0) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal, &action, nullptr);
}

void ApplySavedVectors() {
  ForEachHooked([](int signal) { sigaction(signal, &savedVectors[signal], nullptr); });
}

// Stops the process by the terminal's stop as the disposition says, until
// fg; then the stop signal has its disposition of before again.
void StopUntilContinued(const struct sigaction& stop) {
  struct sigaction own {};
  sigaction(SIGTSTP, &stop, &own);
  sigset_t suspend;
  sigemptyset(&suspend);
  sigaddset(&suspend, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &suspend, nullptr);
  raise(SIGTSTP);  // stops here until fg
  sigaction(SIGTSTP, &own, nullptr);
}

// Also from the handlers of crashes: async-signal-safe.
[[noreturn]] void EndBySignal(int signal) {
  RestoreTerminal();
  HandOverPrinterOutput();
  Install(signal, SIG_DFL);
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, signal);
  sigprocmask(SIG_UNBLOCK, &ending, nullptr);
  raise(signal);
  _exit(128 + signal);  // not reached: every hooked ending signal ends by default
}

void SuspendUntilContinued() {
  SuspendTerminal();
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  StopUntilContinued(stop);
  ResumeTerminal();
}

void OnBreak(int) { NoteBreakSignal(); }
void OnResize(int) { NoteResizeSignal(); }
void OnContinue(int) { NoteResumeSignal(); }
void OnSuspend(int) { NoteSuspendSignal(); }
void OnEnding(int signal) { NoteEndingSignal(signal); }

// The program cannot go on after its own fault: the handler itself gives the
// terminal back. Faults that others send are handled the same.
void OnCrash(int signal) { EndBySignal(signal); }

void (*HandlerOf(int signal))(int) {
  switch (signal) {
    case SIGINT: return OnBreak;
    case SIGWINCH: return OnResize;
    case SIGTSTP: return OnSuspend;
    case SIGCONT: return OnContinue;
    case SIGPIPE: return SIG_IGN;  // a closed screen is a failed write, not a death
    case SIGSEGV:
    case SIGBUS:
    case SIGFPE:
    case SIGILL:
    case SIGABRT:
    case SIGTRAP:
    case SIGSYS: return OnCrash;
    default: return OnEnding;
  }
}

// Once the system exits, its stop has given everything back and nothing is
// left to act on: an ending signal noted meanwhile ends the process now, and
// one that comes later at once, so that the status tells of it and no exit
// work (a sanitizer's, say) outlives a terminal that has gone.
void EndAtOnceWhenExiting() {
  ForEachHooked([](int signal) {
    if (HandlerOf(signal) == OnEnding) Install(signal, SIG_DFL);
  });
  if (const int noted = EndingSignalNoted(); noted != 0) raise(noted);
}

}  // namespace

void SaveInterruptVectors() {
  for (int signal : kNamedSignals) hooked[signal] = true;
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) hooked[signal] = true;
  ForEachHooked([](int signal) { sigaction(signal, nullptr, &savedVectors[signal]); });
  std::atexit(EndAtOnceWhenExiting);
}

// Without SA_RESTART: a signal interrupts the wait it comes in, which then
// acts on it.
void HookInterrupts() {
  RegisterStopActs({.endBySignal = EndBySignal, .suspendUntilContinued = SuspendUntilContinued});
  ForEachHooked([](int signal) { Install(signal, HandlerOf(signal)); });
}

// The terminal's stop is ignored while a child runs: it would stop the system
// together with the child and then a second time when the child's stop is
// reported. StopAfterTheChild stops it once instead.
void SwapInterruptVectors() {
  if (!childRunning) {
    FlushConsole();
    HandOverTerminal();
    ApplySavedVectors();
    Install(SIGINT, SIG_IGN);
    Install(SIGQUIT, SIG_IGN);
    Install(SIGTSTP, SIG_IGN);
  } else {
    HookInterrupts();
    TakeBackTerminal();
  }
  childRunning = !childRunning;
}

void ApplySavedVectorsInChild(bool deafToKeyboard) {
  ApplySavedVectors();
  if (!deafToKeyboard) return;
  Install(SIGINT, SIG_IGN);
  Install(SIGQUIT, SIG_IGN);
}

// As it was set to stop before, so that the user's shell gets the terminal.
void StopAfterTheChild() {
  if (savedVectors[SIGTSTP].sa_handler != SIG_IGN) StopUntilContinued(savedVectors[SIGTSTP]);
}

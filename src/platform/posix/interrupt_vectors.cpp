#include "platform/interrupt_vectors.h"

#include <csignal>
#include <cstddef>

#include "platform/console_screen.h"
#include "platform/posix/child_signals.h"
#include "platform/posix/terminal_signals.h"
#include "platform/printer_output.h"
#include "platform/terminal.h"

// Every disposition the system gives a signal is given here, the terminal
// stop's (SIGTSTP) included.

namespace {

constexpr int kHookedSignals[] = {SIGINT,  SIGQUIT, SIGTERM, SIGHUP,  SIGTSTP, SIGCONT, SIGWINCH,
                                  SIGPIPE, SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,  SIGABRT};
constexpr std::size_t kCount = sizeof kHookedSignals / sizeof kHookedSignals[0];

struct sigaction savedVectors[kCount];
bool childRunning = false;

void Install(int signal, void (*handler)(int), int flags = SA_RESTART) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal, &action, nullptr);
}

void ApplySavedVectors() {
  for (std::size_t i = 0; i < kCount; ++i) sigaction(kHookedSignals[i], &savedVectors[i], nullptr);
}

const struct sigaction& SavedVector(int signal) {
  std::size_t i = 0;
  while (kHookedSignals[i] != signal) ++i;
  return savedVectors[i];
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

void EndBySignal(int signal) {
  RestoreTerminal();
  HandOverPrinterOutput();
  Install(signal, SIG_DFL, 0);
  raise(signal);  // delivered as the handler returns: the process ends by it
}

void OnBreak(int) { NoteBreakSignal(); }
void OnResize(int) { NoteResizeSignal(); }
void OnContinue(int) { ResumeTerminal(); }

void OnSuspend(int) {
  SuspendTerminal();
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  StopUntilContinued(stop);
  ResumeTerminal();
}

void (*HandlerOf(int signal))(int) {
  switch (signal) {
    case SIGINT:
      return OnBreak;
    case SIGWINCH:
      return OnResize;
    case SIGTSTP:
      return OnSuspend;
    case SIGCONT:
      return OnContinue;
    case SIGPIPE:
      return SIG_IGN;  // a closed screen is a failed write, not a death
    default:
      return EndBySignal;
  }
}

}  // namespace

void SaveInterruptVectors() {
  for (std::size_t i = 0; i < kCount; ++i) sigaction(kHookedSignals[i], nullptr, &savedVectors[i]);
}

void HookInterrupts() {
  for (int signal : kHookedSignals) Install(signal, HandlerOf(signal));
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
  const struct sigaction& before = SavedVector(SIGTSTP);
  if (before.sa_handler != SIG_IGN) StopUntilContinued(before);
}

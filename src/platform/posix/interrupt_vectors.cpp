#include "platform/interrupt_vectors.h"

#include <csignal>
#include <cstddef>

#include "platform/console.h"
#include "platform/printer_output.h"
#include "platform/terminal.h"
#include "platform/terminal_signals.h"

namespace {

constexpr int kHookedSignals[] = {SIGINT,  SIGQUIT, SIGTERM, SIGHUP,  SIGTSTP, SIGCONT, SIGWINCH,
                                  SIGPIPE, SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,  SIGABRT};
constexpr std::size_t kCount = sizeof kHookedSignals / sizeof kHookedSignals[0];

struct sigaction savedVectors[kCount];
bool childRunning = false;

void EndBySignal(int signal) {
  RestoreTerminal();
  HandOverPrinterOutput();
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  raise(signal);  // delivered as the handler returns: the process ends by it
}

void OnBreak(int) { NoteBreakSignal(); }
void OnResize(int) { NoteResizeSignal(); }
void OnContinue(int) { ResumeTerminal(); }

void OnSuspend(int) {
  SuspendTerminal();
  struct sigaction stop {}, own {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, &own);
  sigset_t suspend;
  sigemptyset(&suspend);
  sigaddset(&suspend, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &suspend, nullptr);
  raise(SIGTSTP);  // stops here until fg
  sigaction(SIGTSTP, &own, nullptr);
  ResumeTerminal();
}

void Install(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

void HookOne(int signal) {
  switch (signal) {
    case SIGINT:
      Install(signal, OnBreak);
      return;
    case SIGWINCH:
      Install(signal, OnResize);
      return;
    case SIGTSTP:
      Install(signal, OnSuspend);
      return;
    case SIGCONT:
      Install(signal, OnContinue);
      return;
    case SIGPIPE:
      Install(signal, SIG_IGN);  // a closed screen is a failed write, not a death
      return;
    default:
      Install(signal, EndBySignal);
  }
}

}  // namespace

void SaveInterruptVectors() {
  for (std::size_t i = 0; i < kCount; ++i) sigaction(kHookedSignals[i], nullptr, &savedVectors[i]);
}

void HookInterrupts() {
  for (int signal : kHookedSignals) HookOne(signal);
}

void SwapInterruptVectors() {
  if (!childRunning) {
    ShowConsole();
    HandOverTerminal();
    for (std::size_t i = 0; i < kCount; ++i) sigaction(kHookedSignals[i], &savedVectors[i], nullptr);
    Install(SIGINT, SIG_IGN);
    Install(SIGQUIT, SIG_IGN);
  } else {
    HookInterrupts();
    TakeBackTerminal();
  }
  childRunning = !childRunning;
}

void ApplySavedVectorsInChild() {
  for (std::size_t i = 0; i < kCount; ++i) sigaction(kHookedSignals[i], &savedVectors[i], nullptr);
}

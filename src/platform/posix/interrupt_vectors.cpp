#include "platform/interrupt_vectors.h"

#include <unistd.h>
#include <csignal>
#include <cstdlib>

#include "platform/posix/child_signals.h"
#include "platform/posix/interrupt_vectors.h"
#include "platform/posix/noted_signals.h"
#include "platform/posix/scratch_folder.h"
#include "platform/posix/terminal.h"
#include "platform/printer_output.h"
#include "platform/program_stop.h"
#include "platform/seam/console_screen.h"
#include "platform/seam/terminal.h"

// Every disposition the system gives a signal is given here: each signal
// whose default action ends the process, the POSIX list and the real-time
// ones, the terminal's stops and continue, and the resize.

namespace {

constexpr int kNamedSignals[] = {
    SIGINT,    SIGQUIT, SIGTERM, SIGHUP,  SIGTSTP,   SIGTTIN, SIGTTOU, SIGCONT, SIGWINCH,
    SIGPIPE,   SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,    SIGABRT, SIGTRAP, SIGSYS,  SIGALRM,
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

void InstallInformed(int signal, void (*handler)(int, siginfo_t*, void*), int flags = 0) {
  struct sigaction action {};
  action.sa_sigaction = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO | flags;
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

bool IsCrash(int signal) {
  switch (signal) {
    case SIGSEGV:
    case SIGBUS:
    case SIGFPE:
    case SIGILL:
    case SIGABRT:
    case SIGTRAP:
    case SIGSYS: return true;
    default: return false;
  }
}

// Also from the handlers of crashes: async-signal-safe. A program running
// ends first (by SIGTERM after a fault of the system's own), so that the
// terminal is given back once nobody else uses it.
[[noreturn]] void EndBySignal(int signal) {
  EndRunningProgram(IsCrash(signal) ? SIGTERM : signal);
  RemoveScratchFolderLeft();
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

// Sent to the background meanwhile (bg), the system leaves the terminal to
// the shell and waits, touching nothing, until fg brings it back; an ending
// signal or a Ctrl-C meanwhile ends it there (the waits act on them).
void SuspendUntilContinued() {
  SuspendTerminal();
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  StopUntilContinued(stop);
  while (!TerminalInForeground()) WaitReady(nullptr, 0);
  ResumeTerminal();
}

void OnBreak(int) { NoteBreakSignal(); }
void OnResize(int) { NoteResizeSignal(); }
void OnContinue(int) { NoteResumeSignal(); }
void OnSuspend(int) { NoteSuspendSignal(); }
void OnEnding(int signal) { NoteEndingSignal(signal); }

// While the system owns the terminal Ctrl-\ is a key: a SIGQUIT from the
// terminal driver is one made of a Ctrl-\ typed before the terminal was
// taken (a program's start or end), and is the program's, not the system's.
// kill -QUIT still ends it.
void OnQuit(int signal, siginfo_t* info, void*) {
  if (info->si_code != SI_KERNEL) NoteEndingSignal(signal);
}

// The terminal's own stops, sent by its driver to a process of the
// background that touches it, stop the process as they would by default;
// the call is made again after the continue (SA_RESTART). Sent from outside
// they are a Ctrl-Z.
void OnJobControlStop(int, siginfo_t* info, void*) {
  if (info->si_code == SI_KERNEL)
    raise(SIGSTOP);
  else
    NoteSuspendSignal();
}

// The program cannot go on after its own fault: the handler itself gives the
// terminal back. Faults that others send are handled the same.
void OnCrash(int signal) { EndBySignal(signal); }

// A signal whose act is the system's choice (an end, a break, a stop), not
// the resize, the continue or a fault of its own, stays ignored where the
// start found it ignored, as shells keep it for nohup.
bool KeptIgnored(int signal) {
  const struct sigaction& found = savedVectors[signal];
  const bool ignored = (found.sa_flags & SA_SIGINFO) == 0 && found.sa_handler == SIG_IGN;
  return ignored && !IsCrash(signal) && signal != SIGWINCH && signal != SIGCONT;
}

// Ends the system, or ends it once a program that runs has ended.
bool EndsTheSystem(int signal) {
  return !KeptIgnored(signal) && signal != SIGINT && signal != SIGTSTP && signal != SIGTTIN &&
         signal != SIGTTOU && signal != SIGCONT && signal != SIGWINCH && signal != SIGPIPE;
}

// Without SA_RESTART, but for the terminal's stops: a signal interrupts the
// wait it comes in, which then acts on it.
void Hook(int signal) {
  if (KeptIgnored(signal)) return;
  switch (signal) {
    case SIGINT: return Install(signal, OnBreak);
    case SIGQUIT: return InstallInformed(signal, OnQuit);
    case SIGWINCH: return Install(signal, OnResize);
    case SIGTSTP: return Install(signal, OnSuspend);
    case SIGTTIN:
    case SIGTTOU: return InstallInformed(signal, OnJobControlStop, SA_RESTART);
    case SIGCONT: return Install(signal, OnContinue);
    case SIGPIPE: return Install(signal, SIG_IGN);  // a closed screen is a failed write, not a death
    default: return Install(signal, IsCrash(signal) ? OnCrash : OnEnding);
  }
}

// Once the system exits, its stop has given everything back and nothing is
// left to act on: an ending signal noted meanwhile ends the process now, and
// one that comes later at once, so that the status tells of it and no exit
// work (a sanitizer's, say) outlives a terminal that has gone.
void EndAtOnceWhenExiting() {
  ForEachHooked([](int signal) {
    if (EndsTheSystem(signal) && !IsCrash(signal)) Install(signal, SIG_DFL);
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

void HookInterrupts() {
  RegisterStopActs(
      {.suspendUntilContinued = SuspendUntilContinued, .endBySignal = EndBySignal, .breakStop = BreakStop});
  ForEachHooked(Hook);
}

// The keyboard's signals are ignored before the terminal is cooked and until
// it is raw again, so that no Ctrl-C or Ctrl-\ of a start or an end is the
// system's death. While the child runs the terminal's stop is ignored too: it
// would stop the system together with the child and then a second time when
// the child's stop is reported; StopAfterTheChild stops it once instead. An
// ending signal meanwhile ends the child with the system.
void SwapInterruptVectors() {
  if (!childRunning) {
    FlushConsole();
    for (const int signal : {SIGINT, SIGQUIT, SIGTSTP}) Install(signal, SIG_IGN);
    HandOverTerminal();
    ForEachHooked([](int signal) {
      if (!EndsTheSystem(signal) && signal != SIGINT && signal != SIGTSTP)
        sigaction(signal, &savedVectors[signal], nullptr);
    });
  } else {
    TakeBackTerminal();
    HookInterrupts();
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

#include "platform/interrupt_vectors.h"

#include <atomic>

#include "platform/seam/console_screen.h"
#include "platform/seam/terminal.h"
#include "platform/windows/child_event_grace.h"
#include "platform/windows/terminal_signals.h"
#include "platform/windows/windows_api.h"

namespace {

// Read by the control handler's thread.
volatile LONG childRunning = 0;
std::atomic<ULONGLONG> childEndedAt{0};  // GetTickCount64 then; 0 before the first child

// Ctrl-C and Ctrl-Break are Ctrl-Break, noted for the main thread, which acts
// on it; while a child runs they are the child's alone. The handler never
// waits on anything. Closing the console takes the console away with the
// process, as the default handler then does: nothing to give back.
BOOL WINAPI OnControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      if (!EventIsTheChilds(childRunning != 0, childEndedAt.load(), GetTickCount64())) NoteBreakSignal();
      return TRUE;
    default: NoteConsoleClosing(); return FALSE;
  }
}

// A crash of the system itself leaves the console as it was found.
LONG WINAPI OnCrash(EXCEPTION_POINTERS*) {
  RestoreTerminal();
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

// Control handlers belong to a process: a child starts with none of the
// system's, so there is nothing of the caller's to keep for it.
void SaveInterruptVectors() {}

void HookInterrupts() {
  SetConsoleCtrlHandler(OnControl, TRUE);
  SetUnhandledExceptionFilter(OnCrash);
}

void SwapInterruptVectors() {
  if (!childRunning) {
    FlushConsole();
    HandOverTerminal();
    childRunning = 1;
  } else {
    childEndedAt.store(GetTickCount64());
    childRunning = 0;
    TakeBackTerminal();
  }
}

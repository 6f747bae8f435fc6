#include "platform/interrupt_vectors.h"

#include "platform/console_screen.h"
#include "platform/terminal.h"
#include "platform/windows/terminal_signals.h"
#include "platform/windows/windows_api.h"

namespace {

// Read by the control handler's thread.
volatile LONG childRunning = 0;

// Ctrl-C and Ctrl-Break are Ctrl-Break; while a child runs they are the
// child's alone. Closing the console ends the system with the console given
// back, as the default handler then does.
BOOL WINAPI OnControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      if (!childRunning) NoteBreakSignal();
      return TRUE;
    default:
      RestoreTerminal();
      return FALSE;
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
    childRunning = 0;
    TakeBackTerminal();
  }
}

#pragma once
// The one way the system starts a child program and waits for it: programs,
// the print spooler and the system's own helpers alike. Every signal stays blocked from before the
// fork until the child has the dispositions of before the start, so that no
// handler of the system ever runs in a child.
#include <sys/types.h>

struct ChildStart {
  const char* file;        // a path, or with searchPath a name looked up in PATH
  char* const* arguments;  // the child's argv, ending with a null pointer
  bool searchPath = false;
  int input = -1;                      // the child's standard input when set
  bool quiet = false;                  // standard output and error to /dev/null
  int errors = -1;                     // the child's standard error when set, quiet or not
  int output = -1;                     // the child's standard output when set, quiet or not
  bool deafToKeyboard = false;         // Ctrl-C and Ctrl-\ ignored by the child
  bool deafToHangUp = false;           // the terminal's hang-up (SIGHUP) ignored by the child
  bool endsWithSystem = false;         // killed when the system dies, however it dies
  char* const* environment = nullptr;  // the child's, when set; the system's otherwise
  // In place of the exec, a helper of the system's own: the child runs it on
  // file and exits with its result. Async-signal-safe calls only.
  int (*helper)(const char* file) = nullptr;
};

// The child's pid; -1 when the pipe, the fork or the exec failed, with the
// errno of the failure in error (an exec failure is reported by the child
// through a pipe that a successful exec closes, and the child is reaped).
pid_t StartChild(const ChildStart& start, int& error);

// Waits until the child ends; false when it cannot be waited for. With
// followStops, a child stopped by the terminal's stop stops the system as the
// user's disposition says, and the child goes on once the system does.
bool WaitForChild(pid_t child, bool followStops, int& status);

#pragma once

// Starting child programs by fork and exec, with no shell in between.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

struct ChildLaunch {
  std::vector<std::string> argv;  // argv[0] is looked up in PATH
  // The test's environment is inherited, then setEnvironment adds or overrides, then
  // unsetEnvironment removes.
  std::vector<std::pair<std::string, std::string>> setEnvironment{};
  std::vector<std::string> unsetEnvironment{};
  int stdinFd = -1;   // each of these becomes the child's descriptor 0, 1 or 2;
  int stdoutFd = -1;  // -1 leaves the test's own one in place
  int stderrFd = -1;
  // The child gets SIGTERM when the thread that started it ends, so that a test that dies
  // leaves no server running.
  bool endWithParentThread = false;
};

// Returns the child's pid once it has been exec'd. Every other descriptor of the test is closed
// in the child. Throws std::system_error when the fork, the set-up or the exec fails.
pid_t LaunchChild(const ChildLaunch& launch);

// How a reaped child ended.
struct ChildEnd {
  int exitCode = -1;  // -1 when it was ended by a signal
  int signal = 0;     // 0 when it exited
};
ChildEnd DecodeWaitStatus(int waitStatus);

// Ends a process by its pid: SIGTERM, then SIGKILL if it has not ended within the grace time.
// A child of the test is reaped and its end told; another process (a server that left the
// test, reaped by its own parent) is waited for until it no longer runs, and its end is not
// known. Nothing for a pid of 0 or below.
ChildEnd EndChild(pid_t pid, std::chrono::milliseconds grace = std::chrono::seconds(10));

// Ends the child and every process below it, which may have left its process group and its
// session (as a terminal's shell does), each as EndChild ends it.
void EndProcessTree(pid_t pid, std::chrono::milliseconds grace = std::chrono::seconds(10));

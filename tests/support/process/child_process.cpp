#include "process/child_process.h"
#include "process/process_facts.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <system_error>
#include <thread>

extern char** environ;

namespace {

// A name in both lists ends up unset. A name that is only set loses its inherited entry first, so
// it does not appear twice.
std::vector<std::string> ChildEnvironment(const ChildLaunch& launch) {
  const std::set<std::string> unset(launch.unsetEnvironment.begin(), launch.unsetEnvironment.end());
  std::set<std::string> dropped = unset;
  for (const auto& [name, value] : launch.setEnvironment) dropped.insert(name);
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string text = *entry;
    if (dropped.count(text.substr(0, text.find('='))) == 0) entries.push_back(text);
  }
  for (const auto& [name, value] : launch.setEnvironment) {
    if (unset.count(name) == 0) entries.push_back(name + "=" + value);
  }
  return entries;
}

// The pointers borrow the strings' own storage, so the vector must stay alive and unchanged until
// the exec.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (auto& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Tells the parent why the child could not become the program.
[[noreturn]] void ReportFailure(int errorPipe) {
  int error = errno;
  (void)!write(errorPipe, &error, sizeof error);
  _exit(127);
}

// Runs in the child between fork and exec: async-signal-safe calls only.
[[noreturn]] void BecomeChild(const ChildLaunch& launch, pid_t parent, int errorPipe, char** argv,
                              char** envp) {
  auto fail = [errorPipe]() { ReportFailure(errorPipe); };
  if (launch.endWithParentThread) {
    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0) fail();
    if (getppid() != parent) _exit(127);  // the parent died before the request took hold
  }
  // Blocked and ignored signals outlive an exec, so the program would otherwise start with
  // whatever the test process had set.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  signal(SIGPIPE, SIG_DFL);

  // Lift the sources above 2 first, so that a source that is itself 0, 1 or 2 is not overwritten.
  const int sources[3] = {launch.stdinFd, launch.stdoutFd, launch.stderrFd};
  int lifted[3] = {-1, -1, -1};
  for (int target = 0; target < 3; ++target) {
    if (sources[target] >= 0 && (lifted[target] = fcntl(sources[target], F_DUPFD, 3)) < 0) fail();
  }
  // With stdoutFd 2 and stderrFd 1 the copies may sit at 5 and 6; dup2 from 5 to 1 and from 6 to 2
  // then swaps the two streams.
  for (int target = 0; target < 3; ++target) {
    if (lifted[target] >= 0 && dup2(lifted[target], target) < 0) fail();
  }
  // The two ranges leave out the error pipe, which must stay open until the exec: with errorPipe 5
  // they close 3 to 4 and 6 upwards. With errorPipe 3 the first range would be 3 to 2, which the
  // call rejects.
  if (errorPipe > 3 && close_range(3, errorPipe - 1, 0) != 0) fail();
  if (close_range(errorPipe + 1, ~0U, 0) != 0) fail();
  execvpe(argv[0], argv, envp);
  ReportFailure(errorPipe);
}

}  // namespace

pid_t LaunchChild(const ChildLaunch& launch) {
  // Built before the fork, because allocating memory in the child could hang on a heap lock that
  // another thread held at that moment.
  std::vector<std::string> argvStrings = launch.argv;
  std::vector<std::string> envStrings = ChildEnvironment(launch);
  std::vector<char*> argv = Pointers(argvStrings);
  std::vector<char*> envp = Pointers(envStrings);

  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
    throw std::system_error(errno, std::generic_category(), "pipe");
  }
  // Above 2, so that the child's dup2 onto 0, 1 and 2 cannot close it.
  int errorRead = fcntl(pipeEnds[0], F_DUPFD_CLOEXEC, 3);
  int errorWrite = fcntl(pipeEnds[1], F_DUPFD_CLOEXEC, 3);
  // Saved now, as the close calls may change errno.
  int dupError = errno;
  close(pipeEnds[0]);
  close(pipeEnds[1]);
  if (errorRead < 0 || errorWrite < 0) {
    if (errorRead >= 0) close(errorRead);
    if (errorWrite >= 0) close(errorWrite);
    throw std::system_error(dupError, std::generic_category(), "fcntl");
  }

  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid == 0) BecomeChild(launch, parent, errorWrite, argv.data(), envp.data());
  int forkError = errno;
  // While the parent held this end open, the read below would not see the end of the pipe after a
  // successful exec.
  close(errorWrite);
  if (pid < 0) {
    close(errorRead);
    throw std::system_error(forkError, std::generic_category(), "fork");
  }

  int childError = 0;
  ssize_t got;
  do {
    got = read(errorRead, &childError, sizeof childError);
  } while (got < 0 && errno == EINTR);
  close(errorRead);
  if (got == 0) return pid;  // the exec closed the pipe
  int status;
  // Reaps the failed child, so that it does not stay behind as a zombie.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  throw std::system_error(got == sizeof childError ? childError : EIO, std::generic_category(),
                          "starting " + launch.argv.at(0));
}

ChildEnd DecodeWaitStatus(int waitStatus) {
  // An exit with code 3 gives {3, 0}; an end by SIGKILL gives {-1, 9}.
  if (WIFEXITED(waitStatus)) return {WEXITSTATUS(waitStatus), 0};
  return {-1, WTERMSIG(waitStatus)};
}

namespace {

// Neither gone nor a zombie that only waits for its parent.
bool Running(pid_t pid) {
  const char state = ProcessState(pid);
  return state != '?' && state != 'Z';
}

}  // namespace

ChildEnd EndChild(pid_t pid, std::chrono::milliseconds grace) {
  // kill and waitpid take 0 and negative values to mean groups of processes.
  if (pid <= 0) return {};
  kill(pid, SIGTERM);
  const auto until = std::chrono::steady_clock::now() + grace;
  bool killed = false;
  for (;;) {
    int status;
    // Polls during the grace period, but blocks after SIGKILL, which cannot be ignored.
    const pid_t done = waitpid(pid, &status, killed ? 0 : WNOHANG);
    if (done == pid) return DecodeWaitStatus(status);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0 && errno != ECHILD) throw std::system_error(errno, std::generic_category(), "waitpid");
    // Not the test's child (a server that left it, reaped by its own parent): ended once it no
    // longer runs.
    if (done < 0 && !Running(pid)) return {};
    if (!killed && std::chrono::steady_clock::now() >= until) {
      std::cerr << "pid " << pid << " ignored SIGTERM; killing it\n";
      kill(pid, SIGKILL);
      killed = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void EndProcessTree(pid_t pid, std::chrono::milliseconds grace) {
  if (pid <= 0) return;
  // Read while they are still below it: once it ends they belong to another parent.
  std::vector<pid_t> tree{pid};
  // Goes by index because push_back may move the vector's storage. Appended children are visited
  // in turn, so grandchildren are found too.
  for (std::size_t next = 0; next < tree.size(); ++next) {
    for (pid_t child : ChildrenOf(tree[next])) tree.push_back(child);
  }
  // Each process gets the full grace in turn, so three stubborn ones can take three times as long.
  for (pid_t process : tree) EndChild(process, grace);
}

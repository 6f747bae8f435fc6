#include "terminal/pty_child.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

extern char** environ;

namespace {

[[noreturn]] void ThrowErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// A test process may run with 0, 1 or 2 closed; a descriptor of ours there would be clobbered
// when the child puts the pty on its standard streams.
UniqueFd AboveStdio(int fd, const char* what) {
  if (fd < 0) ThrowErrno(what);
  UniqueFd owned(fd);
  if (fd > 2) return owned;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (moved < 0) ThrowErrno(what);
  return UniqueFd(moved);
}

std::pair<UniqueFd, UniqueFd> Pipe(const char* what) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) ThrowErrno(what);
  UniqueFd read(ends[0]);
  UniqueFd write(ends[1]);
  return {AboveStdio(read.Release(), what), AboveStdio(write.Release(), what)};
}

void SetNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) ThrowErrno("fcntl O_NONBLOCK");
}

std::vector<std::string> Environment(const SessionOptions& options) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) entries.emplace_back(*entry);
  const auto remove = [&entries](const std::string& name) {
    std::erase_if(entries, [&name](const std::string& entry) {
      return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
             entry[name.size()] == '=';
    });
  };
  for (const auto& [name, value] : options.setEnvironment) {
    remove(name);
    entries.push_back(name + "=" + value);
  }
  for (const std::string& name : options.unsetEnvironment) remove(name);
  return entries;
}

std::vector<char*> NullTerminated(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// What the child reports through the status pipe when a step before or at exec fails.
enum class ChildStep : int {
  kSetsid,
  kControllingTerminal,
  kStreams,
  kWorkingDirectory,
  kCloseFds,
  kExec,
};

struct ChildFailure {
  ChildStep step;
  int error;
};

const char* StepName(ChildStep step) {
  switch (step) {
    case ChildStep::kSetsid: return "setsid";
    case ChildStep::kControllingTerminal: return "TIOCSCTTY";
    case ChildStep::kStreams: return "dup2";
    case ChildStep::kWorkingDirectory: return "chdir";
    case ChildStep::kCloseFds: return "close_range";
    case ChildStep::kExec: return "exec";
  }
  return "child set-up";
}

struct ChildPlan {
  const char* program;
  char** argv;
  char** envp;
  const char* workingDirectory;  // null: inherit
  int slave;
  int stdinSource;
  int status;
};

// Runs between fork and exec: async-signal-safe calls only, nothing that allocates.
[[noreturn]] void RunChild(const ChildPlan& plan) {
  const auto fail = [&plan](ChildStep step) {
    const ChildFailure failure{step, errno};
    [[maybe_unused]] const ssize_t written = write(plan.status, &failure, sizeof failure);
    _exit(127);
  };
  if (setsid() < 0) fail(ChildStep::kSetsid);
  if (ioctl(plan.slave, TIOCSCTTY, 0) != 0) fail(ChildStep::kControllingTerminal);
  if (dup2(plan.stdinSource, 0) < 0 || dup2(plan.slave, 1) < 0 || dup2(plan.slave, 2) < 0)
    fail(ChildStep::kStreams);
  if (plan.workingDirectory != nullptr && chdir(plan.workingDirectory) != 0)
    fail(ChildStep::kWorkingDirectory);
  // Descriptors the test process leaked without close-on-exec must not reach the program.
  if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) fail(ChildStep::kCloseFds);
  // The program starts as from a login shell: default dispositions, nothing blocked. sigaction
  // refuses SIGKILL, SIGSTOP and the C library's own signals, which need no reset.
  struct sigaction defaults {};
  defaults.sa_handler = SIG_DFL;
  sigemptyset(&defaults.sa_mask);
  for (int signal = 1; signal < NSIG; ++signal) sigaction(signal, &defaults, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execve(plan.program, plan.argv, plan.envp);
  fail(ChildStep::kExec);
  _exit(127);
}

}  // namespace

PtyChild StartOnPty(const SessionOptions& options) {
  PtyChild child;
  child.master = AboveStdio(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC), "posix_openpt");
  if (grantpt(child.master.Get()) != 0) ThrowErrno("grantpt");
  if (unlockpt(child.master.Get()) != 0) ThrowErrno("unlockpt");
  char slaveName[128];
  if (const int error = ptsname_r(child.master.Get(), slaveName, sizeof slaveName); error != 0)
    throw std::system_error(error, std::generic_category(), "ptsname_r");
  // Held until the exec, so the master never sees the slave closed before the program has it.
  const UniqueFd slave = AboveStdio(open(slaveName, O_RDWR | O_NOCTTY | O_CLOEXEC), slaveName);

  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  if (ioctl(slave.Get(), TIOCSWINSZ, &size) != 0) ThrowErrno("TIOCSWINSZ");
  if (tcgetattr(slave.Get(), &child.modesBefore) != 0) ThrowErrno("tcgetattr");

  UniqueFd stdinSource;
  if (!options.stdinIsPty) std::tie(stdinSource, child.stdinPipe) = Pipe("pipe for stdin");

  std::vector<std::string> arguments{options.program};
  arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
  std::vector<std::string> environment = Environment(options);
  std::vector<char*> argv = NullTerminated(arguments);
  std::vector<char*> envp = NullTerminated(environment);
  auto [statusRead, statusWrite] = Pipe("status pipe");

  const ChildPlan plan{
      options.program.c_str(),
      argv.data(),
      envp.data(),
      options.workingDirectory.empty() ? nullptr : options.workingDirectory.c_str(),
      slave.Get(),
      stdinSource ? stdinSource.Get() : slave.Get(),
      statusWrite.Get(),
  };
  child.pid = fork();
  if (child.pid < 0) ThrowErrno("fork");
  if (child.pid == 0) RunChild(plan);
  statusWrite.Reset();

  // End of file on the status pipe: its close-on-exec end went away in a successful exec.
  ChildFailure failure{};
  ssize_t got;
  do got = read(statusRead.Get(), &failure, sizeof failure);
  while (got < 0 && errno == EINTR);
  if (got != 0) {
    const int readError = errno;
    int status;
    while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (got < 0) throw std::system_error(readError, std::generic_category(), "status pipe");
    throw std::system_error(failure.error, std::generic_category(),
                            std::string(StepName(failure.step)) + " " + options.program);
  }

  SetNonBlocking(child.master.Get());
  if (child.stdinPipe) SetNonBlocking(child.stdinPipe.Get());
  return child;
}

/*
 * Runs a child with a pipe on each standard stream and serves all three from one poll loop, so
 * that a full pipe in one direction cannot stall the others. RunProcess launches, drops the
 * child's ends, feeds and collects until its own ends are closed, and then reaps. One deadline
 * spans both phases; passing it means SIGKILL, a blocking waitpid and an exception.
 */
#include "process/run_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <stdexcept>
#include <system_error>

namespace {

[[noreturn]] void ThrowErrno(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// Sole owner of a descriptor: a move leaves -1 behind, so that it is closed only once.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { Close(); }
  int Get() const { return fd_; }
  bool Open() const { return fd_ >= 0; }
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

struct Pipe {
  Fd read, write;
};

Pipe MakePipe() {
  int ends[2];
  // Close-on-exec keeps these ends out of the program; the duplicates made onto 0, 1 and 2 do not
  // carry the flag.
  if (pipe2(ends, O_CLOEXEC) != 0) ThrowErrno("pipe");
  return {Fd(ends[0]), Fd(ends[1])};
}

// Writing to a program that stopped reading must fail with EPIPE, not kill the test.
class SigpipeBlocked {
 public:
  SigpipeBlocked() {
    sigset_t pipeOnly;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous_);
  }
  ~SigpipeBlocked() {
    // A write that failed with EPIPE left a SIGPIPE pending. It is taken here without waiting,
    // because restoring the old mask first could deliver it and end the test.
    if (raised_) {
      sigset_t pipeOnly;
      sigemptyset(&pipeOnly);
      sigaddset(&pipeOnly, SIGPIPE);
      timespec now{0, 0};
      sigtimedwait(&pipeOnly, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  void Raised() { raised_ = true; }

 private:
  sigset_t previous_;
  bool raised_ = false;
};

// Returns false at end of file.
bool ReadSome(Fd& fd, std::string& into) {
  char buffer[65536];
  ssize_t got = read(fd.Get(), buffer, sizeof buffer);
  if (got < 0) {
    // Neither case is the end of the stream, so the caller keeps it open and polls again.
    if (errno == EINTR || errno == EAGAIN) return true;
    ThrowErrno("read");
  }
  into.append(buffer, static_cast<size_t>(got));
  return got > 0;
}

int MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
  auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  // Clamped at 0, since poll takes a negative timeout as no limit at all.
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

}  // namespace

ProcessResult RunProcess(const ProcessRun& run, std::chrono::milliseconds deadline) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  Pipe in = MakePipe(), out = MakePipe(), err = MakePipe();
  // A blocking write of a large input could hang here while the child, itself blocked on output,
  // waits to be read.
  if (fcntl(in.write.Get(), F_SETFL, O_NONBLOCK) != 0) ThrowErrno("fcntl");

  ChildLaunch launch;
  launch.argv = run.argv;
  launch.setEnvironment = run.setEnvironment;
  launch.unsetEnvironment = run.unsetEnvironment;
  launch.stdinFd = in.read.Get();
  launch.stdoutFd = out.write.Get();
  launch.stderrFd = err.write.Get();
  const pid_t pid = LaunchChild(launch);
  // While the test held a write end of out or err, reading it would never reach end of file.
  in.read.Close();
  out.write.Close();
  err.write.Close();

  ProcessResult result;
  SigpipeBlocked sigpipeBlocked;
  size_t written = 0;
  if (run.input.empty()) in.write.Close();
  bool timedOut = false;
  while (in.write.Open() || out.read.Open() || err.read.Open()) {
    // A closed Fd gives -1, which poll skips with revents 0, so finished streams drop out of the
    // loop.
    pollfd fds[3] = {{in.write.Get(), POLLOUT, 0}, {out.read.Get(), POLLIN, 0}, {err.read.Get(), POLLIN, 0}};
    int ready = poll(fds, 3, MillisecondsLeft(until));
    if (ready < 0) {
      if (errno == EINTR) continue;
      ThrowErrno("poll");
    }
    if (ready == 0) {
      timedOut = true;
      break;
    }
    if (fds[0].revents != 0) {
      // The pipe may take only part: of 100000 bytes, 65536 may go first, and the next write
      // starts at that offset with 34464 left.
      ssize_t put = write(in.write.Get(), run.input.data() + written, run.input.size() - written);
      if (put > 0) written += static_cast<size_t>(put);
      if (put < 0 && errno == EPIPE) sigpipeBlocked.Raised();
      if (put < 0 && errno != EAGAIN && errno != EINTR) in.write.Close();  // it stopped reading
      if (written == run.input.size()) in.write.Close();
    }
    if (fds[1].revents != 0 && !ReadSome(out.read, result.out)) out.read.Close();
    if (fds[2].revents != 0 && !ReadSome(err.read, result.err)) err.read.Close();
  }

  int status = 0;
  if (timedOut) kill(pid, SIGKILL);
  for (;;) {
    // A child can close its output and still run, so it is polled until the deadline; after
    // SIGKILL the wait may block.
    pid_t done = waitpid(pid, &status, timedOut ? 0 : WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) ThrowErrno("waitpid");
    if (done == 0 && MillisecondsLeft(until) == 0) {
      timedOut = true;
      kill(pid, SIGKILL);
    } else if (done == 0) {
      usleep(2000);
    }
  }
  if (timedOut) {
    throw std::runtime_error(run.argv.at(0) + " did not end within " + std::to_string(deadline.count()) +
                             " ms; its stderr: " + result.err);
  }
  result.end = DecodeWaitStatus(status);
  return result;
}

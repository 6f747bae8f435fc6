/*
 * Keeps one server process from its launch to its reaping. end_ is the state the methods share:
 * Ended fills it when a non-blocking waitpid reaps the process, and Stop fills it through EndChild
 * when the process still runs. Once end_ is set, no method waits for or signals the pid again,
 * since the kernel may reuse the number.
 */
#include "process/daemon_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <system_error>

DaemonProcess::DaemonProcess(const std::vector<std::string>& argv, const std::string& logPath,
                             const std::vector<std::pair<std::string, std::string>>& environment)
    : name_(argv.at(0)) {
  int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (devNull < 0) throw std::system_error(errno, std::generic_category(), "/dev/null");
  int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (log < 0) {
    int error = errno;
    close(devNull);
    throw std::system_error(error, std::generic_category(), logPath);
  }
  ChildLaunch launch;
  launch.argv = argv;
  launch.setEnvironment = environment;
  launch.stdinFd = devNull;
  launch.stdoutFd = log;
  launch.stderrFd = log;
  launch.endWithParentThread = true;
  try {
    pid_ = LaunchChild(launch);
  } catch (...) {
    close(devNull);
    close(log);
    throw;
  }
  // LaunchChild returns after the exec, when the child has its own copies as 0, 1 and 2.
  close(devNull);
  close(log);
}

DaemonProcess::~DaemonProcess() {
  try {
    // Asked before Stop, which sets end_ too and would hide that the server ended unasked.
    if (!end_ && Ended()) {
      std::cerr << name_ << " (pid " << pid_ << ") had ended by itself\n";
    }
    Stop();
  } catch (const std::exception& error) {
    std::cerr << "could not end " << name_ << " (pid " << pid_ << "): " << error.what() << '\n';
  }
}

std::optional<ChildEnd> DaemonProcess::Ended() {
  if (end_) return end_;
  int status;
  pid_t done;
  do {
    done = waitpid(pid_, &status, WNOHANG);
  } while (done < 0 && errno == EINTR);
  if (done < 0) throw std::system_error(errno, std::generic_category(), "waitpid " + name_);
  // waitpid gives 0 while the process runs, and end_ then stays empty.
  if (done == pid_) end_ = DecodeWaitStatus(status);
  return end_;
}

ChildEnd DaemonProcess::Stop(std::chrono::milliseconds grace) {
  if (!Ended()) end_ = EndChild(pid_, grace);
  return *end_;
}

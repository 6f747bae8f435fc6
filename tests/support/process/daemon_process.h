#pragma once

// A server program that a test starts and ends by its pid.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "process/child_process.h"

class DaemonProcess {
 public:
  // Starts argv with its standard input from /dev/null and its output appended to logPath, in the
  // test's environment with the settings given added. It gets SIGTERM should the thread that
  // started it end first.
  DaemonProcess(const std::vector<std::string>& argv, const std::string& logPath,
                const std::vector<std::pair<std::string, std::string>>& environment = {});
  DaemonProcess(const DaemonProcess&) = delete;
  DaemonProcess& operator=(const DaemonProcess&) = delete;
  ~DaemonProcess();  // Stop()

  pid_t Pid() const { return pid_; }
  // How it ended, when it already has (reaping it); nothing while it runs.
  std::optional<ChildEnd> Ended();
  // SIGTERM, then SIGKILL if it has not ended after the grace time; waits for it.
  ChildEnd Stop(std::chrono::milliseconds grace = std::chrono::seconds(10));

 private:
  std::string name_;
  pid_t pid_;
  std::optional<ChildEnd> end_;
};

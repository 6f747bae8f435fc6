#pragma once

// A real CUPS spooler of the test's own: cupsd runs from a fresh directory under /tmp, listens
// only on a Unix socket there and has one queue whose device is a file, so that a test can read
// exactly the bytes a print job delivered. Works as root and as any other user.
//
// cupsd gets SIGTERM if the thread that made the spooler ends without destroying it, so make it
// on the test's own thread.

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cups/cups_config.h"
#include "process/daemon_process.h"
#include "process/scratch_directory.h"

class PrivateCups {
 public:
  // Returns once the queue accepts jobs; throws std::runtime_error, with cupsd's log, when the
  // spooler does not come up.
  PrivateCups();
  PrivateCups(const PrivateCups&) = delete;
  PrivateCups& operator=(const PrivateCups&) = delete;
  ~PrivateCups();  // ends cupsd by its pid and removes the directory

  // CUPS_SERVER and PRINTER, so that lp's default destination is the queue. LPDEST would win
  // over PRINTER: leave it out of the environment of a program that prints here.
  std::vector<std::pair<std::string, std::string>> Environment() const;
  std::string ServerSocket() const;
  std::string QueueName() const;
  std::string DeviceFile() const;
  pid_t ServerPid() const;

  // Waits until no job of the queue is pending or printing, then returns what the device file
  // holds: the bytes of the last job that printed, since cupsd truncates the file for each
  // job; "" when nothing printed. Throws std::runtime_error when a job is still not done at
  // the deadline, when cupsd logged an error for one, or when one ended without printing
  // (aborted or cancelled).
  std::string WaitForPrintedBytes(double seconds = 30);

  // Waits as above, then counts the jobs that printed to their end: 0 means that nothing at all
  // reached the printer.
  int CompletedJobs() const;

 private:
  std::string Run(const std::vector<std::string>& argv) const;
  void WaitUntilAnswering();
  void WaitUntilIdle(double seconds) const;
  std::vector<int> Jobs(const char* whichJobs) const;
  std::vector<int> PrintedJobs() const;
  std::string JobError(int job) const;
  std::string Diagnostics() const;

  ScratchDirectory directory_;
  CupsLayout layout_;
  // Reaping an ended cupsd while looking at it is no change that a caller can see.
  mutable std::optional<DaemonProcess> cupsd_;
};

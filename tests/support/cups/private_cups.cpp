/*
 * Starts a cupsd of its own, gives it one queue that prints into a file, and reports what was
 * printed there. The constructor writes the configuration, starts the daemon, waits for its answer
 * and only then adds the queue. Later calls first wait until the queue is idle, then compare
 * lpstat's job lists with the page log, since a finished job need not have printed. Failures are
 * thrown with the daemon's output and error log attached.
 */
#include "cups/private_cups.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "process/run_process.h"

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock keeps a deadline in place when the system time is changed. The cast is needed
// because fractional seconds, such as 0.5, do not convert to the clock's whole ticks by
// themselves.
Clock::time_point After(double seconds) {
  return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// A file that cannot be opened reads as "", so a log that cupsd has not created yet counts as
// empty.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string Describe(const ChildEnd& end) {
  return end.signal != 0 ? "signal " + std::to_string(end.signal)
                         : "exit code " + std::to_string(end.exitCode);
}

// The job numbers of lpstat's "kvtest-12  user  size  date" lines.
std::vector<int> JobNumbers(const std::string& listing) {
  // The prefix must stand at the start of the line. From "kvtest-12  user" the rest is "12  user",
  // and stoi stops at the space and gives 12.
  const std::string prefix = std::string(kQueueName) + "-";
  std::vector<int> jobs;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(prefix, 0) == 0) jobs.push_back(std::stoi(line.substr(prefix.size())));
  }
  return jobs;
}

std::string JobList(const std::vector<int>& jobs) {
  std::string list;
  for (int job : jobs) {
    list += (list.empty() ? "" : ", ") + std::string(kQueueName) + "-" + std::to_string(job);
  }
  return list;
}

}  // namespace

// /tmp rather than TMPDIR: the socket path must stay well inside the 108 bytes of sun_path.
// The sbin programs by their paths, since a normal user's PATH often lacks /usr/sbin.
PrivateCups::PrivateCups() : directory_("/tmp"), layout_(directory_.Path()) {
  WriteCupsConfiguration(layout_);
  // The configuration must be on disk by now. With -f cupsd stays in the foreground, so the
  // process watched here is the daemon itself and not a parent that forks and exits.
  cupsd_.emplace(std::vector<std::string>{"/usr/sbin/cupsd", "-f", "-c", layout_.cupsdConf, "-s",
                                          layout_.cupsFilesConf},
                 layout_.daemonOutput);
  WaitUntilAnswering();
  // Needs a scheduler that answers. After -p, -E enables the queue and lets it accept jobs; before
  // it, the same option would ask for encryption. Without banner sheets the device file holds the
  // job's bytes alone.
  Run({"/usr/sbin/lpadmin", "-p", kQueueName, "-E", "-v", "file://" + layout_.deviceFile, "-P", layout_.ppd,
       "-o", "job-sheets-default=none,none"});
}

// Members are destroyed in reverse order of declaration: cupsd_ goes first, and the directory it
// works in goes last.
PrivateCups::~PrivateCups() = default;

std::vector<std::pair<std::string, std::string>> PrivateCups::Environment() const {
  return {{"CUPS_SERVER", layout_.socket}, {"PRINTER", kQueueName}};
}

std::string PrivateCups::ServerSocket() const { return layout_.socket; }
std::string PrivateCups::QueueName() const { return kQueueName; }
std::string PrivateCups::DeviceFile() const { return layout_.deviceFile; }
pid_t PrivateCups::ServerPid() const { return cupsd_->Pid(); }

std::string PrivateCups::WaitForPrintedBytes(double seconds) {
  WaitUntilIdle(seconds);
  std::vector<int> printed = PrintedJobs();
  std::vector<int> unprinted;
  // "completed" also lists cancelled and aborted jobs. With 1, 2 and 3 listed and 1 and 3 in the
  // page log, kvtest-2 is named in the exception. A job that stays listed this way makes later
  // calls throw as well.
  for (int job : Jobs("completed")) {
    if (std::find(printed.begin(), printed.end(), job) == printed.end()) unprinted.push_back(job);
  }
  if (!unprinted.empty()) {
    throw std::runtime_error("print job " + JobList(unprinted) + " ended without printing\n" + Diagnostics());
  }
  return ReadWholeFile(layout_.deviceFile);
}

// Does not look at the completed list, so a cancelled job is left out of the count instead of
// raising an exception.
int PrivateCups::CompletedJobs() const {
  WaitUntilIdle(30);
  return static_cast<int>(PrintedJobs().size());
}

// Runs a CUPS command against this spooler; its stdout, or an exception when it fails.
std::string PrivateCups::Run(const std::vector<std::string>& argv) const {
  ProcessRun run;
  run.argv = argv;
  run.setEnvironment = {{"CUPS_SERVER", layout_.socket}};
  ProcessResult result = RunProcess(run);
  if (result.end.exitCode != 0) {
    throw std::runtime_error(argv.at(0) + " failed with " + Describe(result.end) + ": " + result.err +
                             Diagnostics());
  }
  return result.out;
}

// Calls RunProcess directly, because Run would throw on a failed lpstat, which is to be expected
// until the socket is there.
void PrivateCups::WaitUntilAnswering() {
  const auto until = After(30);
  ProcessRun ask;
  ask.argv = {"lpstat", "-r"};
  ask.setEnvironment = {{"CUPS_SERVER", layout_.socket}};
  for (;;) {
    // Looked at before asking, so a cupsd that gives up at once is reported without waiting out
    // the 30 s.
    if (std::optional<ChildEnd> end = cupsd_->Ended()) {
      throw std::runtime_error("cupsd ended at start with " + Describe(*end) + "\n" + Diagnostics());
    }
    if (RunProcess(ask).out == "scheduler is running\n") return;
    if (Clock::now() >= until) {
      throw std::runtime_error("cupsd did not answer within 30 s\n" + Diagnostics());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void PrivateCups::WaitUntilIdle(double seconds) const {
  const auto until = After(seconds);
  for (;;) {
    if (std::optional<ChildEnd> end = cupsd_->Ended()) {
      throw std::runtime_error("cupsd ended with " + Describe(*end) + "\n" + Diagnostics());
    }
    std::vector<int> active = Jobs("not-completed");
    if (active.empty()) return;
    // A job that cupsd could not print stays stopped rather than ending: its error is the sign.
    for (int job : active) {
      if (std::string error = JobError(job); !error.empty()) {
        throw std::runtime_error("print job " + JobList({job}) + " failed: " + error + "\n" + Diagnostics());
      }
    }
    // Comes after the check for an empty queue, so even a wait of 0 seconds looks once and
    // succeeds when nothing is active.
    if (Clock::now() >= until) {
      throw std::runtime_error("print job " + JobList(active) + " not done after " + std::to_string(seconds) +
                               " s:\n" + Run({"lpstat", "-l", "-o", kQueueName}) + Diagnostics());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::vector<int> PrivateCups::Jobs(const char* whichJobs) const {
  return JobNumbers(Run({"lpstat", "-W", whichJobs, "-o", kQueueName}));
}

// cupsd writes a "<job> total" line to the page log when a job has printed to its end.
std::vector<int> PrivateCups::PrintedJobs() const {
  std::vector<int> jobs;
  std::istringstream lines(ReadWholeFile(layout_.pageLog));
  int job;
  std::string page;
  // Relies on the page log format of job number and page, two words a line: "12 1" is passed over
  // and "12 total" adds 12. A third word in the format would break the pairing and end the loop
  // early.
  while (lines >> job >> page) {
    if (page == "total") jobs.push_back(job);
  }
  return jobs;
}

// The first error line that cupsd logged for the job, or "".
std::string PrivateCups::JobError(int job) const {
  // The closing bracket keeps job 1 from matching the lines of job 12.
  const std::string tag = "[Job " + std::to_string(job) + "] ";
  std::istringstream lines(ReadWholeFile(layout_.errorLog));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("E ", 0) == 0 && line.find(tag) != std::string::npos) return line;
  }
  return "";
}

std::string PrivateCups::Diagnostics() const {
  return "--- cupsd output:\n" + ReadWholeFile(layout_.daemonOutput) + "--- " + layout_.errorLog + ":\n" +
         ReadWholeFile(layout_.errorLog);
}

// No child ever runs a handler of the system: a subject process, standing in
// for the system, starts real programs through RunProgram and a real spooler
// through PrinterOutput while a storm of signals hits its process group. Its
// handlers stand where the system's stand and write the pid of whoever runs
// them into a pipe; only the subject's own pid may come out.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/interrupt_vectors.h"
#include "platform/printer_output.h"
#include "platform/program_stop.h"
#include "platform/run_program.h"
#include "process/scratch_directory.h"

namespace {

namespace fs = std::filesystem;

constexpr int kStormSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGCONT};
constexpr int kProgramRuns = 300;
constexpr int kPrintingRuns = 60;

int recordPipe = -1;

void RecordPid(int) {
  const pid_t pid = getpid();
  [[maybe_unused]] auto ignored = write(recordPipe, &pid, sizeof pid);
}

void SetDisposition(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

// The user's dispositions, as a child must get them: the ending signals
// ignored, so that programs and the spooler live through the storm; the
// others as they come.
[[noreturn]] void RunSubject(const fs::path& directory, int ready) {
  setpgid(0, 0);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) SetDisposition(signal, SIG_IGN);
  for (int signal : {SIGWINCH, SIGCONT}) SetDisposition(signal, SIG_DFL);
  SaveInterruptVectors();
  for (int signal : kStormSignals) SetDisposition(signal, RecordPid);

  fs::current_path(directory);
  const char* path = std::getenv("PATH");
  setenv("PATH", (directory.string() + ":" + (path != nullptr ? path : "/usr/bin:/bin")).c_str(), 1);
  const char byte = 1;
  if (write(ready, &byte, 1) != 1) _exit(2);
  close(ready);

  int ran = 0;
  PrinterOutput printer;
  for (int run = 0; run < kProgramRuns; ++run) {
    RunProgram("PROGRAM", "");
    if (LastDosError == 0) ++ran;
    if (run % (kProgramRuns / kPrintingRuns) != 0) continue;
    printer.Open("DISK.DOC");
    printer.WriteLine("a line");
    printer.Close();
    if (PendingIoError == 0) ++ran;
    PendingIoError = 0;
  }
  _exit(ran == kProgramRuns + kPrintingRuns ? 0 : 1);
}

// A pause between signals, short against a fork, so that the subject gets on
// with its work rather than with its handlers.
[[noreturn]] void RunStorm(pid_t group) {
  const timespec pause{0, 10'000};
  for (unsigned i = 0;; ++i) {
    if (kill(-group, kStormSignals[i % std::size(kStormSignals)]) != 0) _exit(0);
    nanosleep(&pause, nullptr);
  }
}

void WriteProgram(const fs::path& path, const std::string& text) {
  std::ofstream(path) << text;
  fs::permissions(path, fs::perms::owner_all);
}

TEST(ChildProcess, NoChildRunsAHandlerOfTheSystemInASignalStorm) {
  const ScratchDirectory scratch;
  const fs::path& directory = scratch.Path();
  fs::create_symlink("/bin/true", directory / "PROGRAM");
  WriteProgram(directory / "lp", "#!/bin/sh\nexec cat >/dev/null\n");

  // Close-on-exec: a child that has become its program holds no end of it.
  int records[2], ready[2];
  ASSERT_EQ(pipe2(records, O_CLOEXEC | O_NONBLOCK), 0);
  ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
  const pid_t subject = fork();
  ASSERT_GE(subject, 0);
  if (subject == 0) {
    close(records[0]);
    close(ready[0]);
    recordPipe = records[1];
    RunSubject(directory, ready[1]);
  }
  setpgid(subject, subject);
  close(records[1]);
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  const pid_t storm = fork();
  ASSERT_GE(storm, 0);
  if (storm == 0) RunStorm(subject);

  int own = 0;
  std::vector<pid_t> strangers;
  for (;;) {
    pid_t pid = 0;
    const ssize_t got = read(records[0], &pid, sizeof pid);
    if (got == 0) break;  // the subject and every child before its exec are gone
    if (got < 0) {
      pollfd readable{records[0], POLLIN, 0};
      poll(&readable, 1, -1);
      continue;
    }
    if (pid == subject)
      ++own;
    else
      strangers.push_back(pid);
  }
  close(records[0]);
  int status = 0;
  waitpid(subject, &status, 0);
  kill(storm, SIGKILL);
  waitpid(storm, nullptr, 0);
  fs::remove_all(directory);

  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "every program and every job ran; status " << status;
  EXPECT_GT(own, 0) << "the storm reached the subject";
  EXPECT_EQ(strangers.size(), 0u) << "handler runs in children, the first in "
                                  << (strangers.empty() ? 0 : strangers.front());
}

}  // namespace

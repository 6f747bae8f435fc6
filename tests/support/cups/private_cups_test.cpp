// The private spooler delivers exactly what lp was given, reports jobs that did not print, and
// leaves nothing running behind it.

#include "cups/private_cups.h"
#include "case_name.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "process/run_process.h"
#include "process/scratch_directory.h"

namespace {

using ::PrintTo;

// lp as a printing program runs it: no shell, the document on a pipe.
ProcessResult Lp(const std::vector<std::pair<std::string, std::string>>& environment,
                 std::vector<std::string> arguments, const std::string& input) {
  ProcessRun run;
  run.argv = {"lp"};
  run.argv.insert(run.argv.end(), arguments.begin(), arguments.end());
  run.setEnvironment = environment;
  // lp takes its destination from LPDEST when no -d is given, so a value left in the caller's
  // environment could send the default-destination jobs to another queue.
  run.unsetEnvironment = {"LPDEST"};
  run.input = input;
  return RunProcess(run);
}

// Neither gone nor a zombie.
bool Running(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  // A process that is gone has no stat file, so the first read fails.
  if (!std::getline(stat, line)) return false;
  // In "42 (cupsd) S 1" the last parenthesis is at index 9, which puts the state letter at 11.
  // With no parenthesis at all, npos + 2 wraps round to 1, and the state > 1 check below turns
  // that down.
  const auto state = line.rfind(')') + 2;  // the name may hold spaces and parentheses
  return state > 1 && state < line.size() && line[state] != 'Z';
}

// The 1000 lines hold 2890 digits in their numbers and 77 further bytes each, 79890 bytes
// together, which is more than the 65536 that a Linux pipe holds by default.
std::string LongDocument() {
  std::string text;
  for (int line = 0; line < 1000; ++line) {
    text += std::to_string(line) + std::string(75, static_cast<char>('A' + line % 26)) + "\r\n";
  }
  return text;
}

// One case of the table: the bytes go to lp unchanged, and lpOptions come before whatever
// arguments the test adds itself.
struct Document {
  const char* name;
  std::string bytes;
  std::vector<std::string> lpOptions;
};

// The escape in RawJob is split into two literals because E is a hexadecimal digit: written
// together, "\x1bE" would be read as one longer escape.
const Document kDocuments[] = {
    {"CrLfText", "KIRO*VEX\r\nsecond line\r\n\r\nlast\r\n", {}},
    {"Utf8Glyphs", "\u2591\u2592\u2593 \u00e9\r\n\u2554\u2550\u2557 \u263a \u266a \u2302\r\n", {}},
    {"FormFeeds", "page one\r\n\fpage two\r\n\f\f", {}},
    {"LongerThanAPipeBuffer", LongDocument(), {}},
    // Auto-typing takes this for PostScript, which the queue refuses; naming the type helps.
    {"StartsLikePostScript", "%!PS is just text here\r\n", {"-o", "document-format=text/plain"}},
    {"RawJob",
     "\x1b"
     "E raw bytes \x01\x02\r\n",
     {"-o", "raw"}},
};

class DocumentLands : public ::testing::TestWithParam<Document> {};

// Given on stdin, printed on the default destination.
TEST_P(DocumentLands, ByteForByteFromStdin) {
  PrivateCups cups;
  ProcessResult lp = Lp(cups.Environment(), GetParam().lpOptions, GetParam().bytes);
  ASSERT_EQ(lp.end.exitCode, 0) << lp.err;
  // lp exits once the job is queued, not once it is printed, so the test has to wait here before
  // it compares the bytes or counts the jobs.
  EXPECT_EQ(cups.WaitForPrintedBytes(), GetParam().bytes);
  EXPECT_EQ(cups.CompletedJobs(), 1);
}

// Given as a file, printed on the queue that -d names.
TEST_P(DocumentLands, ByteForByteFromAFile) {
  PrivateCups cups;
  ScratchDirectory folder("/tmp");
  const std::string path = (folder.Path() / "document.txt").string();
  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before lp opens it.
  std::ofstream(path, std::ios::binary) << GetParam().bytes;
  std::vector<std::string> arguments = GetParam().lpOptions;
  arguments.insert(arguments.end(), {"-d", cups.QueueName(), path});
  ProcessResult lp = Lp(cups.Environment(), arguments, "");
  ASSERT_EQ(lp.end.exitCode, 0) << lp.err;
  EXPECT_EQ(cups.WaitForPrintedBytes(), GetParam().bytes);
}

// Every document runs through both tests above, each time with a spooler of its own.
INSTANTIATE_TEST_SUITE_P(, DocumentLands, ::testing::ValuesIn(kDocuments), CaseName());

TEST(PrivateCups, EachJobReplacesTheDeviceFile) {
  PrivateCups cups;
  // The first job has 28 bytes and the second 8, so a device file that was overwritten but not cut
  // short would still show the first one's tail.
  ProcessResult first = Lp(cups.Environment(), {}, "first job, the longer one\r\n\f");
  ASSERT_EQ(first.end.exitCode, 0) << first.err;
  EXPECT_EQ(cups.WaitForPrintedBytes(), "first job, the longer one\r\n\f");
  // The "-" makes lp read its standard input, here together with a named queue.
  ProcessResult second = Lp(cups.Environment(), {"-d", cups.QueueName(), "-"}, "second\r\n");
  ASSERT_EQ(second.end.exitCode, 0) << second.err;
  EXPECT_EQ(cups.WaitForPrintedBytes(), "second\r\n");
  EXPECT_EQ(cups.CompletedJobs(), 2);
}

TEST(PrivateCups, LpRefusesAnEmptyDocumentAndNothingPrints) {
  PrivateCups cups;
  // With no job queued yet, the wait must come back with nothing instead of throwing or timing
  // out.
  EXPECT_EQ(cups.WaitForPrintedBytes(), "");
  ProcessResult lp = Lp(cups.Environment(), {}, "");
  std::cout << "lp with empty stdin: exit code " << lp.end.exitCode << ", stderr: " << lp.err;
  EXPECT_NE(lp.end.exitCode, 0);
  EXPECT_NE(lp.err, "");
  EXPECT_EQ(cups.CompletedJobs(), 0);
  EXPECT_FALSE(std::filesystem::exists(cups.DeviceFile()));
}

TEST(PrivateCups, AJobThatCannotPrintIsReported) {
  PrivateCups cups;
  std::filesystem::create_directory(cups.DeviceFile());  // cupsd cannot open it for writing
  ProcessResult lp = Lp(cups.Environment(), {}, "lost\r\n");
  // Queueing succeeds even though printing cannot, so lp's exit code says nothing of the loss;
  // only the wait below can report it.
  ASSERT_EQ(lp.end.exitCode, 0) << lp.err;
  EXPECT_THROW(cups.WaitForPrintedBytes(), std::runtime_error);
}

TEST(PrivateCups, ACancelledJobIsReported) {
  PrivateCups cups;
  // Holding the job keeps it in the queue until cancel comes; otherwise it could be printed first.
  ProcessResult lp = Lp(cups.Environment(), {"-H", "hold"}, "never printed\r\n");
  ASSERT_EQ(lp.end.exitCode, 0) << lp.err;
  ProcessRun cancel;
  cancel.argv = {"cancel", "-a", cups.QueueName()};
  // cancel needs the same environment as lp to reach the private spooler and not the machine's
  // own.
  cancel.setEnvironment = cups.Environment();
  ProcessResult cancelled = RunProcess(cancel);
  ASSERT_EQ(cancelled.end.exitCode, 0) << cancelled.err;
  EXPECT_THROW(cups.WaitForPrintedBytes(), std::runtime_error);
  EXPECT_EQ(cups.CompletedJobs(), 0);
}

TEST(PrivateCups, AJobThatNeverEndsTimesOut) {
  PrivateCups cups;
  ProcessResult lp = Lp(cups.Environment(), {"-H", "hold"}, "held\r\n");
  ASSERT_EQ(lp.end.exitCode, 0) << lp.err;
  // A held job stays unfinished for good, so a short limit is enough and keeps the test quick.
  EXPECT_THROW(cups.WaitForPrintedBytes(0.5), std::runtime_error);
}

TEST(PrivateCups, EndingItStopsCupsdAndLpThenFails) {
  auto cups = std::make_unique<PrivateCups>();
  // The environment, pid and socket path are copied out now because the object that gives them is
  // destroyed before they are used.
  const auto environment = cups->Environment();
  const pid_t pid = cups->ServerPid();
  const std::string socket = cups->ServerSocket();
  cups.reset();
  EXPECT_FALSE(Running(pid));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(socket).parent_path()));

  ProcessResult lp = Lp(environment, {}, "nobody listens\r\n");
  std::cout << "lp with no spooler: exit code " << lp.end.exitCode << ", stderr: " << lp.err;
  EXPECT_NE(lp.end.exitCode, 0);
  EXPECT_NE(lp.err, "");
}

// A test process that dies without destroying the spooler still takes cupsd with it.
TEST(PrivateCups, CupsdEndsWithTheTestThatStartedIt) {
  // The orphaned cupsd comes to this process, which can then wait for it by its pid.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  // The pipe brings the pid and the socket path back from the forked child, whose memory this
  // process does not share.
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t test = fork();
  ASSERT_GE(test, 0);
  if (test == 0) {
    close(report[0]);
    try {
      auto* cups = new PrivateCups;  // never destroyed
      const std::string line = std::to_string(cups->ServerPid()) + " " + cups->ServerSocket() + "\n";
      (void)!write(report[1], line.data(), line.size());
    } catch (const std::exception& error) {
      std::cerr << error.what() << '\n';
      // _exit leaves without running the exit handlers and static destructors that the forked copy
      // inherited from the test program.
      _exit(1);
    }
    _exit(0);
  }
  // While this process still held a write end, the read loop below would never see the end of the
  // input.
  close(report[1]);
  std::string line;
  char buffer[256];
  for (ssize_t got; (got = read(report[0], buffer, sizeof buffer)) > 0;) line.append(buffer, got);
  close(report[0]);
  int status;
  // Once the child has ended, its cupsd is an orphan and passes to this process as the subreaper.
  ASSERT_EQ(waitpid(test, &status, 0), test);
  ASSERT_EQ(status, 0);
  std::istringstream fields(line);
  pid_t cupsd = 0;
  std::string socket;
  fields >> cupsd >> socket;
  ASSERT_GT(cupsd, 0) << "the child did not start a spooler";

  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  pid_t reaped;
  // waitpid gives 0 while cupsd still runs, its pid once it has ended, and -1 if it is not a child
  // of this process.
  while ((reaped = waitpid(cupsd, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // A cupsd that is still running after 30 seconds is killed, so that a failed test does not leave
  // it behind.
  if (reaped == 0) kill(cupsd, SIGKILL);
  EXPECT_EQ(reaped, cupsd) << "cupsd outlived the test that started it";
  EXPECT_TRUE(WIFEXITED(status)) << "it did not shut down on SIGTERM";
  prctl(PR_SET_CHILD_SUBREAPER, 0);
  // The spooler's destructor never ran in the child, so its folder has to be removed here.
  std::filesystem::remove_all(std::filesystem::path(socket).parent_path());
}

}  // namespace

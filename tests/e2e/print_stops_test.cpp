// Stops while printing, as lp sees them: a job is cut only at a line end,
// whatever stop cuts it; a hung lp is ended with the system, so that no
// process is left; and a window closed while printing (bash passes SIGHUP to
// the job) does not kill a job that lp has begun: lp gets what the system
// held and prints it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "case_name.h"
#include "cups/private_cups.h"
#include "session/kirovex_session.h"
#include "system_texts.h"

namespace {

using ::PrintTo;

namespace fs = std::filesystem;

// Where the process sleeps, as the kernel names it.
std::string WaitChannel(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/wchan");
  std::string channel;
  std::getline(file, channel);
  return channel;
}

// Gone, or a zombie that nobody has reaped yet.
bool Gone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) return true;
  return line[line.rfind(')') + 2] == 'Z';
}

// The first child of the process, 0 when it has none.
pid_t ChildOf(pid_t parent) {
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) continue;
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    char state;
    pid_t ppid;
    if (fields >> state >> ppid && ppid == parent) return std::stoi(entry.path().filename().string());
  }
  return 0;
}

// Reads its input 64 bytes at a time, 2 ms apart: far slower than the system
// gives, so that the pipe to it is full when a stop comes, yet it reads on.
const std::string kSlowCopy =
    "perl -e 'while (sysread(STDIN, $b, 64)) { syswrite(STDOUT, $b); select(undef, undef, undef, 0.002) }'";

class PrintStop : public KirovexTest {
 protected:
  // An lp of the test's own, first on PATH, that notes its pid.
  std::vector<std::pair<std::string, std::string>> SpoolerOnPath(const std::string& body) {
    disk.Write("bin/lp", "#!/bin/sh\necho $$ > '" + (disk.Path() / "lp.pid").string() + "'\n" + body + "\n",
               fs::perms::owner_all);
    return {{"PATH", (disk.Path() / "bin").string() + ":" + std::getenv("PATH")}};
  }
  void TearDown() override {
    if (const pid_t lp = SpoolerPid(); lp > 0 && !Gone(lp)) kill(lp, SIGKILL);
  }
  pid_t SpoolerPid() const {
    std::ifstream pidFile(disk.Path() / "lp.pid");
    pid_t lp = -1;
    pidFile >> lp;
    return lp;
  }
  bool WaitUntilGone(pid_t pid, double seconds) {
    for (int tries = 0; tries < seconds * 100; ++tries) {
      if (Gone(pid)) return true;
      usleep(10'000);
    }
    return Gone(pid);
  }
  // D, P and Y; true once the system waits for lp to take more.
  bool PrintUntilTheSpoolerIsFull(TerminalSession& on, pid_t system) {
    on.TypeChar('D');
    if (!on.WaitForText({18, 10}, kOutputQuestion)) return false;
    on.TypeChar('P');
    if (!on.WaitForText({21, 10}, kPrinterQuestion)) return false;
    on.TypeChar('Y');
    return on.WaitFor(
        [&] { return SpoolerPid() > 0 && WaitChannel(system).find("poll") != std::string::npos; });
  }
  void StopBy(int signal) {
    if (signal != 0) {
      session->Signal(signal);
      return;
    }
    session->TypeChar('c', VTERM_MOD_CTRL);
    session->WaitForQuiet(0.3);
    session->TypeChar('c', VTERM_MOD_CTRL);
  }
};

struct StopCase {
  const char* name;
  int signal;        // 0 for Ctrl-C twice: the second drops what lp has not taken
  int lines = 3000;  // of DISK.DOC: many fill the pipe, a few leave the system waiting for lp's end
};

class CutJob : public PrintStop, public ::testing::WithParamInterface<StopCase> {};

TEST_P(CutJob, EndsAtALineEnd) {
  const std::string document = ManyLines(5000);
  disk.Write("DISK.DOC", document);
  const fs::path received = disk.Path() / "received";
  Start({.environment = SpoolerOnPath("exec " + kSlowCopy + " > '" + received.string() + "'")});
  ASSERT_TRUE(PrintUntilTheSpoolerIsFull(*session, session->Pid())) << session->ScreenText();
  StopBy(GetParam().signal);
  ASSERT_TRUE(WaitForStop(*session)) << session->ScreenText();
  ASSERT_TRUE(WaitUntilGone(SpoolerPid(), 60)) << "lp never saw the end of its input";
  const std::string job = ReadFile(received);
  ASSERT_FALSE(job.empty());
  EXPECT_LT(job.size(), document.size()) << "the stop cut nothing: the test proves nothing";
  EXPECT_TRUE(job.ends_with("\r\n")) << "cut inside a line, after " << job.size() << " bytes";
  EXPECT_TRUE(document.starts_with(job)) << "lp got other bytes than the document's first lines";
}

INSTANTIATE_TEST_SUITE_P(, CutJob,
                         ::testing::Values(StopCase{"Sigterm", SIGTERM}, StopCase{"Sighup", SIGHUP},
                                           StopCase{"CtrlCTwice", 0}),
                         CaseName());

// An lp that never reads and never ends.
class HungSpoolerEnded : public PrintStop, public ::testing::WithParamInterface<StopCase> {};

TEST_P(HungSpoolerEnded, WithTheSystem) {
  disk.Write("DISK.DOC", ManyLines(GetParam().lines));
  Start({.environment = SpoolerOnPath("exec sleep 600")});
  ASSERT_TRUE(PrintUntilTheSpoolerIsFull(*session, session->Pid())) << session->ScreenText();
  StopBy(GetParam().signal);
  ASSERT_TRUE(WaitForStop(*session)) << session->ScreenText();
  EXPECT_TRUE(Gone(SpoolerPid())) << "lp is left running";
}

INSTANTIATE_TEST_SUITE_P(, HungSpoolerEnded,
                         ::testing::Values(StopCase{"Sigterm", SIGTERM}, StopCase{"Sigquit", SIGQUIT},
                                           StopCase{"CtrlCTwice", 0},
                                           StopCase{"SigtermWaitingForItsEnd", SIGTERM, 3}),
                         CaseName());

// A hang-up that comes as the terminal's end alone: SIGHUP ignored from the
// start, as under nohup. The system waiting for a hung lp sees it all the
// same, ends with the keyboard's read fault and ends lp.
TEST_F(PrintStop, HangUpSeenOnlyAsTheTerminalsEndEndsAHungLp) {
  disk.Write("DISK.DOC", ManyLines(3000));
  disk.Write("deaf", "#!/bin/sh\ntrap '' HUP\nexec '" + KirovexProgram() + "'\n", fs::perms::owner_all);
  session = StartProgramAsKirovex((disk.Path() / "deaf").string(),
                                  {.directory = disk.Path().string(),
                                   .environment = SpoolerOnPath("exec sleep 600")});
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  ASSERT_TRUE(PrintUntilTheSpoolerIsFull(*session, session->Pid())) << session->ScreenText();
  session->HangUp();
  ASSERT_TRUE(WaitForStop(*session)) << "the system waits for lp though its terminal has gone";
  EXPECT_EQ(session->ExitCode(), 161);
  EXPECT_TRUE(Gone(SpoolerPid())) << "lp is left running";
}

// The window closed while printing, from a job-control shell: the kernel
// hangs up the session, bash passes SIGHUP to the job, the system ends by it
// and lp, immune to the hang-up, hands the real spooler what it got.
TEST_F(PrintStop, WindowClosedWhilePrintingPrintsWhatLpGot) {
  PrivateCups cups;
  const std::string document = ManyLines(5000);
  disk.Write("DISK.DOC", document);
  std::string assignments;
  for (const auto& [name, value] : cups.Environment()) assignments += name + "='" + value + "' ";
  const auto path = SpoolerOnPath(kSlowCopy + " | /usr/bin/lp \"$@\"");
  assignments += path.front().first + "='" + path.front().second + "'";
  ASSERT_TRUE(StartKirovexFromShell(disk.Path().string(), session, assignments)) << session->ScreenText();
  const pid_t system = ChildOf(session->Pid());
  ASSERT_GT(system, 0);
  const int jobs = cups.CompletedJobs();
  ASSERT_TRUE(PrintUntilTheSpoolerIsFull(*session, system)) << session->ScreenText();

  session->HangUp();
  ASSERT_TRUE(WaitUntilGone(system, 10)) << "the system outlived its terminal";
  ASSERT_TRUE(WaitUntilGone(SpoolerPid(), 60)) << "lp never saw the end of its input";
  const std::string printed = cups.WaitForPrintedBytes(60);
  EXPECT_EQ(cups.CompletedJobs(), jobs + 1) << "the hang-up killed the job";
  ASSERT_FALSE(printed.empty());
  EXPECT_TRUE(printed.ends_with("\r\n")) << "cut inside a line, after " << printed.size() << " bytes";
  EXPECT_TRUE(document.starts_with(printed)) << "other bytes than the document's first lines";
}

}  // namespace

// The real menu printing to an lp of the test's own that misbehaves: one
// that fails with a message, one that does not read until the test says so.
// What the user meets after the stop: the terminal's flags as found, and no
// more of an abandoned document handed to lp.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "session/kirovex_session.h"
#include "system_texts.h"

namespace {

namespace fs = std::filesystem;

constexpr fs::perms kRunnable = fs::perms::owner_all;

bool SignalPending(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if ((line.starts_with("SigPnd:") || line.starts_with("ShdPnd:")) &&
        ((std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1))
      return true;
  return false;
}

std::string WaitChannel(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/wchan");
  std::string channel;
  std::getline(file, channel);
  return channel;
}

// Polls, whether or not the menu still runs. False when the bound passes.
bool Eventually(const std::function<bool()>& condition, double seconds) {
  for (int tries = 0; tries < seconds * 100; ++tries) {
    if (condition()) return true;
    usleep(10'000);
  }
  return condition();
}

// Bytes in the pipe that a process reads as its standard input.
int UnreadInput(pid_t reader) {
  const int pipe = open(("/proc/" + std::to_string(reader) + "/fd/0").c_str(), O_RDONLY | O_NONBLOCK);
  if (pipe < 0) return -1;
  int count = -1;
  if (ioctl(pipe, FIONREAD, &count) != 0) count = -1;
  close(pipe);
  return count;
}

class SpoolerStops : public ::testing::Test {
 protected:
  void TearDown() override {
    if (const pid_t lp = SpoolerPid(); lp > 0) kill(lp, SIGKILL);
  }

  // An lp of the test's own, first on PATH; bash notes its pid.
  std::string PathWithSpooler(const std::string& body) {
    disk.Write("bin/lp", "#!/bin/bash\necho $$ > '" + (disk.Path() / "lp.pid").string() + "'\n" + body + "\n",
               kRunnable);
    return (disk.Path() / "bin").string() + ":" + std::getenv("PATH");
  }

  pid_t SpoolerPid() const {
    std::ifstream file(disk.Path() / "lp.pid");
    pid_t lp = -1;
    file >> lp;
    return lp;
  }

  // The menu key, P and Y: the menu prints.
  void Print(char menuKey) {
    session->TypeChar(static_cast<unsigned char>(menuKey));
    ASSERT_TRUE(session->WaitForText({18, 10}, kOutputQuestion)) << session->ScreenText();
    session->TypeChar('P');
    ASSERT_TRUE(session->WaitForText({21, 10}, kPrinterQuestion)) << session->ScreenText();
    session->TypeChar('Y');
    ASSERT_TRUE(session->WaitForText({32, 12}, kPrinting)) << session->ScreenText();
  }

  // A second Ctrl-C sent before the first is taken would merge with it.
  void TypeBreakAndWaitTaken() {
    session->TypeChar('c', VTERM_MOD_CTRL);
    ASSERT_TRUE(session->WaitForQuiet(0.1));
    ASSERT_TRUE(session->WaitFor([&] { return !SignalPending(session->Pid(), SIGINT); }))
        << "Ctrl-C not taken";
  }

  ScratchDirectory disk;
  std::unique_ptr<TerminalSession> session;
};

// lp fails and says why: its message follows the report on the terminal,
// and the terminal is blocking again afterwards, as the next program that
// reads it expects. The line after the menu, in the same script, reads the
// terminal's flags before any shell could mend them.
TEST_F(SpoolerStops, LpsMessageLeavesTheTerminalBlocking) {
  disk.Write("DISK.DOC", "a line\r\n");
  const std::string path = PathWithSpooler("cat > /dev/null; echo 'the queue is gone' >&2; exit 1");
  disk.Write("through",
             "#!/bin/sh\n'" + KirovexProgram() + "'\ngrep '^flags:' /proc/self/fdinfo/0 > flags-after\n",
             kRunnable);
  session = StartProgramAsKirovex((disk.Path() / "through").string(),
                                  {.directory = disk.Path().string(), .environment = {{"PATH", path}}});
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  ASSERT_NO_FATAL_FAILURE(Print('D'));
  ASSERT_TRUE(WaitForStop(*session)) << session->ScreenText();
  ASSERT_NE(session->ScreenText().find("kirovex: lp: the queue is gone"), std::string::npos)
      << session->ScreenText();
  std::ifstream in(disk.Path() / "flags-after");
  std::string label, octal;
  ASSERT_TRUE(in >> label >> octal) << "no flags read";
  EXPECT_EQ(std::stoul(octal, nullptr, 8) & O_NONBLOCK, 0u) << "flags " << octal;
}

// After a second Ctrl-C the menu ends at once: what it still held of the
// document is dropped, and lp gets only what was in its pipe already. This
// lp reads nothing until the test lets it, and then everything.
TEST_F(SpoolerStops, AfterASecondCtrlCNoMoreOfTheDocumentGoesToLp) {
  std::string document;
  for (int number = 1; number <= 10000; ++number)
    document += "Line " + std::to_string(number) + " of a document that lp is slow to take\r\n";
  disk.Write("DISK.DOC", document);
  const fs::path gate = disk.Path() / "go", job = disk.Path() / "job";
  const std::string path = PathWithSpooler("trap '' INT HUP\nwhile [ ! -e '" + gate.string() +
                                           "' ]; do sleep 0.02; done\ncat > '" + job.string() +
                                           ".part' && mv '" + job.string() + ".part' '" + job.string() + "'");
  session = StartKirovex({.directory = disk.Path().string(), .environment = {{"PATH", path}}});
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  ASSERT_NO_FATAL_FAILURE(Print('D'));
  // The pipe is full and the menu waits to hand over more.
  ASSERT_TRUE(session->WaitFor([&] { return WaitChannel(session->Pid()).find("poll") != std::string::npos; }))
      << "waits in " << WaitChannel(session->Pid());
  ASSERT_NO_FATAL_FAILURE(TypeBreakAndWaitTaken());
  ASSERT_FALSE(session->Exited()) << "one Ctrl-C waits for the job to be handed over";
  ASSERT_NO_FATAL_FAILURE(TypeBreakAndWaitTaken());
  ASSERT_TRUE(session->WaitForText({32, 12}, kPrinting + "^C")) << session->ScreenText();
  const int handedOver = UnreadInput(SpoolerPid());
  ASSERT_GT(handedOver, 0);
  std::ofstream(gate) << "go";
  ASSERT_TRUE(WaitForStop(*session)) << session->ScreenText();
  EXPECT_EQ(session->ExitCode(), 255);
  ASSERT_TRUE(Eventually([&] { return fs::exists(job); }, 30)) << "lp did not finish";
  EXPECT_EQ(fs::file_size(job), static_cast<std::uintmax_t>(handedOver));
}

}  // namespace

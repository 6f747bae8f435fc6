// The command line of the real program: --help and --version answer before
// anything of the terminal is touched; every other argument leaves the menu
// as it was.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "case_name.h"
#include "child_process.h"
#include "kirovex_session.h"

namespace {

using ::PrintTo;

const std::string kVersionLine = "kirovex " KIROVEX_VERSION "\r\n";
const std::string kUsageLine = "Usage: kirovex [OPTION]...\r\n";

// The program on a pseudo-terminal, in the environment of the menu tests.
std::unique_ptr<TerminalSession> Start(const std::vector<std::string>& arguments,
                                       const std::string& directory) {
  return std::make_unique<TerminalSession>(
      SessionOptions{.program = KIROVEX_PROGRAM,
                     .arguments = arguments,
                     .workingDirectory = directory,
                     .setEnvironment = {{"TERM", "xterm-256color"},
                                        {"COLORTERM", "truecolor"},
                                        {"LANG", "C.UTF-8"},
                                        {"LC_ALL", "C.UTF-8"}},
                     .unsetEnvironment = {"LPDEST", "PRINTER", "CUPS_SERVER"}});
}

struct AnswerCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string firstLine;
};

class Answers : public ::testing::TestWithParam<AnswerCase> {};

// The answer comes before the terminal is touched: no escape sequence, and
// the terminal's modes as they were (the line ends still get their CR).
TEST_P(Answers, WrittenAsPlainLinesWithStatusZero) {
  ScratchDirectory disk;
  auto session = Start(GetParam().arguments, disk.Path().string());
  ASSERT_TRUE(WaitForStop(*session));
  EXPECT_EQ(session->ExitCode(), 0);
  const std::string& out = session->Output();
  EXPECT_EQ(out.substr(0, out.find('\n') + 1), GetParam().firstLine) << out;
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
  EXPECT_TRUE(SameModes(session->ModesNow(), session->ModesBefore()));
  if (GetParam().firstLine == kUsageLine) {
    EXPECT_NE(out.find("\n      --help "), std::string::npos) << out;
    EXPECT_NE(out.find("\n      --version "), std::string::npos) << out;
  }
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, Answers,
    ::testing::Values(AnswerCase{"Version", {"--version"}, kVersionLine},
                      AnswerCase{"Help", {"--help"}, kUsageLine},
                      AnswerCase{"AfterIgnoredArguments", {"-x", "disk.doc", "--version"}, kVersionLine},
                      AnswerCase{"FirstOfBothHelp", {"--help", "--version"}, kUsageLine},
                      AnswerCase{"FirstOfBothVersion", {"--version", "--help"}, kVersionLine}),
    CaseName());

// An answer that cannot be written is an error, not a success.
TEST(CommandLine, AnswerOnAFullDiskFailsWithAMessage) {
  ScratchDirectory scratch;
  const std::string errors = (scratch.Path() / "stderr").string();
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  const int errorFile = open(errors.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(errorFile, 0);
  const pid_t pid = LaunchChild({.argv = {KIROVEX_PROGRAM, "--help"}, .stdoutFd = full, .stderrFd = errorFile});
  close(full);
  close(errorFile);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_EQ(DecodeWaitStatus(status).exitCode, 1);
  std::ifstream file(errors);
  const std::string message{std::istreambuf_iterator<char>(file), {}};
  EXPECT_EQ(message, "kirovex: write error: No space left on device\n");
}

struct IgnoredCase {
  const char* name;
  std::vector<std::string> arguments;
};

class Ignored : public ::testing::TestWithParam<IgnoredCase> {};

TEST_P(Ignored, MenuStartsAndLeavesAsWithout) {
  ScratchDirectory disk;
  auto session = Start(GetParam().arguments, disk.Path().string());
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  session->TypeChar('E');
  ASSERT_TRUE(WaitForStop(*session));
  EXPECT_EQ(session->ExitCode(), 0);
  EXPECT_NE(session->ScreenText().find("Then type KIROVEX <ENTER> to run programs"), std::string::npos)
      << session->ScreenText();
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, Ignored,
    ::testing::Values(IgnoredCase{"UnknownOption", {"--frobnicate"}},
                      IgnoredCase{"ShortOptions", {"-h", "-V"}},
                      IgnoredCase{"CloseToAnOption", {"--helpme", "--Version", "-help"}},
                      IgnoredCase{"OptionsAfterTheEnd", {"--", "--help", "--version"}},
                      IgnoredCase{"Operands", {"cat.doc", "1", "E"}}),
    CaseName());

}  // namespace

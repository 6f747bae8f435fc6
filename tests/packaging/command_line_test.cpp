// The command line of the real program: -h/--help and -V/--version answer,
// and every other argument is refused, before anything of the terminal is
// touched; no argument is the menu.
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
#include "process/child_process.h"
#include "process/run_process.h"
#include "session/kirovex_session.h"
#include "system_texts.h"

namespace {

using ::PrintTo;

// The program writes a plain newline and the terminal adds the CR, so these texts match only
// output read from a pseudo-terminal with its output processing on. KIROVEX_VERSION has to be a
// string literal for the pieces to join.
const std::string kVersionLine = "kirovex " KIROVEX_VERSION "\r\n";
const std::string kUsageLine = "Usage: kirovex [OPTION]\r\n";

// The program on a pseudo-terminal, in the environment of the menu tests.
std::unique_ptr<TerminalSession> Start(const std::vector<std::string>& arguments,
                                       const std::string& directory) {
  // The variables that choose a printer or a print server are removed, so that the settings of
  // whoever runs the tests do not reach the program.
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

// A firstLine equal to kUsageLine also makes the test look for the two option lines of the help.
struct AnswerCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string firstLine;
};

class Answers : public ::testing::TestWithParam<AnswerCase> {};

// The answer comes before the terminal is touched: no escape sequence, the
// terminal's modes as they were (the line ends still get their CR), and
// status 0.
TEST_P(Answers, WrittenAsPlainLines) {
  // Declared before the session and so destroyed after it: the program's working directory is
  // there for as long as the session is.
  ScratchDirectory disk;
  auto session = Start(GetParam().arguments, disk.Path().string());
  ASSERT_TRUE(WaitForStop(*session));
  EXPECT_EQ(session->ExitCode(), 0);
  const std::string& out = session->Output();
  // The + 1 keeps the newline in the comparison. Output without any newline gives npos + 1, which
  // wraps to 0, so an empty text is compared and the check fails.
  EXPECT_EQ(out.substr(0, out.find('\n') + 1), GetParam().firstLine) << out;
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
  EXPECT_TRUE(SameModes(session->ModesNow(), session->ModesBefore()));
  if (GetParam().firstLine == kUsageLine) {
    EXPECT_NE(out.find("\n  -h, --help "), std::string::npos) << out;
    EXPECT_NE(out.find("\n  -V, --version "), std::string::npos) << out;
  }
}

// Of two answering options the first decides: "--help -V" gives the help and "--version -h" the
// version.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, Answers,
    ::testing::Values(AnswerCase{"Version", {"--version"}, kVersionLine},
                      AnswerCase{"ShortVersion", {"-V"}, kVersionLine},
                      AnswerCase{"Help", {"--help"}, kUsageLine}, AnswerCase{"ShortHelp", {"-h"}, kUsageLine},
                      AnswerCase{"FirstOfBothHelp", {"--help", "-V"}, kUsageLine},
                      AnswerCase{"FirstOfBothVersion", {"--version", "-h"}, kVersionLine},
                      AnswerCase{"BeforeTheEndOfOptions", {"-V", "--"}, kVersionLine}),
    CaseName());

// The help names the demo disk under the prefix that the build was configured
// with, where it is installed, and no other folder.
TEST(CommandLine, HelpNamesTheDiskUnderTheInstallPrefix) {
  // Run without a terminal, so the line ends carry no CR here.
  ProcessRun help;
  help.argv = {KIROVEX_PROGRAM, "--help"};
  const ProcessResult run = RunProcess(help);
  ASSERT_EQ(run.end.exitCode, 0);
  const std::string disk = KIROVEX_INSTALLED_DISK;
  EXPECT_NE(run.out.find("cp -r " + disk + " "), std::string::npos) << run.out;
  // Each mention is widened back to the blank or bracket before it and compared whole. In "cp -r
  // /usr/share/kirovex/disk" the match is at 16, the path starts at 6, and 16 + 13 - 6 = 23
  // characters are taken, 13 being the length of "/kirovex/disk". With no blank before it, npos +
  // 1 makes the start 0.
  for (std::size_t at = run.out.find("/kirovex/disk"); at != std::string::npos;
       at = run.out.find("/kirovex/disk", at + 1)) {
    const std::size_t start = run.out.find_last_of(" (", at) + 1;
    EXPECT_EQ(run.out.substr(start, at + 13 - start), disk) << run.out;
  }
}

// An answer that cannot be written is an error, not a success.
TEST(CommandLine, AnswerOnAFullDiskFailsWithAMessage) {
  ScratchDirectory scratch;
  const std::string errors = (scratch.Path() / "stderr").string();
  // Every write to /dev/full fails with ENOSPC, which gives the "No space left on device" of the
  // expected message.
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  // The errors go to a file, not a pipe, so the child cannot block on them while the test waits
  // for it.
  const int errorFile = open(errors.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(errorFile, 0);
  const pid_t pid =
      LaunchChild({.argv = {KIROVEX_PROGRAM, "--help"}, .stdoutFd = full, .stderrFd = errorFile});
  close(full);
  close(errorFile);
  int status = 0;
  // Waiting comes before the reading: only after the child's end is the file sure to hold the
  // whole message.
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_EQ(DecodeWaitStatus(status).exitCode, 1);
  std::ifstream file(errors);
  const std::string message{std::istreambuf_iterator<char>(file), {}};
  EXPECT_EQ(message, "kirovex: write error: No space left on device\n");
}

// shownArgument differs from the argument typed only where control codes are replaced.
struct RefusedCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string shownArgument;  // as the error names it
};

class Refused : public ::testing::TestWithParam<RefusedCase> {};

// A usage error: two lines on the standard error, nothing on the standard
// output, status 2, and on a terminal nothing but those lines.
TEST_P(Refused, UsageError) {
  ScratchDirectory disk;
  std::vector<std::string> argv = {KIROVEX_PROGRAM};
  argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  ProcessRun refused;
  refused.argv = argv;
  // Without a terminal the two streams are caught apart, which is what shows that the message went
  // to the standard error alone.
  const ProcessResult run = RunProcess(refused);
  EXPECT_EQ(run.end.exitCode, 2);
  EXPECT_EQ(run.out, "");
  const std::string message =
      "kirovex: unrecognised argument '" + GetParam().shownArgument + "'\nTry 'kirovex --help'\n";
  EXPECT_EQ(run.err, message);

  // The same arguments once more on a pseudo-terminal, where both streams arrive as one: this run
  // checks the escape sequences and the modes.
  auto session = Start(GetParam().arguments, disk.Path().string());
  ASSERT_TRUE(WaitForStop(*session));
  EXPECT_EQ(session->ExitCode(), 2);
  EXPECT_EQ(session->Output().find('\x1b'), std::string::npos) << session->Output();
  EXPECT_TRUE(SameModes(session->ModesNow(), session->ModesBefore()));
}

// AfterAnAnswer shows that the whole line is checked before --help is answered. After a first "--"
// everything is an operand, even "--help" or another "--", and operands are refused. In the
// control code case ESC, CR and DEL become one question mark each, and so do the two bytes c2 9b
// together, being one character. Its literal is split because "31" would otherwise be read as more
// digits of \x9b.
INSTANTIATE_TEST_SUITE_P(CommandLine, Refused,
                         ::testing::Values(RefusedCase{"UnknownShortOption", {"-x"}, "-x"},
                                           RefusedCase{"Operand", {"foo"}, "foo"},
                                           RefusedCase{"MisspeltOption", {"--hlep"}, "--hlep"},
                                           RefusedCase{"OptionsTogether", {"-hV"}, "-hV"},
                                           RefusedCase{"WrongCase", {"--Version"}, "--Version"},
                                           RefusedCase{"EmptyArgument", {""}, ""},
                                           RefusedCase{"AfterAnAnswer", {"--help", "cat.doc"}, "cat.doc"},
                                           RefusedCase{"OptionAfterTheEnd", {"--", "--help"}, "--help"},
                                           RefusedCase{"SecondEndOfOptions", {"--", "--"}, "--"},
                                           RefusedCase{"ControlCodesShownAsQuestionMarks",
                                                       {"\x1b[2J\r\x7f\xc2\x9b"
                                                        "31m"},
                                                       "?[2J???31m"},
                                           RefusedCase{"TextKeptAsItIs", {"caf\xc3\xa9"}, "caf\xc3\xa9"}),
                         CaseName());

struct MenuCase {
  const char* name;
  std::vector<std::string> arguments;
};

class Menu : public ::testing::TestWithParam<MenuCase> {};

TEST_P(Menu, StartsAndLeavesByE) {
  ScratchDirectory disk;
  auto session = Start(GetParam().arguments, disk.Path().string());
  // The key is typed only once the menu is up, so the exit that follows is the menu's answer to
  // it.
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  session->TypeChar('E');
  ASSERT_TRUE(WaitForStop(*session));
  EXPECT_EQ(session->ExitCode(), 0);
  EXPECT_NE(session->ScreenText().find(kExitRunLine), std::string::npos) << session->ScreenText();
}

// A lone "--" ends the options and names nothing, so it has to act like an empty command line.
INSTANTIATE_TEST_SUITE_P(CommandLine, Menu,
                         ::testing::Values(MenuCase{"NoArgument", {}},
                                           MenuCase{"OnlyTheEndOfOptions", {"--"}}),
                         CaseName());

}  // namespace

// The terminal, descriptors and signals that a child gets from the menu and
// what the menu takes back: real children written into the test's disk.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "case_name.h"
#include "launch_fixture.h"
#include "system_texts.h"

namespace {

using ::PrintTo;

// The hexadecimal signal set of a "/proc/<pid>/status" field such as SigIgn.
std::uint64_t SignalSet(const std::string& status, const std::string& field) {
  const std::size_t at = status.find(field + ":\t");
  if (at == std::string::npos) throw std::runtime_error("no " + field + " in " + status);
  return std::stoull(status.substr(at + field.size() + 2, 16), nullptr, 16);
}

// A child of the process runs the named program.
bool ChildIs(pid_t parent, const std::string& name) {
  const std::string task = "/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent);
  std::ifstream children(task + "/children");
  for (pid_t child; children >> child;) {
    // A child may be gone by now: then it has no name to read.
    std::ifstream comm("/proc/" + std::to_string(child) + "/comm");
    std::string command;
    if (std::getline(comm, command) && command == name) return true;
  }
  return false;
}

constexpr std::uint64_t Bit(int signal) { return std::uint64_t{1} << (signal - 1); }

// The modes in the form that `stty -g` writes: iflag:oflag:cflag:lflag, then
// every control character, all in hexadecimal.
termios ParseSttyModes(const std::string& saved) {
  std::vector<unsigned long> fields;
  std::istringstream in(saved);
  for (std::string field; std::getline(in, field, ':');) fields.push_back(std::stoul(field, nullptr, 16));
  if (fields.size() < 4 + NCCS) throw std::runtime_error("not stty -g output: " + saved);
  termios modes{};
  modes.c_iflag = static_cast<tcflag_t>(fields[0]);
  modes.c_oflag = static_cast<tcflag_t>(fields[1]);
  modes.c_cflag = static_cast<tcflag_t>(fields[2]);
  modes.c_lflag = static_cast<tcflag_t>(fields[3]);
  for (int i = 0; i < NCCS; ++i) modes.c_cc[i] = static_cast<cc_t>(fields[4 + i]);
  return modes;
}

TEST_F(LaunchTest, ChildGetsTheUsersTerminalAndLeavesNoTraceOfItsOwn) {
  disk.Write("ZOB-RIN.EXE",
             Script("stty -g > modes-seen\n"
                    "echo \"$#\" > argument-count\n"
                    "printf '%s' \"$KIROVEX_PROBE\" > probe-seen\n"
                    "stty raw -echo\n"
                    // Alternate screen, odd colours, hidden cursor, a scroll region, origin
                    // mode, no autowrap, insert mode, line drawing, application keys.
                    "printf '\\033[?1049h\\033[31;42m\\033[?25l\\033[2Jchild-was-here'\n"
                    "printf '\\033[5;10r\\033[?6h\\033[?7l\\033[4h\\033(0\\033[?1h\\033='"),
             kRunnable);
  Start({.environment = {{"KIROVEX_PROBE", "from the menu's environment"}}});
  ASSERT_TRUE(RunAndReturn('1')) << session->ScreenText();
  // The key modes are the system's: off for the child, on again after it.
  const std::size_t childOutput = session->Output().find(kChildMark);
  ASSERT_NE(childOutput, std::string::npos);
  EXPECT_EQ(KeyModesAfter(std::string_view(session->Output()).substr(0, childOutput)), KeyModes{});
  EXPECT_EQ(KeyModesAfter(session->Output()), kOwnKeyModes);

  const termios seen = ParseSttyModes(ReadFile(disk.Path() / "modes-seen"));
  EXPECT_TRUE(SameModes(seen, session->ModesBefore()));
  EXPECT_EQ(seen.c_cc[VQUIT], session->ModesBefore().c_cc[VQUIT]);  // Ctrl-\ quits the child
  EXPECT_EQ(ReadFile(disk.Path() / "argument-count"), "0\n");
  EXPECT_EQ(ReadFile(disk.Path() / "probe-seen"), "from the menu's environment");

  ExpectScreen(*session, MenuScreen());
  ExpectCursor(*session, {48, 22});
  EXPECT_TRUE(session->CursorVisible());
  EXPECT_FALSE(session->AltScreen());
  const termios now = session->ModesNow();
  EXPECT_EQ(now.c_lflag & (ICANON | ECHO), 0u);  // the system's raw mode, not the child's

  // Keys and screen work as before.
  session->TypeChar('T');
  ASSERT_TRUE(session->WaitForText({27, 5}, kSupportTitle)) << session->ScreenText();
  EXPECT_EQ(session->Foreground({27, 5}), 15);
  EXPECT_EQ(session->Background({27, 5}), 1);
  session->TypeChar('x');
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  Exit();
  ExpectTerminalRestored(*session);
}

// Nothing that the menu holds open reaches what it starts, a disk's program
// or lp: a child finds the standard three descriptors and no other.
struct InheritorCase {
  const char* name;
  const char* probeAs;                          // in the disk
  std::function<bool(TerminalSession&)> start;  // from the menu, until the menu is back
};

class Inheritor : public LaunchTest, public ::testing::WithParamInterface<InheritorCase> {};

TEST_P(Inheritor, FindsNoDescriptorButTheStandardThree) {
  fs::create_directories(disk.Path() / "bin");
  fs::copy_file(DESCRIPTOR_PROBE, disk.Path() / GetParam().probeAs);
  disk.Write("cat.doc", "a line for lp\r\n");
  const fs::path seen = disk.Path() / "descriptors-seen";
  Start({.environment = {{"DESCRIPTORS_SEEN", seen.string()},
                         {"PATH", (disk.Path() / "bin").string() + ":" + std::getenv("PATH")}}});
  ASSERT_TRUE(GetParam().start(*session)) << session->ScreenText();
  EXPECT_EQ(ReadFile(seen), "") << "descriptors beyond 0, 1 and 2";
}

INSTANTIATE_TEST_SUITE_P(, Inheritor,
                         ::testing::Values(InheritorCase{"DiskProgram", "ZOB-RIN.EXE",
                                                         [](TerminalSession& s) {
                                                           s.TypeChar('1');
                                                           return s.WaitFor([&] {
                                                             return s.Output().find(kChildMark) !=
                                                                        std::string::npos &&
                                                                    WaitForMenu(s, 0);
                                                           });
                                                         }},
                                           InheritorCase{"Spooler", "bin/lp",
                                                         [](TerminalSession& s) {
                                                           s.TypeChar('O');
                                                           if (!s.WaitForText({18, 10}, kOutputQuestion))
                                                             return false;
                                                           s.TypeChar('P');
                                                           if (!s.WaitForText({21, 10}, kPrinterQuestion))
                                                             return false;
                                                           s.TypeChar('Y');
                                                           return WaitForMenu(s, 30);
                                                         }}),
                         CaseName());

// What the system painted last, the screen cleared for the start, is on the
// terminal before the child writes its first byte.
TEST_F(LaunchTest, ChildStartsOnTheClearedScreenWithTheCursorAtTheTop) {
  disk.Write("ZOB-RIN.EXE", Script("printf 'child-is-reading'; read answer"), kRunnable);
  Start();
  session->TypeChar('1');
  ASSERT_TRUE(session->WaitForText({1, 1}, "child-is-reading")) << session->ScreenText();
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(session->RowText(row), std::string(80, ' ')) << row;
  EXPECT_EQ(session->Background({80, 25}), 1);  // cleared in white on blue
  EXPECT_EQ(session->Foreground({80, 25}), 15);
  session->TypeText("\r");
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
}

// A child that turns the terminal's line wrap off leaves it off for no one:
// the next child's long line wraps as on the user's terminal.
TEST_F(LaunchTest, NextChildFindsLongLinesWrapping) {
  disk.Write("ZOB-RIN.EXE", Script("printf '\\033[?7lchild-was-here'"), kRunnable);
  disk.Write("TUMEX.EXE", Script("printf '" + std::string(80, 'x') + "wrapped'; read answer"), kRunnable);
  Start();
  ASSERT_TRUE(RunAndReturn('1')) << session->ScreenText();
  session->TypeChar('2');
  ASSERT_TRUE(session->WaitForText({1, 2}, "wrapped")) << session->ScreenText();
  EXPECT_EQ(session->RowText(1), std::string(80, 'x'));
  session->TypeText("\r");
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
}

TEST_F(LaunchTest, ChildRunsWithDefaultSignalsWhileTheSystemIgnoresBreak) {
  disk.Write(
      "ZOB-RIN.EXE",
      Script("cat /proc/$PPID/status > system-status\n"
             // Read by the shell itself: while it waits for a command its mask is not its own.
             "while IFS= read -r line; do printf '%s\\n' \"$line\"; done < /proc/$$/status > shell-status\n"
             "grep SigIgn /proc/self/status > command-status\n"
             "printf 'child-was-here'"),
      kRunnable);
  Start();
  ASSERT_TRUE(RunAndReturn('1')) << session->ScreenText();

  const std::uint64_t breakSignals = Bit(SIGINT) | Bit(SIGQUIT);
  EXPECT_EQ(SignalSet(ReadFile(disk.Path() / "system-status"), "SigIgn") & breakSignals, breakSignals);
  // The harness starts the system with nothing ignored; the child finds it so,
  // the system's own ignored SIGPIPE included.
  EXPECT_EQ(SignalSet(ReadFile(disk.Path() / "shell-status"), "SigIgn"), 0u);
  EXPECT_EQ(SignalSet(ReadFile(disk.Path() / "shell-status"), "SigBlk") & breakSignals, 0u);
  EXPECT_EQ(SignalSet(ReadFile(disk.Path() / "command-status"), "SigIgn"), 0u);

  // Afterwards the system's handlers are back: Ctrl-C is Ctrl-Break again.
  const std::string status = ReadFile("/proc/" + std::to_string(session->Pid()) + "/status");
  EXPECT_EQ(SignalSet(status, "SigCgt") & breakSignals, breakSignals);
  EXPECT_EQ(SignalSet(status, "SigIgn") & breakSignals, 0u);
  session->TypeChar('c', VTERM_MOD_CTRL);
  ASSERT_TRUE(WaitForStop(*session));
  EXPECT_EQ(session->ExitCode(), 255);
  EXPECT_EQ(session->Text({48, 22}, 2), "^C");
}

// Keys typed ahead of a program, in one write with the key that starts it,
// are the program's: the child reads a line and keeps it.
struct TypeAheadCase {
  const char* name;
  const char* keys;  // start program 1
  bool fromPipe;
};

class TypeAhead : public LaunchTest, public ::testing::WithParamInterface<TypeAheadCase> {};

TEST_P(TypeAhead, IsTheProgramsOwn) {
  disk.Write("ZOB-RIN.EXE",
             Script("printf 'child-is-reading'; IFS= read -r line; printf '%s' \"$line\" > line-read\n"
                    "printf 'child-was-here'"),
             kRunnable);
  Start({.stdinIsPty = !GetParam().fromPipe});
  // "hello" holds an e, which would leave the menu.
  const std::string keys = std::string(GetParam().keys) + "hello";
  if (GetParam().fromPipe) {
    session->WriteStdin(keys + "\n");
  } else {
    session->SendBytes(keys);
    ASSERT_TRUE(session->WaitFor([&] {
      return session->Output().find("child-is-reading") != std::string::npos;
    })) << session->ScreenText();
    session->TypeKey(VTERM_KEY_ENTER);  // the child's own terminal modes end the line
  }
  ASSERT_TRUE(session->WaitFor([&] {
    return session->Output().find(kChildMark) != std::string::npos && WaitForMenu(*session, 0);
  })) << session->ScreenText();
  EXPECT_EQ(ReadFile(disk.Path() / "line-read"), "hello");
  ASSERT_TRUE(session->WaitForQuiet(0.2));
  ExpectScreen(*session, MenuScreen());
  if (GetParam().fromPipe)
    session->WriteStdin("E");
  else
    session->TypeChar('E');
  ASSERT_TRUE(WaitForStop(*session)) << session->ScreenText();
  EXPECT_EQ(session->ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, TypeAhead,
                         ::testing::Values(TypeAheadCase{"Digit", "1", false},
                                           TypeAheadCase{"DigitFromAPipe", "1", true},
                                           TypeAheadCase{"AltN", "\x1bn", false},
                                           TypeAheadCase{"AltNFromAPipe", "\x1bn", true},
                                           // An Up and an e-acute before it are no menu keys.
                                           TypeAheadCase{"AfterACursorKey", "\x1b[A1", false},
                                           TypeAheadCase{"AfterAUtf8Character",
                                                         "\xc3\xa9"
                                                         "1",
                                                         false},
                                           TypeAheadCase{"AfterAUtf8CharacterFromAPipe",
                                                         "\xc3\xa9"
                                                         "1",
                                                         true}),
                         CaseName());

struct BreakCase {
  const char* name;
  const char* bytes;
};

class BreakWhileChildRuns : public LaunchTest, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(BreakWhileChildRuns, EndsTheChildNotTheMenu) {
  disk.Write("ZOB-RIN.EXE", Script("exec sleep 30"), kRunnable);
  Start();
  session->TypeChar('1');
  // The key goes to the program that has the terminal, not to the shell of
  // the script, which may catch it on its own account.
  ASSERT_TRUE(session->WaitFor([&] { return ChildIs(session->Pid(), "sleep"); })) << session->ScreenText();
  session->SendBytes(GetParam().bytes);
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  ASSERT_TRUE(session->WaitForQuiet(0.2));
  ExpectScreen(*session, MenuScreen());
  Exit();
}

INSTANTIATE_TEST_SUITE_P(Keys, BreakWhileChildRuns,
                         ::testing::Values(BreakCase{"CtrlC", "\x03"}, BreakCase{"CtrlBackslash", "\x1c"}),
                         CaseName());

// Ctrl-Z needs a job-control shell, as a user has it: the menu runs from
// bash, Ctrl-Z stops the child and the menu together, one fg goes on with both.
TEST_F(LaunchTest, CtrlZWhileAChildRunsStopsBothAndOneFgContinues) {
  disk.Write("ZOB-RIN.EXE", Script("printf 'child-is-reading'; read answer; echo \"$answer\" > answer"),
             kRunnable);
  ASSERT_TRUE(StartKirovexFromShell(disk.Path().string(), session)) << session->ScreenText();
  session->TypeChar('1');
  ASSERT_TRUE(session->WaitForText({1, 1}, "child-is-reading")) << session->ScreenText();
  const auto stops = [&] {
    std::size_t count = 0;
    for (std::size_t at = 0; (at = session->Output().find("Stopped", at)) != std::string::npos; ++at) ++count;
    return count;
  };
  session->TypeChar('z', VTERM_MOD_CTRL);
  ASSERT_TRUE(session->WaitFor([&] { return stops() == 1; })) << session->ScreenText();
  session->TypeText("fg\r");
  ASSERT_TRUE(session->WaitForQuiet(0.5));  // the shell has handed the terminal on
  session->TypeText("went on\r");
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  EXPECT_EQ(stops(), 1u) << session->ScreenText();
  EXPECT_EQ(ReadFile(disk.Path() / "answer"), "went on\n");
  ExpectScreen(*session, MenuScreen());
}

}  // namespace

/*
 * Drives TerminalSession against real programs: shell scripts, a few system tools and the
 * TTY_PROBE program, which is expected to greet with "ready tty" or "ready pipe" and to report the
 * input it receives as hex bytes. Tests that interact first wait for a known text, so that the
 * program is running before they type, signal or resize. They then wait for the effect and compare
 * the screen, the raw output or the exit status. A wait comes before such checks because output
 * reaches the session only while it waits.
 */
#include "terminal/terminal_session.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "process/scratch_directory.h"

namespace {

// With sh -c the word after the script becomes $0, so the "sh" there makes the parameters start at
// $1.
SessionOptions Shell(const std::string& script, const std::vector<std::string>& parameters = {}) {
  SessionOptions options;
  options.program = "/bin/sh";
  options.arguments = {"-c", script, "sh"};
  options.arguments.insert(options.arguments.end(), parameters.begin(), parameters.end());
  return options;
}

SessionOptions Probe(const std::string& firstWrite = "") {
  SessionOptions options;
  options.program = TTY_PROBE;
  // An empty firstWrite passes no argument at all rather than an empty one.
  if (!firstWrite.empty()) options.arguments = {firstWrite};
  return options;
}

// The terminal after a program that writes exactly these bytes and ends.
std::unique_ptr<TerminalSession> AfterPrinting(const std::string& bytes) {
  // The bytes travel as a parameter, not as the format, so printf leaves percent signs and
  // backslashes in them alone. As a program argument they cannot contain a NUL.
  auto session = std::make_unique<TerminalSession>(Shell("printf %s \"$1\"", {bytes}));
  // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
  // function has to return one.
  EXPECT_TRUE(session->WaitForExit()) << session->ScreenText();
  return session;
}

// The output only grows, so a size taken earlier remains a valid start.
std::string OutputSince(const TerminalSession& session, size_t start) {
  return session.Output().substr(start);
}

// The SGR codes count in ANSI order and the answers in DOS order: 34 is ANSI index 4, blue, which
// is DOS colour 1, while 31 is ANSI index 1, red, DOS colour 4.
TEST(TerminalSessionScreen, ColoursReadAsDosNumbers) {
  struct Case {
    std::string sgr;
    int foreground;
    int background;
    bool bold = false;
  };
  // clang-format off: the cases in rows of the palette.
  const std::vector<Case> cases = {
      // 16-colour SGR: ANSI order on the wire, DOS order in the answer.
      {"30", 0, -1},
      {"34", 1, -1},
      {"32", 2, -1},
      {"36", 3, -1},
      {"31", 4, -1},
      {"35", 5, -1},
      {"33", 6, -1},
      {"37", 7, -1},
      {"90", 8, -1},
      {"94", 9, -1},
      {"92", 10, -1},
      {"96", 11, -1},
      {"91", 12, -1},
      {"95", 13, -1},
      {"93", 14, -1},
      {"97", 15, -1},
      {"40", -1, 0},
      {"44", -1, 1},
      {"42", -1, 2},
      {"46", -1, 3},
      {"41", -1, 4},
      {"45", -1, 5},
      {"43", -1, 6},
      {"47", -1, 7},
      {"100", -1, 8},
      {"104", -1, 9},
      {"102", -1, 10},
      {"106", -1, 11},
      {"101", -1, 12},
      {"105", -1, 13},
      {"103", -1, 14},
      {"107", -1, 15},
      // 24-bit: exactly the CGA palette.
      {"38;2;0;0;0", 0, -1},
      {"38;2;0;0;170", 1, -1},
      {"38;2;0;170;0", 2, -1},
      {"38;2;0;170;170", 3, -1},
      {"38;2;170;0;0", 4, -1},
      {"38;2;170;0;170", 5, -1},
      {"38;2;170;85;0", 6, -1},
      {"38;2;170;170;170", 7, -1},
      {"38;2;85;85;85", 8, -1},
      {"38;2;85;85;255", 9, -1},
      {"38;2;85;255;85", 10, -1},
      {"38;2;85;255;255", 11, -1},
      {"38;2;255;85;85", 12, -1},
      {"38;2;255;85;255", 13, -1},
      {"38;2;255;255;85", 14, -1},
      {"38;2;255;255;255", 15, -1},
      {"48;2;0;0;0", -1, 0},
      {"48;2;0;0;170", -1, 1},
      {"48;2;170;85;0", -1, 6},
      {"48;2;170;170;170", -1, 7},
      {"48;2;255;255;85", -1, 14},
      // Near misses of the palette and colours outside the 16 are not DOS colours.
      {"38;2;0;0;171", -2, -1},
      {"48;2;170;85;1", -1, -2},
      {"38;5;16", -2, -1},
      {"38;5;12", 9, -1},
      // Both at once, reverse video as shown, bold kept apart from the colour.
      {"31;44", 4, 1},
      {"7;31;44", 1, 4},
      {"1;31", 4, -1, true},
      {"31;0", -1, -1},
  };
  // clang-format on
  std::string bytes;
  // One X for each case, with a reset after it so that no attribute leaks into the next. The 61
  // cases fit in the 80 columns of row 1; more than 80 would wrap and break the column sums below.
  for (const Case& c : cases) bytes += "\x1b[" + c.sgr + "mX\x1b[0m";
  const auto session = AfterPrinting(bytes);

  // Holds byte for byte because the cases contain no newline, which the pty would turn into
  // "\r\n".
  EXPECT_EQ(session->Output(), bytes);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("SGR " + cases[i].sgr);
    // Case 0 is in column 1, since places are 1-based.
    const int column = static_cast<int>(i) + 1;
    EXPECT_EQ(session->Glyph({column, 1}), U'X');
    EXPECT_EQ(session->Foreground({column, 1}), cases[i].foreground);
    EXPECT_EQ(session->Background({column, 1}), cases[i].background);
    EXPECT_EQ(session->Bold({column, 1}), cases[i].bold);
  }
  // Row 2 was not written to, so its cells keep the terminal's default colours.
  EXPECT_EQ(session->Foreground({1, 2}), kDefaultColour);
  EXPECT_EQ(session->Background({1, 2}), kDefaultColour);
}

TEST(TerminalSessionScreen, TextReadsCellsAsUtf8) {
  // The box characters start at column 3 of row 2, so the blank is in column 6 and é in column 7.
  const auto session = AfterPrinting("\x1b[2;3H╔═╗ é\x1b[3;1Hab\x1b[4;1H中x");

  EXPECT_EQ(session->Text({3, 2}, 5), "╔═╗ é");
  EXPECT_EQ(session->Glyph({3, 2}), U'╔');
  EXPECT_EQ(session->Glyph({7, 2}), U'é');
  EXPECT_EQ(session->RowText(3), "ab" + std::string(78, ' '));
  EXPECT_EQ(session->Text({1, 1}, 3), "   ") << "cells never written read as blanks";
  EXPECT_EQ(session->Glyph({1, 1}), U' ');
  // Three cells give two characters: the glyph, its right half, which adds nothing, and the x.
  EXPECT_EQ(session->Text({1, 4}, 3), "中x") << "a wide glyph takes two cells";
  // Row 1 is blank and shrinks to a bare line end, while the leading blanks of row 2 stay.
  EXPECT_TRUE(session->ScreenText().starts_with("\n  ╔═╗ é\nab\n")) << session->ScreenText();
  EXPECT_THROW(session->Text({1, 26}, 1), std::out_of_range);
  // The first cell, column 80, exists; the second, column 81, makes the call throw.
  EXPECT_THROW(session->Text({80, 1}, 2), std::out_of_range);
  EXPECT_THROW(session->Glyph({0, 1}), std::out_of_range);
}

// A glyph in the last column whose bytes come in two reads, after another
// glyph of the same read, then a line end: the glyph is whole and the row
// stays where it is (libvterm alone shows U+FFFD, wraps and scrolls).
TEST(TerminalSessionScreen, CharacterSplitAcrossReadsStaysInItsCell) {
  // The sleep separates lead byte E2 from 8C 82, so they come in two reads. The tilde is in column
  // 79 and the split character belongs in column 80.
  TerminalSession session(Shell("printf 'a\\033[1;79H~\\342'; sleep 0.3; printf '\\214\\202\\r\\nb'"));
  ASSERT_TRUE(session.WaitForExit()) << session.ScreenText();
  EXPECT_EQ(session.Glyph({1, 1}), U'a') << session.ScreenText();
  EXPECT_EQ(session.Glyph({80, 1}), U'⌂');
  // Had the glyph wrapped to row 2, the line end would have put the b in row 3.
  EXPECT_EQ(session.Glyph({1, 2}), U'b');
}

TEST(TerminalSessionScreen, CursorTitleAltScreenAndBells) {
  // Sets the title, enters the alternate screen, hides the cursor, moves it to row 5, column 10
  // and rings twice.
  const auto shown = AfterPrinting("\x1b]2;menu title\a\x1b[?1049h\x1b[?25l\x1b[5;10H\a\a");
  EXPECT_EQ(shown->CursorRow(), 5);
  EXPECT_EQ(shown->CursorColumn(), 10);
  EXPECT_FALSE(shown->CursorVisible());
  EXPECT_TRUE(shown->AltScreen());
  EXPECT_EQ(shown->Title(), "menu title");
  EXPECT_EQ(shown->Bells(), 2) << "the BEL that ends the title is no bell";

  const auto restored = AfterPrinting("main\x1b[?1049h\x1b[?25l\x1b[Halt\x1b[?1049l\x1b[?25h");
  EXPECT_FALSE(restored->AltScreen());
  EXPECT_TRUE(restored->CursorVisible());
  EXPECT_EQ(restored->Text({1, 1}, 4), "main") << "leaving the alternate screen shows the main one";
  EXPECT_EQ(restored->CursorRow(), 1);
  // Mode 1049 saves the cursor on entry and restores it on leaving: after the four letters of
  // "main" it is back in column 5.
  EXPECT_EQ(restored->CursorColumn(), 5);
}

// Expects the probe to answer each received byte with two hex digits and a blank. Ctrl+C can
// arrive as 03 and Enter as 0d only while the pty is not in cooked mode, which would raise SIGINT
// and turn the carriage return into a newline.
TEST(TerminalSessionKeys, TypedKeysArriveAsTheTerminalEncodesThem) {
  struct Case {
    const char* name;
    std::function<void(TerminalSession&)> type;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"letter", [](TerminalSession& s) { s.TypeChar('a'); }, "61 "},
      {"text", [](TerminalSession& s) { s.TypeText("Hi"); }, "48 69 "},
      {"non-ASCII character", [](TerminalSession& s) { s.TypeChar(U'é'); }, "c3 a9 "},
      {"Ctrl+C", [](TerminalSession& s) { s.TypeChar('c', VTERM_MOD_CTRL); }, "03 "},
      {"Alt+X", [](TerminalSession& s) { s.TypeChar('x', VTERM_MOD_ALT); }, "1b 78 "},
      {"Enter", [](TerminalSession& s) { s.TypeKey(VTERM_KEY_ENTER); }, "0d "},
      {"Backspace", [](TerminalSession& s) { s.TypeKey(VTERM_KEY_BACKSPACE); }, "7f "},
      {"Escape", [](TerminalSession& s) { s.TypeKey(VTERM_KEY_ESCAPE); }, "1b "},
      {"Shift+Tab", [](TerminalSession& s) { s.TypeKey(VTERM_KEY_TAB, VTERM_MOD_SHIFT); }, "1b 5b 5a "},
      {"F1", [](TerminalSession& s) { s.TypeKey(VTermFunctionKey(1)); }, "1b 4f 50 "},
      {"Shift+F1", [](TerminalSession& s) { s.TypeKey(VTermFunctionKey(1), VTERM_MOD_SHIFT); },
       "1b 5b 31 3b 32 50 "},
      {"Ctrl+F8", [](TerminalSession& s) { s.TypeKey(VTermFunctionKey(8), VTERM_MOD_CTRL); },
       "1b 5b 31 39 3b 35 7e "},
      {"Up", [](TerminalSession& s) { s.TypeKey(VTERM_KEY_UP); }, "1b 5b 41 "},
      {"raw bytes", [](TerminalSession& s) { s.SendBytes(std::string("\0\xff\x1b", 3)); }, "00 ff 1b "},
  };
  // One session serves all the cases, so each is measured from the output size just before its
  // key.
  TerminalSession session(Probe());
  ASSERT_TRUE(session.WaitForText({1, 1}, "ready tty")) << session.ScreenText();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t start = session.Output().size();
    c.type(session);
    // Waits for enough bytes rather than the right ones, so a wrong encoding fails promptly in the
    // comparison below, which prints both strings.
    EXPECT_TRUE(session.WaitFor([&] { return OutputSince(session, start).size() >= c.bytes.size(); }));
    EXPECT_EQ(OutputSince(session, start), c.bytes);
  }
}

// Up is encoded as 1b 5b 41 by default and as 1b 4f 41 once the program has set application cursor
// keys.
TEST(TerminalSessionKeys, KeysFollowTheModesTheProgramSet) {
  const std::string applicationCursorKeys = "\x1b[?1h";
  TerminalSession session(Probe(applicationCursorKeys));
  // The encoder learns of the mode when the output is fed to the terminal. ReadOutput does that in
  // the same call that extends Output, so seeing the sequence here is enough.
  ASSERT_TRUE(session.WaitFor([&] { return session.Output().ends_with(applicationCursorKeys); }));
  const size_t start = session.Output().size();
  session.TypeKey(VTERM_KEY_UP);
  EXPECT_TRUE(session.WaitFor([&] { return OutputSince(session, start) == "1b 4f 41 "; }))
      << OutputSince(session, start);
}

TEST(TerminalSessionKeys, TheTerminalAnswersTheProgramsQueries) {
  // Moves the cursor to row 3, column 7 and asks for its position. The terminal's reply, ESC [ 3 ;
  // 7 R, reaches the probe as input although the test types nothing.
  TerminalSession session(Probe("\x1b[3;7H\x1b[6n"));
  EXPECT_TRUE(session.WaitFor([&] { return session.Output().ends_with("1b 5b 33 3b 37 52 "); }))
      << session.Output();
}

// The program's output is read while input waits for room, so neither side can stall the other.
TEST(TerminalSessionKeys, InputLargerThanThePtyBuffersArrivesWhole) {
  TerminalSession session(Probe());
  ASSERT_TRUE(session.WaitForText({1, 1}, "ready tty"));
  const size_t start = session.Output().size();
  const size_t count = 100000;
  // Returns once the pty takes no more; the waiting below sends the rest while it reads the
  // answers.
  session.SendBytes(std::string(count, 'a'));
  // Each byte comes back as three characters, 300000 in all, hence the longer limit.
  EXPECT_TRUE(session.WaitFor([&] { return session.Output().size() - start >= 3 * count; }, 60));
  std::string expected;
  for (size_t i = 0; i < count; ++i) expected += "61 ";
  // Compared inside EXPECT_TRUE, so a mismatch does not print two strings of 300000 characters.
  EXPECT_TRUE(OutputSince(session, start) == expected);
}

TEST(TerminalSessionStdin, APipeCarriesStdinWhileTheScreenStaysOnThePty) {
  SessionOptions options = Probe();
  options.stdinIsPty = false;
  TerminalSession session(options);
  ASSERT_TRUE(session.WaitForText({1, 1}, "ready pipe")) << session.ScreenText();
  session.WriteStdin("ab");
  // The bytes go in through the pipe, and the hex answers come back through the pty.
  EXPECT_TRUE(session.WaitFor([&] { return session.Output().ends_with("61 62 "); }));
  // The queue is empty by now, so the pipe closes at once; the probe is expected to see end of
  // file, print "eof" and exit.
  session.CloseStdin();
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.ExitCode(), 0);
  EXPECT_TRUE(session.Output().ends_with("61 62 eof"));
  // Refused because of the earlier CloseStdin, not because the child has gone.
  EXPECT_THROW(session.WriteStdin("c"), std::logic_error);
}

// The shell closes its standard input, the last read end of the pipe, and stays alive as sleep.
// The write then fails with EPIPE, and the session has to drop the bytes without a SIGPIPE
// reaching the test process.
TEST(TerminalSessionStdin, WritingToAPipeNoOneReadsDoesNotEndTheTest) {
  SessionOptions options = Shell("exec 0<&-; printf closed; exec sleep 100");
  options.stdinIsPty = false;
  TerminalSession session(options);
  // The text is printed after the close, so the write below cannot find a reader.
  ASSERT_TRUE(session.WaitForText({1, 1}, "closed"));
  session.WriteStdin(std::string(200000, 'x'));
  EXPECT_FALSE(session.WaitForExit(0.1)) << "still running";
  EXPECT_FALSE(session.Exited());
}

TEST(TerminalSessionStdin, StdinOnlyWritableWhenItIsAPipe) {
  TerminalSession session(Probe());
  EXPECT_THROW(session.WriteStdin("x"), std::logic_error);
  EXPECT_THROW(session.CloseStdin(), std::logic_error);
}

TEST(TerminalSessionProcess, ExitStatusIsReported) {
  struct Case {
    std::string script;
    int exitCode;
    int signal;
  };
  const std::vector<Case> cases = {
      {"exit 0", 0, -1},
      {"exit 3", 3, -1},
      {"exit 255", 255, -1},
      {"kill -TERM $$", -1, SIGTERM},
      {"kill -KILL $$", -1, SIGKILL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    TerminalSession session(Shell(c.script));
    // Holds even if the script has already ended, since the child is reaped only inside a wait.
    EXPECT_EQ(session.ExitCode(), -1) << "nothing to report before the child is reaped";
    ASSERT_TRUE(session.WaitForExit());
    EXPECT_TRUE(session.Exited());
    EXPECT_EQ(session.ExitCode(), c.exitCode);
    EXPECT_EQ(session.TermSignal(), c.signal);
    // Once reaped, the pid could belong to another process, so the session refuses to signal it.
    EXPECT_THROW(session.Signal(SIGTERM), std::logic_error);
  }
}

// Restores the test process's disposition and mask for a signal when it goes.
class SignalStateGuard {
 public:
  explicit SignalStateGuard(int signal) : signal_(signal) {
    // A null new action makes sigaction only read the current one; the mask is read the same way.
    sigaction(signal_, nullptr, &action_);
    pthread_sigmask(SIG_SETMASK, nullptr, &mask_);
  }
  ~SignalStateGuard() {
    sigaction(signal_, &action_, nullptr);
    // Puts back the calling thread's whole mask, not just this signal, so the guard must end on
    // the thread that created it.
    pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
  }

 private:
  int signal_;
  struct sigaction action_ {};
  sigset_t mask_{};
};

// An ignored signal and a blocked one both survive fork and exec. Unless the child resets them
// before its exec, sleep would inherit them, outlive the signal and make WaitForExit time out.
TEST(TerminalSessionProcess, TheProgramStartsWithDefaultSignalHandling) {
  struct Case {
    const char* name;
    int signal;
    bool blockInTest;  // else ignored in the test
  };
  for (const Case c : {Case{"SIGINT ignored by the test", SIGINT, false},
                       Case{"SIGTERM blocked by the test", SIGTERM, true}}) {
    SCOPED_TRACE(c.name);
    // Created before the state is changed, so the test process gets it back even when an ASSERT
    // leaves the function early.
    const SignalStateGuard guard(c.signal);
    if (c.blockInTest) {
      sigset_t set;
      sigemptyset(&set);
      sigaddset(&set, c.signal);
      pthread_sigmask(SIG_BLOCK, &set, nullptr);
    } else {
      signal(c.signal, SIG_IGN);
    }
    // exec keeps the pid, so the signal hits sleep itself and its death is the status the session
    // reaps.
    TerminalSession session(Shell("printf ready; exec sleep 100"));
    ASSERT_TRUE(session.WaitForText({1, 1}, "ready"));
    session.Signal(c.signal);
    ASSERT_TRUE(session.WaitForExit());
    EXPECT_EQ(session.TermSignal(), c.signal);
  }
}

// Both need the pty to be the program's controlling terminal.
TEST(TerminalSessionProcess, CtrlCInCookedModeInterruptsTheProgram) {
  TerminalSession session(Shell("printf ready; exec sleep 100"));
  ASSERT_TRUE(session.WaitForText({1, 1}, "ready"));
  // The key sends the byte 03; the pty's line discipline turns it into SIGINT for the foreground
  // process group.
  session.TypeChar('c', VTERM_MOD_CTRL);
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.TermSignal(), SIGINT);
}

TEST(TerminalSessionProcess, HangingUpSendsSighup) {
  TerminalSession session(Probe());
  ASSERT_TRUE(session.WaitForText({1, 1}, "ready tty"));
  session.HangUp();
  // After HangUp the output counts as ended, so this waits just for the child to be reaped.
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.TermSignal(), SIGHUP);
  EXPECT_THROW(session.TypeChar('a'), std::logic_error);
  EXPECT_THROW(session.ModesNow(), std::logic_error);
}

TEST(TerminalSessionProcess, AFailedStartThrowsWithTheReason) {
  struct Case {
    const char* name;
    SessionOptions options;
    int error;
  };
  // The program itself is valid; the start fails earlier, at chdir in the child.
  SessionOptions missingDirectory = Shell("true");
  missingDirectory.workingDirectory = "/nonexistent-kirovex-directory";
  SessionOptions notExecutable;
  // A file that exists but has no execute permission, so exec fails with EACCES rather than
  // ENOENT.
  notExecutable.program = "/etc/passwd";
  SessionOptions missingProgram;
  missingProgram.program = "/nonexistent-kirovex-program";
  for (const Case& c :
       {Case{"missing program", missingProgram, ENOENT}, Case{"not executable", notExecutable, EACCES},
        Case{"missing working directory", missingDirectory, ENOENT}}) {
    SCOPED_TRACE(c.name);
    try {
      TerminalSession session(c.options);
      // Without this a start that wrongly succeeds would pass unnoticed, as nothing would be
      // caught.
      ADD_FAILURE() << "started";
    } catch (const std::system_error& error) {
      EXPECT_EQ(error.code().value(), c.error) << error.what();
    }
  }
}

TEST(TerminalSessionProcess, TheDestructorEndsAndReapsARunningChild) {
  auto session = std::make_unique<TerminalSession>(Probe());
  ASSERT_TRUE(session->WaitForText({1, 1}, "ready tty"));
  // Taken before the reset, which destroys the session that knows it.
  const pid_t pid = session->Pid();
  session.reset();
  // Signal 0 only asks whether the pid exists. A zombie still counts as existing, so ESRCH shows
  // that the child was reaped and not merely killed.
  EXPECT_EQ(kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH) << "no zombie is left";
}

TEST(TerminalSessionProcess, EnvironmentIsInheritedThenChanged) {
  // Set before the session starts, because the child's environment is copied from this process at
  // that point.
  ASSERT_EQ(setenv("KIROVEX_HARNESS_INHERITED", "inherited", 1), 0);
  ASSERT_EQ(setenv("KIROVEX_HARNESS_OVERRIDDEN", "old", 1), 0);
  ASSERT_EQ(setenv("KIROVEX_HARNESS_REMOVED", "removed", 1), 0);
  SessionOptions options;
  options.program = "/usr/bin/env";
  options.setEnvironment = {{"KIROVEX_HARNESS_OVERRIDDEN", "new"}, {"KIROVEX_HARNESS_ADDED", "added"}};
  options.unsetEnvironment = {"KIROVEX_HARNESS_REMOVED"};
  TerminalSession session(options);
  ASSERT_TRUE(session.WaitForExit());

  // A multiset keeps duplicates, so an override that added a second entry instead of replacing the
  // old one would be noticed.
  std::multiset<std::string> entries;
  std::istringstream lines(session.Output());
  for (std::string line; std::getline(lines, line);) {
    // The pty turns the newline of each line into "\r\n", and getline removes just the "\n".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with("KIROVEX_HARNESS_")) entries.insert(line);
  }
  EXPECT_EQ(entries,
            (std::multiset<std::string>{"KIROVEX_HARNESS_ADDED=added", "KIROVEX_HARNESS_INHERITED=inherited",
                                        "KIROVEX_HARNESS_OVERRIDDEN=new"}));
  // Cleans up so that children started by later tests do not inherit these variables.
  unsetenv("KIROVEX_HARNESS_INHERITED");
  unsetenv("KIROVEX_HARNESS_OVERRIDDEN");
  unsetenv("KIROVEX_HARNESS_REMOVED");
}

TEST(TerminalSessionProcess, WorkingDirectoryIsSet) {
  const ScratchDirectory scratch("/tmp");
  const std::string directory = scratch.Path().string();
  SessionOptions options;
  options.program = "/bin/pwd";
  options.workingDirectory = directory;
  TerminalSession session(options);
  EXPECT_TRUE(session.WaitForExit());
  // The program has ended, but a wait tests its condition before giving up, so this compares the
  // final screen at once.
  EXPECT_TRUE(session.WaitForText({1, 1}, directory)) << session.ScreenText();
}

TEST(TerminalSessionProcess, OnlyTheStandardStreamsReachTheProgram) {
  // A descriptor the test leaks without close-on-exec, and another session's pty.
  const int leaked = open("/dev/null", O_RDONLY);
  ASSERT_GE(leaked, 0);
  // Keeps a second pty open in the test process while ls runs; its descriptors must not show up in
  // the listing.
  TerminalSession other(Probe());
  SessionOptions options;
  options.program = "/bin/ls";
  options.arguments = {"-1", "/proc/self/fd"};
  TerminalSession session(options);
  ASSERT_TRUE(session.WaitForExit());
  // Closed only after ls has ended, so the descriptor was open when the child was forked.
  close(leaked);
  // ls itself holds the directory it lists open as descriptor 3.
  EXPECT_TRUE(session.ScreenText().starts_with("0\n1\n2\n3\n\n")) << session.ScreenText();
}

TEST(TerminalSessionModes, ModesNowShowWhatTheProgramSet) {
  // The text is printed after stty has finished, so once it shows, the new modes are in force.
  TerminalSession session(Shell("stty raw -echo; printf ready; exec head -c1"));
  ASSERT_TRUE(session.WaitForText({1, 1}, "ready"));
  // Recorded before the exec, so it still shows the cooked, echoing pty that the script has since
  // changed.
  const termios before = session.ModesBefore();
  EXPECT_NE(before.c_lflag & ICANON, 0u);
  EXPECT_NE(before.c_lflag & ECHO, 0u);
  const termios now = session.ModesNow();
  EXPECT_EQ(now.c_lflag & ICANON, 0u);
  EXPECT_EQ(now.c_lflag & ECHO, 0u);
  // Raw mode hands over the single byte without a line end, so head gets its one character and
  // exits.
  session.TypeText("x");
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.ExitCode(), 0);
}

TEST(TerminalSessionSize, TheProgramSeesTheSizeAndItsChanges) {
  SessionOptions options = Probe();
  options.columns = 90;
  options.rows = 28;
  TerminalSession session(options);
  ASSERT_TRUE(session.WaitForText({1, 1}, "ready tty"));
  EXPECT_EQ(session.Columns(), 90);
  EXPECT_EQ(session.Rows(), 28);
  // Resize takes columns first, while the probe reports rows first: 30x100.
  session.Resize(100, 30);
  EXPECT_TRUE(session.WaitFor([&] { return session.Output().ends_with("winch 30x100 "); }))
      << session.Output();
  EXPECT_EQ(session.Columns(), 100);
  EXPECT_EQ(session.Rows(), 30);
}

TEST(TerminalSessionSize, TheScreenTakesTheNewSize) {
  // stty prints rows, then columns. The read holds the script until Enter, so the second stty runs
  // after the resize.
  TerminalSession session(Shell("stty size; read line; stty size; printf '\\033[30;100HZ'"));
  ASSERT_TRUE(session.WaitForText({1, 1}, "25 80"));
  session.Resize(100, 30);
  session.TypeKey(VTERM_KEY_ENTER);
  ASSERT_TRUE(session.WaitForExit());
  // The first size is in row 1 and the echoed Enter ends row 2, so the second size lands in row 3.
  EXPECT_EQ(session.Text({1, 3}, 6), "30 100") << session.ScreenText();
  // Cursor moves are clamped to the screen, so Z reaches this corner only if the emulated terminal
  // has grown as well.
  EXPECT_EQ(session.Glyph({100, 30}), U'Z');
}

// seq's output, with "\r\n" line ends, is 128894 bytes, more than one 65536-byte read can take, so
// the child's exit alone does not mean that everything has been read.
TEST(TerminalSessionWaits, ExitWaitsForTheLastOutput) {
  SessionOptions options;
  options.program = "/usr/bin/seq";
  options.arguments = {"1", "20000"};
  TerminalSession session(options);
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_TRUE(session.Output().ends_with("\r\n19999\r\n20000\r\n"));
  // The last line end leaves the cursor in the empty row 25, so the last number stands in row 24.
  EXPECT_EQ(session.Text({1, 24}, 5), "20000");
}

TEST(TerminalSessionWaits, WaitsGiveUpWhenTheGoalCannotCome) {
  TerminalSession ended(Shell("printf done"));
  // Returns well before the default 10 seconds: with the child reaped and its output ended, the
  // text can no longer come.
  EXPECT_FALSE(ended.WaitForText({1, 1}, "never"));
  EXPECT_TRUE(ended.Exited());

  TerminalSession running(Probe());
  // Here the deadline ends the wait, and the child is left running for the destructor to kill.
  EXPECT_FALSE(running.WaitForExit(0.2));
  EXPECT_FALSE(running.Exited());
  EXPECT_EQ(running.ExitCode(), -1);
  EXPECT_EQ(running.TermSignal(), -1);
}

TEST(TerminalSessionWaits, QuietMeansNoOutputForThatLong) {
  TerminalSession idle(Probe());
  ASSERT_TRUE(idle.WaitForText({1, 1}, "ready tty"));
  EXPECT_TRUE(idle.WaitForQuiet(0.1));
  EXPECT_EQ(idle.Output(), "ready tty\r\n");

  TerminalSession ticking(Shell("while :; do printf x; sleep 0.02; done"));
  // An x about every 20 ms keeps pushing the 0.5 s goal back until the 1.5 s deadline passes.
  EXPECT_FALSE(ticking.WaitForQuiet(0.5, 1.5));
}

}  // namespace

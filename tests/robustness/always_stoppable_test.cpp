// Whatever misbehaves around the real program (a spooler that never reads, a
// document that never ends, a terminal that takes nothing, signals nobody
// expects, descriptors closed at the start), the user can end it from the
// keyboard or with a signal, and the terminal comes back as it was found.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "case_name.h"
#include "process_watch.h"
#include "robust_session.h"
#include "session/expected_screen.h"
#include "session/stop_path.h"
#include "system_texts.h"

namespace {

using ::PrintTo;

namespace fs = std::filesystem;
using Perms = fs::perms;

// A signal sent to the process and not yet taken by it.
bool Pending(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("SigPnd:") || line.starts_with("ShdPnd:")) {
      if ((std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1) return true;
    }
  }
  return false;
}

// Types Ctrl-C and waits until the system has taken its signal: a second one
// sent before would merge with it.
void TypeBreakAndWaitTaken(TerminalSession& session) {
  session.TypeChar('c', VTERM_MOD_CTRL);
  ASSERT_TRUE(session.WaitForQuiet(0.1));
  ASSERT_TRUE(session.WaitFor([&] { return !Pending(session.Pid(), SIGINT); })) << "Ctrl-C not taken";
}

// Cells that a UTF-8 text takes: one for each character.
int Cells(std::string_view utf8) {
  int cells = 0;
  for (const char c : utf8) cells += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return cells;
}

class AlwaysStoppable : public ::testing::Test {
 protected:
  void TearDown() override {
    // lp runs in the program's process group; a hung one must not outlive the test.
    std::ifstream pidFile(disk.Path() / "lp.pid");
    if (pid_t lp = 0; pidFile >> lp && lp > 0) kill(lp, SIGKILL);
  }

  void StartWith(KirovexRun run) {
    if (run.directory.empty()) run.directory = disk.Path().string();
    session = StartKirovex(run);
    ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  }

  // A script in the disk that runs the program as the shell line says
  // (PROGRAM stands for it), started as the program is.
  std::unique_ptr<TerminalSession> StartThrough(const std::string& line, KirovexRun run = {}) {
    std::string script = line;
    script.replace(script.find("PROGRAM"), 7, "'" + KirovexProgram() + "'");
    disk.Write("through", "#!/bin/sh\n" + script + "\n", Perms::owner_all);
    if (run.directory.empty()) run.directory = disk.Path().string();
    return StartProgramAsKirovex((disk.Path() / "through").string(), run);
  }

  // An lp of the test's own, first on PATH; it notes its pid for TearDown.
  // bash, not dash: dash starts its commands with vfork, and a parent waiting
  // in vfork for a child that Ctrl-Z stopped reads as 'D', not stopped.
  std::pair<std::string, std::string> SpoolerOnPath(const std::string& body) {
    disk.Write("bin/lp", "#!/bin/bash\necho $$ > '" + (disk.Path() / "lp.pid").string() + "'\n" + body + "\n",
               Perms::owner_all);
    return {"PATH", (disk.Path() / "bin").string() + ":" + std::getenv("PATH")};
  }

  pid_t SpoolerPid() const {
    std::ifstream pidFile(disk.Path() / "lp.pid");
    pid_t lp = -1;
    pidFile >> lp;
    return lp;
  }

  // The menu key, P and Y: the system prints.
  void Print(TerminalSession& on, char menuKey) {
    on.TypeChar(static_cast<unsigned char>(menuKey));
    ASSERT_TRUE(on.WaitForText({18, 10}, kOutputQuestion)) << on.ScreenText();
    on.TypeChar('P');
    ASSERT_TRUE(on.WaitForText({21, 10}, kPrinterQuestion)) << on.ScreenText();
    on.TypeChar('Y');
    ASSERT_TRUE(on.WaitForText({32, 12}, kPrinting)) << on.ScreenText();
  }

  ScratchDirectory disk;
  std::unique_ptr<TerminalSession> session;
};

// A spooler that never reads its input and never ends: the system waits on
// it with every signal in view, and every stop still ends the system with
// the terminal given back.
struct HungSpoolerCase {
  const char* name;
  int lines;   // of DISK.DOC: a few fit the pipe, many do not
  int signal;  // sent from outside; 0 for Ctrl-C typed twice
};

class HungSpooler : public AlwaysStoppable, public ::testing::WithParamInterface<HungSpoolerCase> {};

TEST_P(HungSpooler, GivesTheTerminalBack) {
  const HungSpoolerCase& stop = GetParam();
  disk.Write("DISK.DOC", ManyLines(stop.lines));
  StartWith({.environment = {SpoolerOnPath("exec sleep 600")}});
  Print(*session, 'D');
  ASSERT_TRUE(session->WaitFor([&] { return WaitChannel(session->Pid()).find("poll") != std::string::npos; }))
      << "waits in " << WaitChannel(session->Pid());

  if (stop.signal != 0) {
    session->Signal(stop.signal);
  } else {
    TypeBreakAndWaitTaken(*session);
    ASSERT_FALSE(session->Exited()) << "one Ctrl-C waits for the job to be handed over";
    session->TypeChar('c', VTERM_MOD_CTRL);
  }
  // The stop's writes have a second in all: this bound only proves no hang.
  ASSERT_TRUE(WaitForStop(*session, 5)) << "still running:\n" << session->ScreenText();
  ExpectEnding(*session, stop.signal != 0 ? StopEnding{.signal = stop.signal} : StopEnding{.exitCode = 255});
  if (stop.signal == 0) {
    EXPECT_EQ(session->Text({32, 12}, 17), kPrinting + "^C") << session->ScreenText();
  }
  ExpectTerminalGivenBack(*session);
}

INSTANTIATE_TEST_SUITE_P(, HungSpooler,
                         ::testing::Values(HungSpoolerCase{"SigtermWhileHandingOver", 3000, SIGTERM},
                                           HungSpoolerCase{"SighupWhileHandingOver", 3000, SIGHUP},
                                           HungSpoolerCase{"SigquitWhileHandingOver", 3000, SIGQUIT},
                                           HungSpoolerCase{"SigtermWhileWaitingForItsEnd", 3, SIGTERM},
                                           HungSpoolerCase{"CtrlCTwiceWhileHandingOver", 3000, 0},
                                           HungSpoolerCase{"CtrlCTwiceWhileWaitingForItsEnd", 3, 0}),
                         CaseName());

// Ctrl-Z while printing, from a job-control shell: the system and lp stop
// together, fg goes on with both, and the job comes out whole, each line once.
TEST_F(AlwaysStoppable, CtrlZWhilePrintingStopsItAndTheSpooler) {
  const std::string document = ManyLines(3000);
  disk.Write("DISK.DOC", document);
  const fs::path gate = disk.Path() / "go";
  const auto [name, path] =
      SpoolerOnPath("while [ ! -e '" + gate.string() + "' ]; do sleep 0.02; done\nexec cat > '" +
                    (disk.Path() / "received").string() + "'");
  ASSERT_TRUE(StartKirovexFromShell(disk.Path().string(), session, name + "='" + path + "'"))
      << session->ScreenText();
  Print(*session, 'D');
  ASSERT_TRUE(session->WaitFor([&] { return SpoolerPid() > 0; }));

  session->TypeChar('z', VTERM_MOD_CTRL);
  ASSERT_TRUE(session->WaitFor([&] { return session->ScreenText().find("Stopped") != std::string::npos; }))
      << session->ScreenText();
  EXPECT_TRUE(session->WaitFor([&] { return ProcessState(SpoolerPid()) == 'T'; }))
      << ProcessState(SpoolerPid());
  std::ofstream(gate) << "go";
  session->TypeText("fg\r");
  ASSERT_TRUE(WaitForMenu(*session, 60)) << session->ScreenText();
  EXPECT_TRUE(ReadFile(disk.Path() / "received") == document) << "the job differs from the document";
}

// Documents whose bytes never end or never come: Ctrl-C answers at once.
struct EndlessDocumentCase {
  const char* name;
  std::function<void(const fs::path& document)> make;
};

class EndlessDocument : public AlwaysStoppable, public ::testing::WithParamInterface<EndlessDocumentCase> {
 public:
  // The writer that a FIFO case keeps open and never writes to.
  static inline int silentWriter = -1;

 protected:
  void TearDown() override {
    if (silentWriter >= 0) close(silentWriter);
    silentWriter = -1;
    AlwaysStoppable::TearDown();
  }
};

TEST_P(EndlessDocument, CtrlCEndsTheReading) {
  GetParam().make(disk.Path() / "cat.doc");
  StartWith({});
  session->TypeChar('O');
  ASSERT_TRUE(session->WaitForText({18, 10}, kOutputQuestion)) << session->ScreenText();
  session->TypeChar('S');
  ASSERT_TRUE(session->WaitForQuiet(0.3));
  ASSERT_FALSE(session->Exited()) << session->ScreenText();

  session->TypeChar('c', VTERM_MOD_CTRL);
  ASSERT_TRUE(WaitForStop(*session, 5)) << "Ctrl-C was not answered:\n" << session->ScreenText();
  EXPECT_EQ(session->ExitCode(), 255);
  EXPECT_NE(session->ScreenText().find("^C"), std::string::npos) << session->ScreenText();
  ExpectTerminalGivenBack(*session);
}

INSTANTIATE_TEST_SUITE_P(
    , EndlessDocument,
    ::testing::Values(EndlessDocumentCase{"EndlessZeros",
                                          [](const fs::path& d) { fs::create_symlink("/dev/zero", d); }},
                      EndlessDocumentCase{"FifoThatNobodyOpens",
                                          [](const fs::path& d) { ASSERT_EQ(mkfifo(d.c_str(), 0600), 0); }},
                      EndlessDocumentCase{"FifoWhoseWriterIsSilent",
                                          [](const fs::path& d) {
                                            ASSERT_EQ(mkfifo(d.c_str(), 0600), 0);
                                            EndlessDocument::silentWriter =
                                                open(d.c_str(), O_RDWR | O_CLOEXEC);
                                          }},
                      EndlessDocumentCase{"TheTerminalItself",
                                          [](const fs::path& d) { fs::create_symlink("/dev/tty", d); }}),
    CaseName());

// Standard descriptors closed at the start: /dev/null takes their place, so
// that no pipe of the system's own does.
struct ClosedDescriptorsCase {
  const char* name;
  const char* line;
  int exitCode;  // -1: the menu is painted and E ends it
};

class ClosedDescriptors : public AlwaysStoppable,
                          public ::testing::WithParamInterface<ClosedDescriptorsCase> {};

TEST_P(ClosedDescriptors, AreOpenedOnDevNull) {
  session = StartThrough(GetParam().line);
  if (GetParam().exitCode < 0) {
    ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
    session->TypeChar('E');
  }
  ASSERT_TRUE(WaitForStop(*session)) << "still running:\n" << session->ScreenText();
  EXPECT_EQ(session->ExitCode(), GetParam().exitCode < 0 ? 0 : GetParam().exitCode);
  EXPECT_TRUE(SameModes(session->ModesNow(), session->ModesBefore()));
}

INSTANTIATE_TEST_SUITE_P(, ClosedDescriptors,
                         ::testing::Values(ClosedDescriptorsCase{"StandardInput", "exec PROGRAM <&-", 161},
                                           ClosedDescriptorsCase{"StandardInputAndOutput",
                                                                 "exec PROGRAM <&- >&-", 161},
                                           ClosedDescriptorsCase{"StandardError", "exec PROGRAM 2>&-", -1}),
                         CaseName());

// A terminal that reports 0 x 0 does not know its size: LINES and COLUMNS
// say it when set, else it is taken for 80 x 25.
struct UnknownSizeCase {
  const char* name;
  const char* variables;
  bool menu;  // else the request to enlarge the terminal
};

class UnknownSize : public AlwaysStoppable, public ::testing::WithParamInterface<UnknownSizeCase> {};

TEST_P(UnknownSize, IsTakenFromTheEnvironment) {
  session = StartThrough(std::string("stty rows 0 cols 0; ") + GetParam().variables + " exec PROGRAM",
                         {.unsetEnvironment = {"LINES", "COLUMNS"}});
  if (GetParam().menu) {
    ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
    EXPECT_TRUE(MenuIsComplete(*session));
  } else {
    ASSERT_TRUE(session->WaitForText({1, 1}, kEnlargeRequest)) << session->ScreenText();
  }
  session->TypeChar('c', VTERM_MOD_CTRL);
  ASSERT_TRUE(WaitForStop(*session));
  EXPECT_EQ(session->ExitCode(), 255);
}

INSTANTIATE_TEST_SUITE_P(, UnknownSize,
                         ::testing::Values(UnknownSizeCase{"NothingSet", "", true},
                                           UnknownSizeCase{"LinesAndColumnsFit", "LINES=25 COLUMNS=80", true},
                                           UnknownSizeCase{"LinesAndColumnsTooSmall", "LINES=24 COLUMNS=80",
                                                           false}),
                         CaseName());

// Control codes in the name of the program's directory are glyphs on the CD
// line at E, as every other code is: none moves the cursor or rings.
TEST_F(AlwaysStoppable, ControlCodesInTheDirectoryNameAreGlyphsAtE) {
  ScratchDirectory parent{"/tmp"};
  const std::string name = "a\rb\nc\bd\ae\x7f";
  const fs::path directory = parent.Path() / name;
  fs::create_directory(directory);
  session = StartKirovex({.directory = directory.string()});
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  session->TypeChar('E');
  ASSERT_TRUE(WaitForStop(*session));
  EXPECT_EQ(session->ExitCode(), 0);
  std::string parentText = parent.Path().string();
  for (char& c : parentText)
    if (c == '/') c = '\\';
  const std::string line = "To get to the program directory, type: CD " + parentText + "\\a♪b◙c◘d•e⌂ <ENTER>";
  EXPECT_EQ(session->Text({1, 6}, Cells(line)), line) << session->ScreenText();
  EXPECT_EQ(session->Bells(), 0);
}

// A child that leaves O_NONBLOCK on the terminal leaves it to nobody: the
// next child and the user's shell after the stop find the flags as they were.
TEST_F(AlwaysStoppable, NonBlockingLeftByAChildIsTakenBack) {
  const std::string flagOf0 =
      "perl -e 'use Fcntl; print((fcntl(STDIN, F_GETFL, 0) & O_NONBLOCK) ? \"on\" : \"off\")'";
  disk.Write("ZOB-RIN.EXE",
             "#!/bin/sh\nperl -e 'use Fcntl; fcntl(STDIN, F_SETFL, fcntl(STDIN, F_GETFL, 0) | O_NONBLOCK)'\n"
             "printf child-one\n",
             Perms::owner_all);
  disk.Write("TUMEX.EXE", "#!/bin/sh\n" + flagOf0 + " > next-child-found\n", Perms::owner_all);
  session = StartThrough("PROGRAM; status=$?; " + flagOf0 + " > shell-found; exit $status");
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  session->TypeChar('1');
  ASSERT_TRUE(session->WaitFor([&] { return session->Output().find("child-one") != std::string::npos; }));
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  ASSERT_TRUE(MenuIsComplete(*session));
  session->TypeChar('2');
  ASSERT_TRUE(session->WaitFor([&] { return fs::exists(disk.Path() / "next-child-found"); }));
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  session->TypeChar('1');
  ASSERT_TRUE(session->WaitFor(
      [&] { return session->Output().find("child-one") != session->Output().rfind("child-one"); }));
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  session->TypeChar('E');
  ASSERT_TRUE(WaitForStop(*session));
  EXPECT_EQ(session->ExitCode(), 0);
  EXPECT_EQ(ReadFile(disk.Path() / "next-child-found"), "off");
  EXPECT_EQ(ReadFile(disk.Path() / "shell-found"), "off");
}

// After the last text of a stop the rest of the screen is the terminal's own
// again; the text itself stays as written.
struct CleanStopCase {
  const char* name;
  std::function<void(TerminalSession&)> stop;
  Place lastTextAt;
  const char* lastText;
  int background;  // of the last text
};

class CleanBelowTheLastText : public AlwaysStoppable, public ::testing::WithParamInterface<CleanStopCase> {};

TEST_P(CleanBelowTheLastText, AfterTheStop) {
  ScratchDirectory parent{"/tmp"};
  session = StartKirovex({.directory = parent.Path().string()});
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  GetParam().stop(*session);
  ASSERT_TRUE(WaitForStop(*session));
  const std::string text = GetParam().lastText;
  EXPECT_EQ(session->Text(GetParam().lastTextAt, static_cast<int>(text.size())), text)
      << session->ScreenText();
  EXPECT_EQ(session->Background(GetParam().lastTextAt), GetParam().background);
  ExpectCleanBelowCursor(*session);
}

INSTANTIATE_TEST_SUITE_P(
    , CleanBelowTheLastText,
    ::testing::Values(
        CleanStopCase{"Exit", [](TerminalSession& s) { s.TypeChar('E'); }, {1, 7}, kExitRunLine.c_str(), 1},
        CleanStopCase{
            "CtrlC", [](TerminalSession& s) { s.TypeChar('c', VTERM_MOD_CTRL); }, {48, 22}, "^C", 1},
        CleanStopCase{
            "Sigterm", [](TerminalSession& s) { s.Signal(SIGTERM); }, {27, 4}, kMenuTitle.c_str(), 1}),
    CaseName());

}  // namespace

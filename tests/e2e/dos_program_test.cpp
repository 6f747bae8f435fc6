// The disk's DOS programs, run from the menu in Debian's dosbox: without a
// display and in the window of a private X server, refused by DOS, with no
// emulator at all, ended by SIGTERM; and files that only look like DOS
// programs, which keep today's answer without starting the emulator. Every
// run has a home and a temporary folder of its own, which must stay empty.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "case_name.h"
#include "process/child_process.h"
#include "process/run_process.h"
#include "session/expected_screen.h"
#include "session/kirovex_session.h"
#include "xvfb_display.h"

namespace {

using ::PrintTo;

namespace fs = std::filesystem;

constexpr fs::perms kReadable = fs::perms::owner_read | fs::perms::owner_write;
constexpr fs::perms kRunnable = fs::perms::owner_all;

// The first child of the process with the name given, 0 when there is none.
pid_t ChildNamed(pid_t parent, const std::string& name) {
  std::ifstream children("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
  for (pid_t child; children >> child;) {
    std::ifstream comm("/proc/" + std::to_string(child) + "/comm");
    std::string command;
    if (std::getline(comm, command) && command == name) return child;
  }
  return 0;
}

// Running and not a zombie.
bool Alive(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string field;
  for (int i = 0; i < 3 && stat >> field; ++i) {
  }
  return stat && field != "Z";
}

bool Empty(const fs::path& folder) { return fs::is_empty(folder); }

std::string Names(const fs::path& folder) {
  std::string names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) names += entry.path().string() + "\n";
  return names;
}

class DosProgramTest : public KirovexTest {
 protected:
  // A DOS test program of the build, as the disk's first program.
  void PutProgram(const char* program, fs::perms perms = kReadable) {
    std::ifstream in(std::string(KIROVEX_DOS_PROGRAMS_DIR) + "/" + program, std::ios::binary);
    disk.Write("ZOB-RIN.EXE", std::string(std::istreambuf_iterator<char>(in), {}), perms);
  }

  // The menu with standard error into a file, started in the folder given
  // (the disk unless named), without a display unless the run sets one.
  // With shellStays, as from a user's shell that goes on after the menu: a
  // shell with job control starts it as a job of its own, says its status
  // ("menu-ended N") and stays, so that nothing of the menu's is ended by the
  // terminal's hang-up.
  void StartWithErrorsApart(KirovexRun run = {}, bool shellStays = false) {
    const fs::path wrapper = errorsFolder.Path() / "errors-apart";
    std::ofstream(wrapper) << "#!/bin/sh\n"
                           << (shellStays ? "set -m\n" : "exec ") << "'" << KirovexProgram() << "' 2>'"
                           << Errors().string() << "'\n"
                           << (shellStays ? "echo menu-ended $?\nexec sleep 60\n" : "");
    fs::permissions(wrapper, fs::perms::owner_all);
    if (run.directory.empty()) run.directory = disk.Path().string();
    run.environment.emplace_back("HOME", home.Path().string());
    run.environment.emplace_back("TMPDIR", temporary.Path().string());
    bool display = false;
    for (const auto& [name, value] : run.environment) display = display || name == "DISPLAY";
    if (!display) run.unsetEnvironment.push_back("DISPLAY");
    run.unsetEnvironment.push_back("WAYLAND_DISPLAY");
    run.unsetEnvironment.push_back("SDL_VIDEODRIVER");
    session = StartProgramAsKirovex(wrapper.string(), run);
    ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  }

  fs::path Errors() const { return errorsFolder.Path() / "errors"; }

  // The menu started from a shell that stays, and the DOS program run until
  // it waits for a key that never comes.
  void RunFromShellUntilWaiting(pid_t& menu, pid_t& emulator) {
    PutProgram("TEXTKEYS.EXE");
    StartWithErrorsApart({}, true);
    menu = ChildNamed(session->Pid(), "kirovex");
    ASSERT_NE(menu, 0);
    session->TypeChar('1');
    ASSERT_TRUE(session->WaitFor(
        [&] {
          emulator = ChildNamed(menu, "dosbox");
          return emulator != 0 && fs::exists(disk.Path() / "KEYS.TXT");
        },
        30))
        << session->ScreenText();
  }

  // What the shell says once the menu has ended, "menu-ended" and its status.
  bool WaitForShellToSay(const std::string& ended) {
    return session->WaitFor([&] { return session->Output().find(ended) != std::string::npos; }, 5);
  }

  static void ExpectEndedSoon(pid_t emulator) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Alive(emulator) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(Alive(emulator)) << "dosbox outlived the menu";
    if (Alive(emulator)) kill(emulator, SIGKILL);
  }

  // For a failure: the screen and what the menu said on standard error.
  std::string Shown() const {
    return session->ScreenText() + (fs::exists(Errors()) ? "stderr: " + ReadFile(Errors()) : "");
  }

  // Key 1, then the wait until the file appears: the DOS program has run so
  // far.
  bool RunUntil(const fs::path& written) {
    session->TypeChar('1');
    return session->WaitFor([&] { return fs::exists(written); }, 30);
  }

  // The emulator has ended, and the menu is back as it was, quiet.
  void ExpectMenuBack() {
    ASSERT_TRUE(session->WaitFor(
        [&] { return ChildNamed(session->Pid(), "dosbox") == 0 && WaitForMenu(*session, 0); }, 30))
        << session->ScreenText();
    ASSERT_TRUE(session->WaitForQuiet(0.3));
    ExpectScreen(*session, MenuScreen());
    ExpectCursor(*session, {48, 22});
    EXPECT_TRUE(session->CursorVisible());
  }

  // The report of a refused start, its code the exit status, the terminal
  // given back.
  void ExpectReport(const std::string& report, int code) {
    ASSERT_TRUE(WaitForStop(*session, 30)) << session->ScreenText();
    EXPECT_EQ(session->ExitCode(), code);
    Screen screen{};
    Put(screen, {1, 1}, std::u32string(report.begin(), report.end()));
    CleanBelow(screen, {1, 2});
    ExpectScreen(*session, screen);
    ExpectTerminalRestored(*session);
  }

  // Nothing under the user's home, no scratch folder left behind.
  void ExpectNothingLeft() {
    EXPECT_TRUE(Empty(home.Path())) << Names(home.Path());
    EXPECT_TRUE(Empty(temporary.Path())) << Names(temporary.Path());
  }

  ScratchDirectory home;
  ScratchDirectory temporary;
  ScratchDirectory errorsFolder;
};

// Copied from a disk without execute permission, in a folder whose name has
// blanks, quotes, a percent sign and a variable: none of it reaches dosbox.
TEST_F(DosProgramTest, HeadlessRunWithoutExecutePermissionComesBack) {
  const fs::path folder = disk.Path() / "My \"100%\" $HOME disk";
  fs::create_directory(folder);
  std::ifstream in(std::string(KIROVEX_DOS_PROGRAMS_DIR) + "/FREEMEM.EXE", std::ios::binary);
  std::ofstream(folder / "ZOB-RIN.EXE", std::ios::binary) << in.rdbuf();
  fs::permissions(folder / "ZOB-RIN.EXE", kReadable);
  StartWithErrorsApart({.directory = folder.string()});
  ASSERT_TRUE(RunUntil(folder / "FREEMEM.TXT")) << Shown();
  ASSERT_NO_FATAL_FAILURE(ExpectMenuBack());
  EXPECT_GE(std::stoi(ReadFile(folder / "FREEMEM.TXT")), 620);
  Exit();
  EXPECT_EQ(ReadFile(Errors()), "");
  ExpectNothingLeft();
}

// DOS refuses a program that asks for more memory than there is: the
// report and the status of a refused start, as for any program.
TEST_F(DosProgramTest, StartRefusedByDosIsReportedAsForAnyProgram) {
  PutProgram("REFUSED.EXE");
  StartWithErrorsApart();
  session->TypeChar('1');
  ExpectReport(" Out Of Memory ", 8);
  EXPECT_EQ(ReadFile(Errors()), "");
  ExpectNothingLeft();
}

TEST_F(DosProgramTest, NoDosboxGivesElevenAndTheHint) {
  PutProgram("FREEMEM.EXE");
  StartWithErrorsApart({.environment = {{"PATH", (errorsFolder.Path() / "nothing-here").string()}}});
  session->TypeChar('1');
  ExpectReport(" Dos Error # 11", 11);
  EXPECT_EQ(ReadFile(Errors()), "kirovex: ZOB-RIN.EXE is a DOS program: install dosbox to run it\n");
  EXPECT_FALSE(fs::exists(disk.Path() / "FREEMEM.TXT"));
  ExpectNothingLeft();
}

// A display that cannot be opened: dosbox gives up, says why in its log and
// exits 0 all the same.
TEST_F(DosProgramTest, EmulatorThatCannotStartGivesElevenAndItsWords) {
  PutProgram("FREEMEM.EXE");
  StartWithErrorsApart({.environment = {{"DISPLAY", ":4095"}}});
  session->TypeChar('1');
  ExpectReport(" Dos Error # 11", 11);
  EXPECT_TRUE(
      ReadFile(Errors()).starts_with("kirovex: ZOB-RIN.EXE is a DOS program: dosbox could not start: "))
      << ReadFile(Errors());
  ExpectNothingLeft();
}

struct LookAlikeCase {
  const char* name;
  std::string bytes;
};

class NoDosProgram : public DosProgramTest, public ::testing::WithParamInterface<LookAlikeCase> {};

// A dosbox of the test's own on PATH tells whether anything started it.
TEST_P(NoDosProgram, KeepsElevenWithoutStartingTheEmulator) {
  const fs::path bin = errorsFolder.Path() / "bin";
  fs::create_directory(bin);
  const fs::path started = errorsFolder.Path() / "dosbox-started";
  std::ofstream(bin / "dosbox") << "#!/bin/sh\necho started > '" << started.string() << "'\n";
  fs::permissions(bin / "dosbox", kRunnable);
  disk.Write("ZOB-RIN.EXE", GetParam().bytes, kRunnable);
  StartWithErrorsApart({.environment = {{"PATH", bin.string() + ":" + std::getenv("PATH")}}});
  session->TypeChar('1');
  ExpectReport(" Dos Error # 11", 11);
  EXPECT_FALSE(fs::exists(started));
  EXPECT_EQ(ReadFile(Errors()), "");
}

std::string WindowsProgram() {
  std::string image(0x100, '\0');
  image.replace(0, 2, "MZ");
  image[0x18] = 0x40;
  image[0x3C] = static_cast<char>(0x80);
  image.replace(0x80, 4, std::string("PE\0\0", 4));
  return image;
}

INSTANTIATE_TEST_SUITE_P(, NoDosProgram,
                         ::testing::Values(LookAlikeCase{"WindowsProgram", WindowsProgram()},
                                           LookAlikeCase{"TextFile", "ZOB-RIN: the game of the year\r\n"}),
                         CaseName());

// The program waits for a key that never comes: SIGTERM ends the menu and
// the emulator with it, dosbox's files go, and the terminal is given back as
// it was found.
TEST_F(DosProgramTest, SigtermEndsTheEmulatorAndTheMenu) {
  pid_t menu = 0, emulator = 0;
  ASSERT_NO_FATAL_FAILURE(RunFromShellUntilWaiting(menu, emulator));
  kill(menu, SIGTERM);
  // The stop's own bound is about 2 s; more here for a busy machine.
  ASSERT_TRUE(WaitForShellToSay("menu-ended 143")) << session->ScreenText();
  const std::string output = session->Output();
  const std::size_t ended = output.find("menu-ended");
  ExpectEndedSoon(emulator);
  ExpectNothingLeft();
  EXPECT_TRUE(SameModes(session->ModesNow(), session->ModesBefore()));
  EXPECT_TRUE(session->CursorVisible());
  // The stop's last bytes before the shell's: the colours reset and the
  // cursor shown, the screen erased below the last text.
  const std::string stop = output.substr(0, ended);
  EXPECT_NE(stop.rfind("\x1b[0m\x1b[?25h"), std::string::npos) << "the terminal was not given back";
  EXPECT_TRUE(stop.ends_with(kCleanBelow)) << "the terminal was not given back";
}

// A menu killed outright cannot end its child, and the shell takes the
// terminal back: nobody could see the emulator or type into it, so it dies
// with the menu rather than run on unseen.
TEST_F(DosProgramTest, SigkillOfTheMenuEndsTheEmulatorToo) {
  pid_t menu = 0, emulator = 0;
  ASSERT_NO_FATAL_FAILURE(RunFromShellUntilWaiting(menu, emulator));
  kill(menu, SIGKILL);
  ASSERT_TRUE(WaitForShellToSay("menu-ended 137")) << session->ScreenText();
  ExpectEndedSoon(emulator);
}

// Without a display the program shows in the terminal, and Ctrl-C typed
// there is the program's, as for any program: this one reads it through the
// BIOS as a key. Its Escape ends it; the emulator ends and the menu comes
// back.
TEST_F(DosProgramTest, HeadlessProgramTakesCtrlCAndTheMenuComesBack) {
  PutProgram("TEXTKEYS.EXE");
  StartWithErrorsApart();
  ASSERT_TRUE(RunUntil(disk.Path() / "KEYS.TXT")) << Shown();
  session->SendBytes("\x03");
  session->SendBytes("\x1b");
  ASSERT_NO_FATAL_FAILURE(ExpectMenuBack());
  EXPECT_EQ(ReadFile(disk.Path() / "KEYS.TXT"), "03 2E\r\n1B 01\r\n");
  Exit();
  EXPECT_EQ(ReadFile(Errors()), "");
  ExpectNothingLeft();
}

// With a display the program shows in dosbox's window, which takes the keys
// (the program notes their PC codes) and closes when the program ends.
TEST_F(DosProgramTest, WindowOpensTakesKeysAndClosesWithTheProgram) {
  const XvfbDisplay display(errorsFolder.Path().string());
  // The window is looked for from before the start: an X server resets
  // when its last client leaves, and a dosbox that came then would find none.
  int found[2];
  ASSERT_EQ(pipe2(found, O_CLOEXEC), 0);
  const pid_t finder =
      LaunchChild({.argv = {"xdotool", "search", "--sync", "--onlyvisible", "--class", "dosbox"},
                   .setEnvironment = {{"DISPLAY", display.Name()}},
                   .stdoutFd = found[1],
                   .endWithParentThread = true});
  close(found[1]);
  PutProgram("TEXTKEYS.EXE");
  StartWithErrorsApart({.environment = {{"DISPLAY", display.Name()}}});
  ASSERT_TRUE(RunUntil(disk.Path() / "KEYS.TXT")) << Shown();
  std::string window;
  for (char c; read(found[0], &c, 1) == 1 && c != '\n';) window += c;
  close(found[0]);
  EndChild(finder);
  ASSERT_FALSE(window.empty()) << "no window of dosbox";
  PressKeys(display, window, "F10 Escape");
  ASSERT_NO_FATAL_FAILURE(ExpectMenuBack());
  EXPECT_EQ(ReadFile(disk.Path() / "KEYS.TXT"), "00 44\r\n1B 01\r\n");
  ProcessRun search;
  search.argv = {"xdotool", "search", "--onlyvisible", "--class", "dosbox"};
  search.setEnvironment = {{"DISPLAY", display.Name()}};
  EXPECT_EQ(RunProcess(search).out, "") << "the window stayed";
  Exit();
  EXPECT_EQ(ReadFile(Errors()), "");
  ExpectNothingLeft();
}

}  // namespace

// The terminal bridge end to end: the real menu runs a DOS program of its
// disk in Debian's dosbox without a display, and the program's text screen
// shows in the terminal (libvterm here) cell by cell, its keys arrive as PC
// codes, a graphics mode ends it with one line, and no emulator outlives the
// menu.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <ios>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "session/dos_bridge_session.h"
#include "session/expected_screen.h"
#include "session/kirovex_session.h"

namespace {

namespace fs = std::filesystem;

class DosBridgeTest : public KirovexTest {
 protected:
  void SetUp() override { ASSERT_TRUE(DosboxInstalled()) << kInstallDosbox; }
  void TearDown() override {
    session.reset();
    EndEmulatorsOf(scratch.Path());
  }

  // The DOS test program as ZOB-RIN.EXE, the menu started without a display,
  // and key 1.
  void RunProgram(const char* program) {
    InstallDosProgram(program, disk.Path() / "ZOB-RIN.EXE");
    Start(BridgeRun(scratch.Path()));
    session->TypeChar('1');
  }

  ScratchDirectory scratch;
};

// Every code page 437 code in every colour pair, the last cell too, the
// cursor where DOS has it, then hidden as DOS hides it.
TEST_F(DosBridgeTest, TextScreenIsExactCellByCell) {
  RunProgram("GLYPHS.EXE");
  const Screen glyphs = AllGlyphsScreen();
  ASSERT_TRUE(session->WaitFor([&] { return ShowsScreen(*session, glyphs); }, 20))
      << ShowsScreen(*session, glyphs).message();
  ASSERT_TRUE(
      session->WaitFor([&] { return session->CursorColumn() == 42 && session->CursorRow() == 17; }, 5));
  EXPECT_TRUE(session->CursorVisible());
  session->TypeChar(' ');
  EXPECT_TRUE(session->WaitFor([&] { return !session->CursorVisible(); }, 5));
  EXPECT_TRUE(ShowsScreen(*session, glyphs));
  session->TypeChar(' ');
  ASSERT_TRUE(WaitForMenu(*session, 10)) << session->ScreenText();
  ExpectScreen(*session, MenuScreen());
  EXPECT_TRUE(session->CursorVisible());
  EXPECT_TRUE(EmulatorsOf(scratch.Path()).empty());
  Exit();
}

// F10, Alt+1 and Up come as scan codes; characters with their keys' scan
// codes; Ctrl-C is the program's (a key to this one), not the menu's.
TEST_F(DosBridgeTest, KeysReachTheProgramAsPcCodes) {
  RunProgram("TEXTKEYS.EXE");
  ASSERT_TRUE(session->WaitForText({1, 6}, "Press keys; Escape ends.", 20)) << session->ScreenText();
  session->TypeKey(VTermFunctionKey(10));
  ASSERT_TRUE(session->WaitForText({1, 12}, "char 00 scan 44", 5)) << session->ScreenText();
  session->TypeChar('1', VTERM_MOD_ALT);
  session->TypeKey(VTERM_KEY_UP);
  session->TypeChar('c', VTERM_MOD_CTRL);
  session->TypeChar('a');
  session->TypeKey(VTERM_KEY_ENTER);
  ASSERT_TRUE(session->WaitForText({1, 12}, "char 0D scan 1C", 5)) << session->ScreenText();
  session->TypeKey(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(WaitForMenu(*session, 10)) << session->ScreenText();
  ExpectScreen(*session, MenuScreen());
  EXPECT_EQ(ReadFile(disk.Path() / "KEYS.TXT"),
            "00 44\r\n00 78\r\n00 48\r\n03 2E\r\n61 1E\r\n0D 1C\r\n1B 01\r\n");
  Exit();
}

// Keys typed before the program's screen came are the program's, in order:
// the emulator empties its line when it opens it, so the menu holds them.
TEST_F(DosBridgeTest, KeysTypedAheadReachTheProgram) {
  RunProgram("TEXTKEYS.EXE");
  session->TypeKey(VTermFunctionKey(10));
  session->TypeChar('z');
  ASSERT_TRUE(session->WaitForText({1, 12}, "char 7A scan 2C", 20)) << session->ScreenText();
  session->TypeKey(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(WaitForMenu(*session, 10)) << session->ScreenText();
  EXPECT_EQ(ReadFile(disk.Path() / "KEYS.TXT"), "00 44\r\n7A 2C\r\n1B 01\r\n");
  Exit();
}

// More keys than the BIOS keyboard buffer holds (15) while the program reads
// none: each waits its turn, none is lost or doubled.
TEST_F(DosBridgeTest, KeysBeyondTheBiosBufferArriveInOrder) {
  RunProgram("LATEKEYS.EXE");
  ASSERT_TRUE(session->WaitForText({1, 1}, "LATEKEYS: keys are read in a second", 20))
      << session->ScreenText();
  const std::string typed = "abcdefghijklmnopqrstuvwxyz0123456789";
  session->TypeText(typed);
  session->TypeKey(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(WaitForMenu(*session, 20)) << session->ScreenText();
  std::string characters;
  const std::string keys = ReadFile(disk.Path() / "KEYS.BIN");
  for (std::size_t at = 0; at < keys.size(); at += 2) characters += keys[at];
  EXPECT_EQ(characters, typed + "\x1b");
  Exit();
}

// A screen that changes faster than the serial line carries it still shows,
// as far as the line has carried it.
TEST_F(DosBridgeTest, ScreenThatNeverStandsStillIsShown) {
  RunProgram("BUSY.EXE");
  ASSERT_TRUE(session->WaitForText({1, 1}, "BUSY: this screen never stands still", 20))
      << session->ScreenText();
  EXPECT_EQ(session->Background({1, 1}), 1);
  session->TypeChar(' ');
  ASSERT_TRUE(WaitForMenu(*session, 10)) << session->ScreenText();
  Exit();
}

// The line between the menu and the emulator: a pseudo-terminal whose slave
// only the user may open, and whose master the emulator does not hold.
TEST_F(DosBridgeTest, SerialLineIsPrivateToTheUser) {
  RunProgram("TEXTKEYS.EXE");
  ASSERT_TRUE(session->WaitForText({1, 6}, "Press keys; Escape ends.", 20)) << session->ScreenText();
  std::string configuration;
  for (const auto& folder : fs::directory_iterator(scratch.Path() / "tmp"))
    if (fs::exists(folder.path() / "DOSBOX.CONF")) configuration = ReadFile(folder.path() / "DOSBOX.CONF");
  const std::string setting = "serial1=directserial realport:";
  const std::size_t at = configuration.find(setting);
  ASSERT_NE(at, std::string::npos) << configuration;
  const std::string port =
      configuration.substr(at + setting.size(), configuration.find('\r', at) - at - setting.size());
  ASSERT_TRUE(port.starts_with("pts/")) << port;
  struct stat line {};
  ASSERT_EQ(stat(("/dev/" + port).c_str(), &line), 0) << port;
  EXPECT_EQ(line.st_uid, getuid());
  EXPECT_EQ(line.st_mode & 077, 0u) << std::oct << line.st_mode;
  for (const pid_t emulator : EmulatorsOf(scratch.Path()))
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(emulator) + "/fd")) {
      std::error_code error;
      EXPECT_NE(fs::read_symlink(fd.path(), error), "/dev/ptmx") << "the emulator holds a master";
    }
  session->TypeKey(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(WaitForMenu(*session, 10)) << session->ScreenText();
  Exit();
}

TEST_F(DosBridgeTest, GraphicsModeSaysSoInOneLineAndTheMenuComesBack) {
  RunProgram("CGA.EXE");
  const std::string line = "ZOB-RIN.EXE switched to graphics, which needs a display. Press a key.";
  ASSERT_TRUE(session->WaitForText({1, 1}, line, 20)) << session->ScreenText();
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(session->RowText(row), std::string(80, ' ')) << row;
  EXPECT_TRUE(EmulatorsOf(scratch.Path()).empty()) << "the program is ended before the line";
  session->TypeChar('x');
  ASSERT_TRUE(WaitForMenu(*session, 10)) << session->ScreenText();
  ExpectScreen(*session, MenuScreen());
  Exit();
}

// The emulator is a child like any other: it ends with the menu, and the
// terminal is as the user had it.
TEST_F(DosBridgeTest, SigtermEndsEmulatorAndMenuTerminalAsFound) {
  RunProgram("TEXTKEYS.EXE");
  ASSERT_TRUE(session->WaitForText({1, 6}, "Press keys; Escape ends.", 20)) << session->ScreenText();
  ASSERT_FALSE(EmulatorsOf(scratch.Path()).empty());
  session->Signal(SIGTERM);
  ASSERT_TRUE(session->WaitForExit(5));
  EXPECT_TRUE(session->TermSignal() == SIGTERM || session->ExitCode() == 128 + SIGTERM);
  EXPECT_TRUE(EmulatorsOf(scratch.Path()).empty());
  ExpectTerminalRestored(*session);
}

// The terminal closed under a running DOS program: the menu and the emulator
// end, whichever notices first (the hang-up, or the keyboard gone), and
// dosbox's files go.
TEST_F(DosBridgeTest, HangUpEndsEmulatorAndMenu) {
  RunProgram("TEXTKEYS.EXE");
  ASSERT_TRUE(session->WaitForText({1, 6}, "Press keys; Escape ends.", 20)) << session->ScreenText();
  session->HangUp();
  ASSERT_TRUE(session->WaitForExit(5));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (!EmulatorsOf(scratch.Path()).empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(EmulatorsOf(scratch.Path()).empty());
  EXPECT_TRUE(fs::is_empty(scratch.Path() / "tmp")) << "dosbox's scratch folder is left";
}

// Keys from a pipe that ends: nobody can type into the program any more, so
// it is ended, and the menu meets the keyboard's end as its read fault.
TEST_F(DosBridgeTest, KeyboardEndEndsEmulatorAndMenuStopsWith161) {
  InstallDosProgram("TEXTKEYS.EXE", disk.Path() / "ZOB-RIN.EXE");
  KirovexRun run = BridgeRun(scratch.Path());
  run.stdinIsPty = false;
  run.directory = disk.Path().string();
  session = StartKirovex(run);
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  session->WriteStdin("1");
  ASSERT_TRUE(session->WaitForText({1, 6}, "Press keys; Escape ends.", 20)) << session->ScreenText();
  session->CloseStdin();
  ASSERT_TRUE(session->WaitForExit(10)) << session->ScreenText();
  EXPECT_EQ(session->ExitCode(), 161);
  EXPECT_TRUE(EmulatorsOf(scratch.Path()).empty());
}

}  // namespace

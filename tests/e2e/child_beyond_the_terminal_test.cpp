// What a disk's program gets from the real menu beyond the terminal: the
// standard descriptors as the user's, and a menu that does not stop under it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "session/kirovex_session.h"

namespace {

namespace fs = std::filesystem;

constexpr fs::perms kRunnable = fs::perms::owner_all;

class ChildHandOver : public ::testing::Test {
 protected:
  // Program 1 of the disk, a shell script.
  void WriteProgram(const std::string& body) {
    disk.Write("ZOB-RIN.EXE", "#!/bin/sh\n" + body + "\n", kRunnable);
  }

  // The menu started by a script of the disk's, as the shell line says
  // (PROGRAM stands for it).
  void StartThrough(std::string line) {
    line.replace(line.find("PROGRAM"), 7, "'" + KirovexProgram() + "'");
    disk.Write("through", "#!/bin/sh\n" + line + "\n", kRunnable);
    session = StartProgramAsKirovex((disk.Path() / "through").string(), {.directory = disk.Path().string()});
    ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  }

  std::string Seen(const std::string& file) {
    std::ifstream in(disk.Path() / file);
    std::string line;
    std::getline(in, line);
    return line;
  }

  ScratchDirectory disk;
  std::unique_ptr<TerminalSession> session;
};

// `kirovex 2>&-`: the menu's /dev/null in the place of the closed standard
// error is the child's standard error too, never a pipe of the menu's own
// that took the free descriptor.
TEST_F(ChildHandOver, AClosedStandardErrorIsDevNullForTheChild) {
  WriteProgram("readlink /proc/self/fd/2 > fd2");
  StartThrough("exec PROGRAM 2>&-");
  session->TypeChar('1');
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  session->TypeChar('E');
  ASSERT_TRUE(WaitForStop(*session));
  EXPECT_EQ(Seen("fd2"), "/dev/null");
}

// A full-screen program that takes Ctrl-Z itself (here: ignores it) keeps
// running: the menu under it ignores the terminal's stop too, so the shell
// does not take the terminal back from under the program.
TEST_F(ChildHandOver, CtrlZForAChildThatIgnoresItStopsNothing) {
  WriteProgram("trap '' TSTP\nprintf 'child-is-reading'\nread answer\necho \"$answer\" > answer");
  ASSERT_TRUE(StartKirovexFromShell(disk.Path().string(), session)) << session->ScreenText();
  session->TypeChar('1');
  ASSERT_TRUE(session->WaitForText({1, 1}, "child-is-reading")) << session->ScreenText();
  session->TypeChar('z', VTERM_MOD_CTRL);
  // Ctrl-Z is taken at once; a stop would be reported by the shell meanwhile.
  ASSERT_TRUE(session->WaitForQuiet(0.5));
  session->TypeText("went on\r");
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  EXPECT_EQ(session->Output().find("Stopped"), std::string::npos) << session->ScreenText();
  EXPECT_EQ(Seen("answer"), "went on");
  session->TypeChar('E');
  EXPECT_TRUE(session->WaitFor([&] {
    return session->ScreenText().find("KIROVEX <ENTER>") != std::string::npos;
  })) << session->ScreenText();
}

}  // namespace

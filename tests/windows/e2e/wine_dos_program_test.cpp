// A DOS program of the disk under wine: where no dosbox.exe is installed,
// the report of a program that cannot run and the hint after it on standard
// error, which is the console here; with a stand-in for dosbox.exe on PATH,
// what it is started with and what its result makes of the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "wine_session.h"

namespace {

namespace fs = std::filesystem;

class WineDosProgramTest : public WineTest {
 protected:
  void PutProgram() {
    std::ifstream in(std::string(KIROVEX_DOS_PROGRAMS_DIR) + "/FREEMEM.EXE", std::ios::binary);
    disk.Write("ZOB-RIN.EXE", std::string(std::istreambuf_iterator<char>(in), {}));
  }
  // The stand-in first on PATH, its log in the test's folder.
  KirovexRun WithStandIn() {
    return {.environment = {{"WINEPATH", WinePath(WindowsBuild() / "tests" / "windows" / "dosbox-stand-in")},
                            {"DOSBOX_STAND_IN_LOG", WinePath(log.Path() / "saw.txt")}}};
  }
  std::string Saw() { return ReadFile(log.Path() / "saw.txt"); }

  ScratchDirectory log;
};

TEST_F(WineDosProgramTest, WithoutDosboxIsDosError11AndTheHint) {
  PutProgram();
  Start();
  session->TypeChar('1');
  ASSERT_TRUE(WaitForStop(*session, kStepSeconds)) << session->ScreenText();
  EXPECT_EQ(session->ExitCode(), 11);
  EXPECT_EQ(session->RowText(1), " Dos Error # 11" + std::string(65, ' '));
  const std::string hint = "kirovex: ZOB-RIN.EXE is a DOS program: install dosbox to run it";
  EXPECT_EQ(session->RowText(2), hint + std::string(80 - hint.size(), ' ')) << session->ScreenText();
  EXPECT_FALSE(std::filesystem::exists(disk.Path() / "FREEMEM.TXT"));
  ExpectWineTerminalRestored(*session);
}

// Its own console off, its configuration and log in a scratch folder that is
// its current folder (and is removed afterwards), C: the disk by its short
// name, the exec helper beside the configuration; the menu comes back.
TEST_F(WineDosProgramTest, StandInGetsThePrivateRunAndTheMenuComesBack) {
  PutProgram();
  Start(WithStandIn());
  session->TypeChar('1');
  ASSERT_TRUE(session->WaitFor([&] { return fs::exists(log.Path() / "saw.txt"); }, kStepSeconds));
  ASSERT_TRUE(WaitForMenu(*session, kStepSeconds)) << session->ScreenText();
  std::istringstream saw(Saw());
  std::string commandLine, folder, helper;
  std::getline(saw, commandLine);
  std::getline(saw, folder);
  std::getline(saw, helper);
  EXPECT_NE(commandLine.find("dosbox.exe\" -noconsole -conf \""), std::string::npos) << commandLine;
  EXPECT_NE(commandLine.find("\\DOSBOX.CONF\""), std::string::npos) << commandLine;
  EXPECT_NE(folder.find("kirovex-dos-"), std::string::npos) << folder;
  EXPECT_EQ(helper, "EXEC.COM there");
  const std::string configuration = Saw();
  // Both folders by their short names (wine makes them up as Windows does).
  EXPECT_TRUE(std::regex_search(configuration, std::regex("\r\nmount c \"Z:\\\\[!-~]*\" > nul\r\n"
                                                          "mount d \"C:\\\\[!-~]*\" > nul\r\n")))
      << configuration;
  EXPECT_NE(configuration.find("\r\nD:\\EXEC.COM ZOB-RIN.EXE\r\nexit\r\n"), std::string::npos)
      << configuration;
  // Wine's C: is the prefix's drive_c.
  std::string scratch = folder.substr(3);
  std::replace(scratch.begin(), scratch.end(), '\\', '/');
  const fs::path scratchFolder = WindowsBuild() / "wine-prefix" / "drive_c" / scratch;
  EXPECT_TRUE(fs::exists(scratchFolder.parent_path())) << scratch;
  EXPECT_FALSE(fs::exists(scratchFolder)) << scratch;
  Exit();
}

TEST_F(WineDosProgramTest, RefusalOfDosIsReportedAsForAnyProgram) {
  PutProgram();
  KirovexRun run = WithStandIn();
  run.environment.emplace_back("DOSBOX_STAND_IN_REFUSES", "8");
  Start(run);
  session->TypeChar('1');
  ASSERT_TRUE(WaitForStop(*session, kStepSeconds)) << session->ScreenText();
  EXPECT_EQ(session->ExitCode(), 8);
  EXPECT_EQ(session->RowText(1), " Out Of Memory " + std::string(65, ' '));
}

}  // namespace

// A DOS program of the disk under wine, where no dosbox.exe is installed:
// the report of a program that cannot run, and the hint after it on
// standard error, which is the console here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "wine_session.h"

namespace {

class WineDosProgramTest : public WineTest {};

TEST_F(WineDosProgramTest, WithoutDosboxIsDosError11AndTheHint) {
  std::ifstream in(std::string(KIROVEX_DOS_PROGRAMS_DIR) + "/FREEMEM.EXE", std::ios::binary);
  disk.Write("ZOB-RIN.EXE", std::string(std::istreambuf_iterator<char>(in), {}));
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

}  // namespace

// The command line of kirovex.exe as Windows users meet it: /? is --help, as
// for Windows' own commands; and the version that Explorer's Properties show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.h"
#include "process/run_process.h"
#include "wine_session.h"

namespace {

using ::PrintTo;

struct SwitchCase {
  const char* name;
  std::string argument;
  int exitCode;
  std::string shown;  // on the screen after the program ended
};

class WineSwitch : public WineTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(WineSwitch, AnsweredAsOnWindows) {
  auto run = StartUnderWine({.directory = disk.Path().string(), .arguments = {GetParam().argument}});
  ASSERT_TRUE(WaitForStop(*run, kStartSeconds)) << run->ScreenText();
  EXPECT_EQ(run->ExitCode(), GetParam().exitCode) << run->ScreenText();
  EXPECT_NE(run->ScreenText().find(GetParam().shown), std::string::npos) << run->ScreenText();
}

INSTANTIATE_TEST_SUITE_P(
    Wine, WineSwitch,
    ::testing::Values(SwitchCase{"HelpSwitch", "/?", 0, "Full documentation: README.txt, beside kirovex.exe"},
                      SwitchCase{"OtherSwitch", "/h", 2, "kirovex: unrecognised argument '/h'"},
                      SwitchCase{"HelpSwitchLonger", "/?x", 2, "kirovex: unrecognised argument '/?x'"}),
    CaseName());

// The version resource, as windres reads it back from the executable:
// product, version and licence.
TEST(WineProgramImage, CarriesItsProductVersionAndLicence) {
  const ProcessResult resources =
      RunProcess({.argv = {KIROVEX_WINDRES, "-i", WindowsProgram().string(), "-O", "rc"}});
  ASSERT_EQ(resources.end.exitCode, 0) << resources.err;
  const std::string& script = resources.out;
  const std::string version = KIROVEX_VERSION;
  // windres writes the four numbers apart: "1, 0, 0, 0".
  std::string numbers;
  for (const char c : version) numbers += c == '.' ? std::string(", ") : std::string(1, c);
  for (const std::string& line : std::vector<std::string>{
           "VERSIONINFO", "FILEVERSION " + numbers + ", 0", "PRODUCTVERSION " + numbers + ", 0",
           "VALUE \"ProductName\", \"Kiro*Vex program menu\"",
           "VALUE \"ProductVersion\", \"" + version + "\"", "VALUE \"FileVersion\", \"" + version + "\"",
           "VALUE \"OriginalFilename\", \"kirovex.exe\"",
           std::string(
               "VALUE \"LegalCopyright\", \"Copyright (C) 2026 the Kiro*Vex developers. License MIT.\"")})
    EXPECT_NE(script.find(line), std::string::npos) << line << "\n" << script;
}

}  // namespace

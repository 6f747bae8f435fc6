// Program starts and their DOS codes, on real files of a temporary directory.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "case_name.h"
#include "cases/refused_starts.h"
#include "launcher/program_launch.h"
#include "platform/run_program.h"
#include "platform/seam/error_to_dos_code.h"
#include "process/scratch_directory.h"

namespace {

using ::PrintTo;

namespace fs = std::filesystem;

struct ErrnoCase {
  int error;
  // The DOS code that DosCodeOf must give for the errno; several errnos share one, as ENOTDIR,
  // ENAMETOOLONG and ELOOP all give 3.
  int code;
};

TEST(DosCodeOf, MapsEachFailedExecToItsDosCode) {
  const ErrnoCase cases[] = {
      {ENOENT, 2}, {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {ELOOP, 3}, {EMFILE, 4}, {ENFILE, 4},   {EACCES, 5},
      {EPERM, 5},  {EISDIR, 5},  {ENOMEM, 8},       {E2BIG, 8}, {EAGAIN, 8}, {ENOEXEC, 11},
  };
  for (const ErrnoCase& c : cases) EXPECT_EQ(DosCodeOf(c.error), c.code) << "errno " << c.error;
}

// The name is relative, so a file lands in the current directory, which in a RunProgramTest is the
// scratch one.
void Write(const std::string& name, const std::string& bytes, fs::perms perms) {
  // The stream is a temporary, closed at the end of this statement; a file still open for writing
  // could not be executed.
  std::ofstream(name, std::ios::binary) << bytes;
  fs::permissions(name, perms);
}

// The screen goes to standard error here, where the death test reads it.
TEST(ReportDosErrorDeathTest, ShowsTheRefusalAndStopsWithTheDosCode) {
  for (const RefusedStartCase& refusal : RefusedStartReports()) {
    // The statement runs in a child process, so neither the redirected output nor LastDosError
    // changes for the next refusal.
    EXPECT_EXIT(
        {
          dup2(STDERR_FILENO, STDOUT_FILENO);
          LastDosError = refusal.dosError;
          ReportDosError();
        },
        ::testing::ExitedWithCode(refusal.dosError), refusal.report)
        << refusal.name;
  }
}

// Each test runs in a fresh directory of its own, the current one meanwhile.

class RunProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    fs::current_path(directory_.Path());
  }
  // Runs before directory_ is destroyed, so the process has left the scratch directory by then.
  void TearDown() override { fs::current_path(previous_); }

 private:
  ScratchDirectory directory_;
  fs::path previous_;
};

struct StartCase {
  const char* name;
  // Called in the test body, after SetUp has changed directory, not when the cases are registered.
  void (*place)();
  // 0 means that the program started, however it ended: a script that exits with 3 or is killed
  // still expects 0.
  int code;
  const char* program = "PROGRAM.EXE";
};

class ProgramStart : public RunProgramTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(ProgramStart, SetsLastDosError) {
  GetParam().place();
  // No case expects -1, so a start that leaves the variable untouched fails even where 0 is due.
  LastDosError = -1;
  RunProgram(GetParam().program, "");
  EXPECT_EQ(LastDosError, GetParam().code);
}

constexpr fs::perms kRunnable = fs::perms::owner_all;

// A missing interpreter makes exec fail with ENOENT, like a missing file, yet 11 is expected
// instead of 2. OtherCase asks for PROGRAM.EXE and must find program.exe; "sh" must not be found
// through PATH.
INSTANTIATE_TEST_SUITE_P(
    Starts, ProgramStart,
    ::testing::Values(
        StartCase{"Missing", [] {}, 2},
        StartCase{"NoExecutePermission",
                  [] { Write("PROGRAM.EXE", "#!/bin/sh\n", fs::perms::owner_read | fs::perms::owner_write); },
                  5},
        StartCase{"Junk",
                  [] { Write("PROGRAM.EXE", std::string("\x01\x02\x03\xfe junk\0\xff", 11), kRunnable); },
                  11},
        StartCase{"MissingInterpreter",
                  [] { Write("PROGRAM.EXE", "#!/nonexistent/interpreter\n", kRunnable); }, 11},
        StartCase{"Directory", [] { fs::create_directory("PROGRAM.EXE"); }, 5},
        StartCase{"DanglingLink", [] { fs::create_symlink("nowhere", "PROGRAM.EXE"); }, 2},
        StartCase{"LinkLoop", [] { fs::create_symlink("PROGRAM.EXE", "PROGRAM.EXE"); }, 3},
        StartCase{"ScriptExitingThree", [] { Write("PROGRAM.EXE", "#!/bin/sh\nexit 3\n", kRunnable); }, 0},
        StartCase{"ScriptKilledBySignal",
                  [] { Write("PROGRAM.EXE", "#!/bin/sh\nkill -KILL $$\n", kRunnable); }, 0},
        StartCase{"OtherCase", [] { Write("program.exe", "#!/bin/sh\nexit 0\n", kRunnable); }, 0},
        StartCase{"OnlyOnTheSearchPath", [] {}, 2, "sh"}),
    CaseName());

}  // namespace

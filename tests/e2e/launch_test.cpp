// Running the disk's programs from the menu: real children written into the
// test's disk, each key's own file, missing and refused starts.
#include <gtest/gtest.h>

#include <string>

#include "case_name.h"
#include "cases/refused_starts.h"
#include "launch_fixture.h"
#include "system_texts.h"

namespace {

using ::PrintTo;

struct ChildCase {
  const char* name;
  const char* body;
};

class ChildEnds : public LaunchTest, public ::testing::WithParamInterface<ChildCase> {};

// The whole menu and nothing else: no trace of the child's output, no bell.
TEST_P(ChildEnds, MenuComesBackComplete) {
  disk.Write("ZOB-RIN.EXE", Script(GetParam().body), kRunnable);
  Start();
  ASSERT_TRUE(RunAndReturn('1')) << session->ScreenText();
  ExpectScreen(*session, MenuScreen());
  ExpectCursor(*session, {48, 22});
  EXPECT_TRUE(session->CursorVisible());
  EXPECT_EQ(session->Bells(), 0);
  Exit();
}

INSTANTIATE_TEST_SUITE_P(
    , ChildEnds,
    ::testing::Values(ChildCase{"NonZeroStatus", "printf 'child-was-here\\nmore lines\\n'; exit 3"},
                      ChildCase{"KilledBySigterm", "printf 'child-was-here'; kill -TERM $$"},
                      ChildCase{"KilledBySigkill", "printf 'child-was-here'; kill -KILL $$"},
                      // No job-control shell to stop the menu for: the child goes on at once.
                      ChildCase{"StopsItselfWithoutJobControl", "printf 'child-was-here'; kill -STOP $$"}),
    CaseName());

struct KeyFileCase {
  const char* name;
  char key;
  const char* file;
};

const KeyFileCase kProgramFiles[] = {
    {"Key1", '1', "ZOB-RIN.EXE"}, {"Key2", '2', "TUMEX.EXE"},    {"Key3", '3', "HALBROK.EXE"},
    {"Key4", '4', "FERRIX.EXE"},  {"Key5", '5', "DRAVENOX.EXE"}, {"Key6", '6', "QXLOB.EXE"},
};

class ProgramOfAKey : public LaunchTest, public ::testing::WithParamInterface<KeyFileCase> {};

// All six programs are there, so that a key tied to another one shows.
TEST_P(ProgramOfAKey, RunsItsOwnFileOnly) {
  for (const KeyFileCase& program : kProgramFiles)
    disk.Write(program.file, Script(std::string("printf 'child-was-here'; echo > ran-") + program.file),
               kRunnable);
  Start();
  ASSERT_TRUE(RunAndReturn(GetParam().key)) << session->ScreenText();
  for (const KeyFileCase& program : kProgramFiles)
    EXPECT_EQ(Exists(std::string("ran-") + program.file), program.key == GetParam().key) << program.file;
}

INSTANTIATE_TEST_SUITE_P(Keys, ProgramOfAKey, ::testing::ValuesIn(kProgramFiles), CaseName());

TEST_F(LaunchTest, MissingProgramReturnsAtOnceWithoutAMessage) {
  // Another program is there, so that a wrong one run would show.
  disk.Write("ZOB-RIN.EXE", Script("echo ran > ran-program-1"), kRunnable);
  Start();
  const std::size_t before = session->Output().size();
  session->TypeChar('2');
  ASSERT_TRUE(session->WaitFor([&] { return session->Output().size() > before; }));
  ASSERT_TRUE(session->WaitForQuiet(0.3));
  ExpectScreen(*session, MenuScreen());
  ExpectCursor(*session, {48, 22});
  EXPECT_FALSE(Exists("ran-program-1"));
  // No pause took a key: the next key is the menu's.
  session->TypeChar('R');
  EXPECT_TRUE(session->WaitForText({22, 5}, kRegistrationTitle)) << session->ScreenText();
}

struct RefusalCase {
  const char* name;
  std::function<void(ScratchDirectory&)> place;
  int code;
};

class RefusedStart : public LaunchTest, public ::testing::WithParamInterface<RefusalCase> {};

// The code is shown on the blue screen and is the exit status.
TEST_P(RefusedStart, ReportsTheDosCodeAndStops) {
  GetParam().place(disk);
  Start();
  session->TypeChar('1');
  ASSERT_TRUE(WaitForStop(*session)) << session->ScreenText();
  EXPECT_EQ(session->ExitCode(), GetParam().code);
  Screen screen{};
  const std::string& report = RefusedStartReport(GetParam().code);
  Put(screen, {1, 1}, std::u32string(report.begin(), report.end()));
  CleanBelow(screen, {1, 2});
  ExpectScreen(*session, screen);
  ExpectCursor(*session, {1, 2});
  ExpectTerminalRestored(*session);
}

INSTANTIATE_TEST_SUITE_P(
    , RefusedStart,
    ::testing::Values(
        RefusalCase{"NoExecutePermission",
                    [](ScratchDirectory& d) { d.Write("ZOB-RIN.EXE", Script("exit 0"), kNotRunnable); }, 5},
        RefusalCase{"NotAnExecutableFormat",
                    [](ScratchDirectory& d) {
                      d.Write("ZOB-RIN.EXE", std::string("\x01\x02\x03\x04\xfe\xff junk\0\x7f", 13),
                              kRunnable);
                    },
                    11},
        RefusalCase{"ScriptWithoutItsInterpreter",
                    [](ScratchDirectory& d) {
                      d.Write("ZOB-RIN.EXE", "#!/nonexistent/interpreter\n", kRunnable);
                    },
                    11}),
    CaseName());

struct CaseCase {
  const char* name;
  std::vector<std::string> files;  // each writes a file of its own name when run
  std::string runs;
};

class ProgramNameCase : public LaunchTest, public ::testing::WithParamInterface<CaseCase> {};

TEST_P(ProgramNameCase, FileIsFoundWithoutRegardToCase) {
  for (const std::string& file : GetParam().files)
    disk.Write(file, Script("printf 'child-was-here'; echo > ran-" + file), kRunnable);
  Start();
  ASSERT_TRUE(RunAndReturn('1')) << session->ScreenText();
  for (const std::string& file : GetParam().files)
    EXPECT_EQ(Exists("ran-" + file), file == GetParam().runs) << file;
}

INSTANTIATE_TEST_SUITE_P(
    , ProgramNameCase,
    ::testing::Values(CaseCase{"LowerCase", {"zob-rin.exe"}, "zob-rin.exe"},
                      CaseCase{"FirstInByteOrder", {"zob-rin.exe", "Zob-Rin.Exe"}, "Zob-Rin.Exe"},
                      CaseCase{"ExactNameFirst", {"Zob-Rin.Exe", "ZOB-RIN.EXE"}, "ZOB-RIN.EXE"}),
    CaseName());

}  // namespace

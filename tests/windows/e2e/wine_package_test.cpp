// The zip of the Windows build, unpacked as a user would: one folder with the
// menu, its demo disk, its README.txt and LICENSE, and the menu started in it
// runs the disk's program.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "run_process.h"
#include "wine_session.h"

namespace {

namespace fs = std::filesystem;

const std::string kFolder = "kirovex-" KIROVEX_VERSION "-win64";

class WinePackageTest : public WineTest {
 protected:
  // The zip made afresh from the Windows build, unpacked into the test's disk.
  void Unpack() {
    const fs::path out = disk.Path() / "out";
    const ProcessResult made =
        RunProcess({.argv = {KIROVEX_CPACK, "-G", "ZIP", "--config", (WindowsBuild() / "CPackConfig.cmake").string(),
                             "-B", out.string()}},
                   std::chrono::minutes(4));
    ASSERT_EQ(made.end.exitCode, 0) << made.out << made.err;
    const ProcessResult unpacked = RunProcess({.argv = {KIROVEX_CMAKE, "-E", "chdir", disk.Path().string(),
                                                        KIROVEX_CMAKE, "-E", "tar", "xf",
                                                        (out / (kFolder + ".zip")).string()}});
    ASSERT_EQ(unpacked.end.exitCode, 0) << unpacked.out << unpacked.err;
    fs::remove_all(out);
  }
};

TEST_F(WinePackageTest, ZipHoldsTheMenuBesideItsDemoDiskAndItRunsThere) {
  ASSERT_NO_FATAL_FAILURE(Unpack());
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(disk.Path()))
    files.insert(fs::relative(entry.path(), disk.Path()).string());
  std::set<std::string> expected = {kFolder};
  for (const char* name : {"kirovex.exe", "cat.doc", "DISK.DOC", "ZOB-RIN.EXE", "TUMEX.EXE", "HALBROK.EXE",
                           "FERRIX.EXE", "DRAVENOX.EXE", "QXLOB.EXE", "README.txt", "LICENSE"})
    expected.insert(kFolder + "/" + name);
  EXPECT_EQ(files, expected);

  const fs::path folder = disk.Path() / kFolder;
  // Texts for Notepad: Windows line ends only, the version filled in.
  for (const auto& [name, firstLine] : {std::pair{"README.txt", "The Kiro*Vex program menu " KIROVEX_VERSION " for Windows\r\n"},
                                        std::pair{"LICENSE", "MIT License\r\n"}}) {
    std::ifstream file(folder / name, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), firstLine) << name;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', end + 1))
      ASSERT_TRUE(end > 0 && text[end - 1] == '\r') << name << " has a bare LF at byte " << end;
  }

  // The help names the zip's folder and README.txt, not Unix paths; its end
  // stays on the screen (wine's console writes cell by cell).
  auto help = StartUnderWine({.directory = folder.string(), .arguments = {"--help"}}, folder / "kirovex.exe");
  ASSERT_TRUE(WaitForStop(*help, kStartSeconds)) << help->ScreenText();
  EXPECT_EQ(help->ExitCode(), 0);
  EXPECT_NE(help->ScreenText().find("Full documentation: README.txt, beside kirovex.exe"), std::string::npos)
      << help->ScreenText();
  EXPECT_EQ(help->ScreenText().find("/usr/"), std::string::npos) << help->ScreenText();

  Start({.directory = folder.string()}, folder / "kirovex.exe");
  session->TypeChar('3');
  ASSERT_TRUE(session->WaitForText({38, 12}, "Halbrok", kStepSeconds)) << session->ScreenText();
  session->TypeChar('x');
  ASSERT_TRUE(WaitForMenu(*session, kStepSeconds)) << session->ScreenText();
  Exit();
}

}  // namespace

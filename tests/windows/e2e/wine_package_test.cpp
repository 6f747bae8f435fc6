// The zip of the Windows build, unpacked as a user would: one folder with the
// menu, its demo disk, its README.txt and LICENSE, and the menu started in it
// runs the disk's program; and what the program's image tells Windows.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "process/run_process.h"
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
        RunProcess({.argv = {KIROVEX_CPACK, "-G", "ZIP", "--config",
                             (WindowsBuild() / "CPackConfig.cmake").string(), "-B", out.string()}},
                   std::chrono::minutes(4));
    ASSERT_EQ(made.end.exitCode, 0) << made.out << made.err;
    const ProcessResult unpacked =
        RunProcess({.argv = {KIROVEX_CMAKE, "-E", "chdir", disk.Path().string(), KIROVEX_CMAKE, "-E", "tar",
                             "xf", (out / (kFolder + ".zip")).string()}});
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
  for (const auto& [name, firstLine] :
       {std::pair{"README.txt", "The Kiro*Vex program menu " KIROVEX_VERSION " for Windows\r\n"},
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

// What Windows reads before the program runs: the libraries it needs, which
// must all be Windows' own (the compiler's runtime is linked in), and the
// manifest with the settings the program relies on.
TEST(WineProgramImage, ImportsOnlyWindowsLibrariesAndCarriesItsManifest) {
  const ProcessResult headers = RunProcess({.argv = {KIROVEX_OBJDUMP, "-p", WindowsProgram().string()}});
  ASSERT_EQ(headers.end.exitCode, 0) << headers.err;
  const std::set<std::string> windows = {"KERNEL32.dll", "USER32.dll", "GDI32.dll", "WINSPOOL.DRV",
                                         "msvcrt.dll"};
  std::set<std::string> imports;
  std::istringstream lines(headers.out);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t at = line.find("DLL Name: ");
    if (at != std::string::npos) imports.insert(line.substr(at + 10));
  }
  EXPECT_FALSE(imports.empty()) << headers.out;
  for (const std::string& library : imports) EXPECT_TRUE(windows.contains(library)) << library;

  const ProcessResult resources =
      RunProcess({.argv = {KIROVEX_WINDRES, "-i", WindowsProgram().string(), "-O", "rc"}});
  ASSERT_EQ(resources.end.exitCode, 0) << resources.err;
  // The process's manifest: resource 1 of type 24, its quotes doubled as the
  // resource script writes them.
  const std::string& script = resources.out;
  EXPECT_NE(script.find("1 24 /* RT_MANIFEST */"), std::string::npos) << script;
  for (const char* setting :
       {"<longPathAware "
        "xmlns=\"\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\"\">true</longPathAware>",
        "<activeCodePage "
        "xmlns=\"\"http://schemas.microsoft.com/SMI/2019/WindowsSettings\"\">UTF-8</activeCodePage>",
        "<requestedExecutionLevel level=\"\"asInvoker\"\""})
    EXPECT_NE(script.find(setting), std::string::npos) << setting << "\n" << script;
}

}  // namespace

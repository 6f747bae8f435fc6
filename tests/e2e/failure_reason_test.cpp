// Every failure says why: after the system's own report, which stays exact on
// the screen, one line on standard error names the cause in the user's
// terms, its control codes shown as "?".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "case_name.h"
#include "session/kirovex_session.h"
#include "system_texts.h"

namespace {

using ::PrintTo;

namespace fs = std::filesystem;

// The leading blank matters, since this is appended straight to the folder's path. The cases with
// code 2, a missing document, expect it; codes 5 and 160 do not.
const std::string kHint = " (not a disk folder? see \"Make your own disk\" in the README)";

struct ReasonCase {
  const char* name;
  const char* folder;  // below the test's disk: the menu's current directory
  std::function<void(const fs::path& folder)> make;
  std::string keys;  // after the menu key: S, or P and Y
  char menuKey;
  const char* variable;  // and its value, for lp's absence
  const char* value;
  int exitCode;
  // A function rather than a string: the cases are built before any test has its disk, so the
  // folder's path is known only while the test runs.
  std::function<std::string(const std::string& folder)> reason;  // without its line end
};

class FailureReason : public KirovexTest, public ::testing::WithParamInterface<ReasonCase> {};

TEST_P(FailureReason, FollowsTheReport) {
  const ReasonCase& c = GetParam();
  const fs::path folder = disk.Path() / c.folder;
  fs::create_directories(folder);
  c.make(folder);
  // Both files lie beside the case's folder, not in it, so the menu's current directory holds just
  // what make put there.
  const fs::path errors = disk.Path() / "errors";
  const fs::path wrapper = disk.Path() / "errors-apart";
  // Standard error goes to a file so that the reason can be compared apart from the screen. With
  // exec the menu takes the shell's place, and the exit code read below is its own.
  std::ofstream(wrapper) << "#!/bin/sh\nexec '" << KirovexProgram() << "' 2>'" << errors.string() << "'\n";
  fs::permissions(wrapper, fs::perms::owner_all);
  KirovexRun run{.directory = folder.string()};
  if (c.variable != nullptr) run.environment.emplace_back(c.variable, c.value);
  session = StartProgramAsKirovex(wrapper.string(), run);
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();

  session->TypeChar(static_cast<unsigned char>(c.menuKey));
  ASSERT_TRUE(session->WaitForText({18, 10}, kOutputQuestion)) << session->ScreenText();
  for (const char key : c.keys) {
    session->TypeChar(static_cast<unsigned char>(key));
    // Only P leads to a second question; the Y after it must not be typed before that question
    // shows.
    if (key == 'P') {
      ASSERT_TRUE(session->WaitForText({21, 10}, kPrinterQuestion)) << session->ScreenText();
    }
  }
  ASSERT_TRUE(WaitForStop(*session)) << session->ScreenText();
  EXPECT_EQ(session->ExitCode(), c.exitCode);
  std::string digits = std::to_string(c.exitCode);
  // Pads the code to the report's three digits: 2 becomes "002", 160 stays as it is. The count is
  // unsigned, so a code of four digits would wrap it.
  digits.insert(0, 3 - digits.size(), '0');
  EXPECT_TRUE(std::regex_search(session->ScreenText(),
                                std::regex("Runtime error " + digits + " at [0-9A-F]{4}:[0-9A-F]{4}\\.")))
      << session->ScreenText();
  // The whole file is compared, so a second line on standard error fails the test too.
  EXPECT_EQ(ReadFile(errors), c.reason(folder.string()) + "\n");
}

// Lines of the test's own folder as the reason shows them: ESC as "?".
std::string Shown(std::string text) {
  // A folder ending in "a", ESC, "[31mb" is expected as "a?[31mb": only the control code changes,
  // the rest of the sequence stays.
  for (char& c : text)
    if (c == '\033') c = '?';
  return text;
}

// For the cases whose folder stays empty, so that the document is missing.
void Nothing(const fs::path&) {}

INSTANTIATE_TEST_SUITE_P(
    , FailureReason,
    ::testing::Values(
        ReasonCase{"MissingCatalogOnTheScreen", "home", Nothing, "S", 'O', nullptr, nullptr, 2,
                   [](const std::string& folder) {
                     return "kirovex: cat.doc: no such file in " + folder + kHint;
                   }},
        ReasonCase{"MissingDiskDocumentPrinted", "home", Nothing, "PY", 'D', nullptr, nullptr, 2,
                   [](const std::string& folder) {
                     return "kirovex: DISK.DOC: no such file in " + folder + kHint;
                   }},
        ReasonCase{"FolderAsTheDocument", "disk",
                   [](const fs::path& f) { fs::create_directory(f / "CAT.DOC"); }, "S", 'O', nullptr, nullptr,
                   5,
                   [](const std::string& folder) {
                     // The name is expected as the disk spells it, CAT.DOC, where the missing
                     // catalog above is cat.doc.
                     return "kirovex: CAT.DOC: cannot be read in " + folder + ": Is a directory";
                   }},
        ReasonCase{"ControlCodesInTheFolderName", "a\033[31mb", Nothing, "S", 'D', nullptr, nullptr, 2,
                   [](const std::string& folder) {
                     return "kirovex: DISK.DOC: no such file in " + Shown(folder) + kHint;
                   }},
        ReasonCase{"NoLpInstalled", "disk",
                   [](const fs::path& f) { std::ofstream(f / "cat.doc") << "a line\r\n"; }, "PY", 'O', "PATH",
                   "/nonexistent", 160,
                   [](const std::string&) {
                     // The document exists here, so the run gets as far as printing; the reason
                     // names neither file nor folder.
                     return std::string(
                         "kirovex: lp is not installed: install the package cups-client to print");
                   }}),
    CaseName());

}  // namespace

// The rules that stand above the platform seam, the same for every system:
// numbers as text, the runtime error report, and the DOS text of a path.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <string_view>

#include "platform/dos_path_text.h"
#include "platform/engine/number_text.h"
#include "platform/runtime_error_report.h"

namespace {

struct NumberCase {
  long long value;
  int base;
  std::size_t width;
  std::string_view text;
};

TEST(FormatNumber, WritesDecimalAndCapitalHexWithLeadingZeros) {
  const NumberCase cases[] = {
      {0, 10, 0, "0"},         {-45, 10, 0, "-45"},          {LLONG_MIN, 10, 0, "-9223372036854775808"},
      {7, 10, 3, "007"},       {1234, 10, 3, "1234"},        {0xBEEF, 16, 4, "BEEF"},
      {0xA, 16, 4, "000A"},    {0xABCDEF12, 16, 0, "ABCDEF12"}, {4294967295, 10, 0, "4294967295"},
  };
  for (const NumberCase& c : cases) {
    char text[kNumberTextCapacity];
    const char* end = FormatNumber(text, c.value, c.base, c.width);
    EXPECT_EQ(std::string_view(text, static_cast<std::size_t>(end - text)), c.text) << c.value;
  }
}

TEST(FormatRuntimeErrorReport, NamesTheCodeAndThePlaceInHalves) {
  char report[kRuntimeErrorReportSize];
  const std::size_t length = FormatRuntimeErrorReport(2, 0x0001ABCD, "\r\n", report);
  EXPECT_EQ(std::string_view(report, length), "Runtime error 002 at 0001:ABCD.\r\n");
  // The longest: a code of more than three digits keeps its last three.
  const std::size_t longest = FormatRuntimeErrorReport(1161, 0xFFFFFFFF, "\r\n", report);
  EXPECT_EQ(std::string_view(report, longest), "Runtime error 161 at FFFF:FFFF.\r\n");
}

struct PathCase {
  std::string_view path;
  bool utf8;
  std::string_view dosText;
};

TEST(DosTextOfPath, TheRootIsDriveCAndTheNamesAreCodePageText) {
  const PathCase cases[] = {
      {"/", true, "C:\\"},
      {"/home/ann/games", true, "C:\\home\\ann\\games"},
      {"/home/Ann/GAMES", false, "C:\\home\\Ann\\GAMES"},
      {"/home/caf\xc3\xa9", true, "C:\\home\\caf\x82"},        // é is 130
      {"/pre\xe2\x82\xacis", true, "C:\\pre?is"},               // the euro sign is not there
      {"/caf\xe9", false, "C:\\caf\xe9"},                       // not UTF-8: the bytes stay
  };
  for (const PathCase& c : cases)
    EXPECT_EQ(DosTextOfPath(c.path, c.utf8).View(), c.dosText) << c.path;
}

TEST(DosTextOfPath, ThePathOfTheLongestDirectoryFitsWhole) {
  const std::string path = "/" + std::string(4094, 'a');
  EXPECT_EQ(DosTextOfPath(path, true).View(), "C:\\" + std::string(4094, 'a'));
}

}  // namespace

// The rules that stand above the platform seam, the same for every system:
// numbers as text, the runtime error report, and the DOS text of a path, on
// Unix and on the drives and shares of Windows.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <string_view>

#include "platform/dos/runtime_error_report.h"
#include "platform/dos/unix_path_text.h"
#include "platform/dos/windows_volume_text.h"
#include "platform/engine/number_text.h"

namespace {

struct NumberCase {
  long long value;
  int base;
  std::size_t width;
  std::string_view text;
};

TEST(FormatNumber, WritesDecimalAndCapitalHexWithLeadingZeros) {
  const NumberCase cases[] = {
      {0, 10, 0, "0"},
      {-45, 10, 0, "-45"},
      {LLONG_MIN, 10, 0, "-9223372036854775808"},
      {7, 10, 3, "007"},
      {1234, 10, 3, "1234"},
      {0xBEEF, 16, 4, "BEEF"},
      {0xA, 16, 4, "000A"},
      {0xABCDEF12, 16, 0, "ABCDEF12"},
      {4294967295, 10, 0, "4294967295"},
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
      {"/home/caf\xc3\xa9", true, "C:\\home\\caf\x82"},  // é is 130
      {"/pre\xe2\x82\xacis", true, "C:\\pre?is"},        // the euro sign is not there
      {"/caf\xe9", false, "C:\\caf\xe9"},                // not UTF-8: the bytes stay
  };
  for (const PathCase& c : cases) EXPECT_EQ(DosTextOfPath(c.path, c.utf8).View(), c.dosText) << c.path;
}

TEST(DosTextOfPath, ThePathOfTheLongestDirectoryFitsWhole) {
  const std::string path = "/" + std::string(4094, 'a');
  EXPECT_EQ(DosTextOfPath(path, true).View(), "C:\\" + std::string(4094, 'a'));
}

struct VolumeCase {
  std::string_view directory;
  std::string_view volume;
  std::string_view dosText;
  std::string_view root;
};

TEST(DosDirectoryOnVolume, TheRootIsTheDriveOrTheShare) {
  const VolumeCase cases[] = {
      {"C:\\", "C:\\", "C:\\", "C:\\"},
      {"C:\\GAMES", "C:\\", "C:\\GAMES", "C:\\"},
      {"C:\\GAMES\\", "C:\\", "C:\\GAMES", "C:\\"},
      {"d:\\games\\disk", "d:\\", "d:\\games\\disk", "d:\\"},
      // A folder that a volume is mounted on is a folder of its drive: CD
      // leads back to it from the drive's root.
      {"C:\\mnt\\vol\\disk", "C:\\mnt\\vol\\", "C:\\mnt\\vol\\disk", "C:\\"},
      // A network share: the root is the share, not three characters of it.
      {"\\\\server\\share\\disk", "\\\\server\\share\\", "\\\\server\\share\\disk", "\\\\server\\share\\"},
      {"\\\\server\\share\\disk\\sub", "\\\\SERVER\\Share\\", "\\\\server\\share\\disk\\sub",
       "\\\\server\\share\\"},
      {"\\\\server\\share\\", "\\\\server\\share\\", "\\\\server\\share\\", "\\\\server\\share\\"},
      {"\\\\server\\share", "\\\\server\\share\\", "\\\\server\\share\\", "\\\\server\\share\\"},
      {"\\\\server\\share\\disk", "\\\\server\\share", "\\\\server\\share\\disk", "\\\\server\\share\\"},
      {"\\\\?\\Volume{1b3c}\\disk", "\\\\?\\Volume{1b3c}\\", "\\\\?\\Volume{1b3c}\\disk",
       "\\\\?\\Volume{1b3c}\\"},
      // A share whose name only begins like the volume's is another: the
      // root is its own share.
      {"\\\\server\\shares\\disk", "\\\\server\\share\\", "\\\\server\\shares\\disk", "\\\\server\\shares\\"},
      // No volume told: a network path's root is its share, another
      // directory is its own root, where E stays.
      {"\\\\server\\share\\disk", "", "\\\\server\\share\\disk", "\\\\server\\share\\"},
      {"\\\\server\\share", "", "\\\\server\\share\\", "\\\\server\\share\\"},
      {"\\\\server", "", "\\\\server", "\\\\server"},
      {"\\\\?\\Volume{1b3c}\\disk", "", "\\\\?\\Volume{1b3c}\\disk", "\\\\?\\Volume{1b3c}\\disk"},
  };
  for (const VolumeCase& c : cases) {
    const DosDirectory directory = DosDirectoryOnVolume(c.directory, c.volume);
    EXPECT_EQ(directory.text.View(), c.dosText) << c.directory << " on " << c.volume;
    EXPECT_EQ(directory.text.View().substr(0, directory.rootLength), c.root)
        << c.directory << " on " << c.volume;
  }
}

}  // namespace

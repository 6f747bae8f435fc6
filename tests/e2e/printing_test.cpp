// Printing the documents through a real CUPS spooler of the test's own: the
// bytes that reach the printer, the screen while printing, and a spooler that
// is not there.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "expected_screen.h"
#include "kirovex_session.h"
#include "private_cups.h"

namespace {

namespace fs = std::filesystem;

// What the printer gets for a line of code page 437: form feeds and line
// feeds as they are, every other code as the UTF-8 of its glyph.
std::string Printed(std::string_view line) {
  std::string out;
  for (char c : line) {
    const auto code = static_cast<unsigned char>(c);
    out += code == '\f' || code == '\n' ? std::string(1, c) : Utf8(GlyphOfCode(code));
  }
  return out + "\r\n";
}

const std::string kMarker = "***NEXT SCREEN***";
const std::string kOutputQuestion = " Print Documentation to S)creen or P)rinter?  ";
const std::string kPrinterQuestion = "       Is your printer ready? (y/n)     ";
const std::string kPrinting = "Printing . . . ";

const std::string kEighty = [] {
  std::string text;
  for (int i = 0; i < 8; ++i) text += "<-eighty->";
  return text;
}();

// Every code but 13 and 26, in lines of 32, as a document and as printed.
std::pair<std::string, std::string> EveryByte() {
  std::string document, printed;
  for (int line = 0; line < 8; ++line) {
    std::string text;
    for (int code = 32 * line; code < 32 * line + 32; ++code)
      if (code != 13 && code != 26) text += static_cast<char>(code);
    document += text + "\r\n";
    printed += Printed(text);
  }
  return {document, printed};
}

std::string ManyLines(int count) {
  std::string text;
  for (int line = 0; line < count; ++line)
    text += std::to_string(line) + std::string(70, static_cast<char>('A' + line % 26)) + "\r\n";
  return text;
}

int OpenFiles(pid_t pid) {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) ++count;
  return count;
}

// Processes, zombies included, whose parent is the given one.
int Children(pid_t parent) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) continue;
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    char state;
    pid_t ppid;
    if (fields >> state >> ppid && ppid == parent) ++count;
  }
  return count;
}

// An lp in front of the real one that waits for a file before it goes on, so
// that the screen can be seen while the system prints.
class GatedLp {
 public:
  explicit GatedLp(const fs::path& directory) : gate_(directory / "go") {
    fs::create_directories(directory / "bin");
    const fs::path script = directory / "bin" / "lp";
    std::ofstream(script) << "#!/bin/sh\nwhile [ ! -e '" << gate_.string() << "' ]; do sleep 0.02; done\nexec '"
                          << RealLp() << "' \"$@\"\n";
    fs::permissions(script, fs::perms::owner_all);
    path_ = (directory / "bin").string() + ":" + std::getenv("PATH");
  }
  const std::string& Path() const { return path_; }
  void Open() const { std::ofstream(gate_) << "go"; }

 private:
  static std::string RealLp() {
    std::istringstream path(std::getenv("PATH"));
    for (std::string directory; std::getline(path, directory, ':');)
      if (access((directory + "/lp").c_str(), X_OK) == 0) return directory + "/lp";
    throw std::runtime_error("no lp in PATH");
  }
  fs::path gate_;
  std::string path_;
};

class PrintingTest : public ::testing::Test {
 protected:
  // Each start of cupsd takes a while: one spooler serves the whole suite.
  static void SetUpTestSuite() { cups = std::make_unique<PrivateCups>(); }
  static void TearDownTestSuite() { cups.reset(); }

  void Start(std::vector<std::pair<std::string, std::string>> environment = cups->Environment()) {
    session = StartKirovex({.directory = disk.Path().string(), .environment = std::move(environment)});
    ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  }

  // The menu key, P and the answer to the printer question.
  void AskForPrinter(char menuKey, char answer = 'Y') {
    session->TypeChar(static_cast<unsigned char>(menuKey));
    ASSERT_TRUE(session->WaitForText(10, 18, kOutputQuestion)) << session->ScreenText();
    session->TypeChar('P');
    ASSERT_TRUE(session->WaitFor([&] {
      return session->Text(10, 21, 40) == kPrinterQuestion && session->CursorColumn() == 57 &&
             session->CursorRow() == 10;
    })) << session->ScreenText();
    session->TypeChar(static_cast<unsigned char>(answer));
  }

  // Prints and returns what reached the printer once the menu is back.
  std::string Print(char menuKey, char answer = 'Y') {
    AskForPrinter(menuKey, answer);
    EXPECT_TRUE(WaitForMenu(*session, 30)) << session->ScreenText();
    return cups->WaitForPrintedBytes();
  }

  // The cleared screen with "Printing . . . " at column 32, row 12, and the
  // text that follows it there.
  void ExpectPrintingScreen(const std::string& after = "") {
    const std::string row12 = std::string(31, ' ') + kPrinting + after;
    for (int row = 1; row <= 25; ++row) {
      const std::string want = row == 12 ? row12 + std::string(80 - row12.size(), ' ') : std::string(80, ' ');
      EXPECT_EQ(session->RowText(row), want) << row << "\n" << session->ScreenText();
      EXPECT_EQ(session->Background(row, 40), 1) << row;
    }
    EXPECT_EQ(session->Foreground(12, 32), 15);
  }

  void ExpectStoppedAfterPrinting(int code) {
    ASSERT_TRUE(WaitForStop(*session, 30)) << session->ScreenText();
    EXPECT_EQ(session->ExitCode(), code);
    std::string digits = std::to_string(code);
    digits.insert(0, 3 - digits.size(), '0');
    const std::regex report("Runtime error " + digits + " at [0-9A-F]{4}:[0-9A-F]{4}\\.");
    const std::string row = session->RowText(12);
    EXPECT_TRUE(std::regex_search(row, report)) << session->ScreenText();
    EXPECT_EQ(row.substr(31, 15 + 14), kPrinting + "Runtime error ");
    // Nothing of lp's own complaints reaches the screen.
    for (int other = 1; other <= 25; ++other) {
      if (other != 12) {
        EXPECT_EQ(session->RowText(other), std::string(80, ' ')) << other;
      }
    }
    EXPECT_EQ(session->CursorRow(), 13);
    EXPECT_EQ(session->CursorColumn(), 1);
    EXPECT_TRUE(SameModes(session->ModesNow(), session->ModesBefore()));
    EXPECT_TRUE(session->CursorVisible());
    EXPECT_TRUE(WrittenAfterGivingBack(*session).value_or("none").starts_with("Runtime error "));
  }

  static std::unique_ptr<PrivateCups> cups;
  TestDisk disk;
  std::unique_ptr<TerminalSession> session;
};

std::unique_ptr<PrivateCups> PrintingTest::cups;

struct PrintCase {
  const char* name;
  const char* file;  // cat.doc is printed with key O, DISK.DOC with key D
  std::string bytes;
  std::string printed;
};

void PrintTo(const PrintCase& c, std::ostream* out) { *out << c.name; }

class PrintedBytes : public PrintingTest, public ::testing::WithParamInterface<PrintCase> {};

TEST_P(PrintedBytes, ReachThePrinterExactly) {
  disk.Write(GetParam().file, GetParam().bytes);
  Start();
  EXPECT_EQ(Print(GetParam().file == std::string("cat.doc") ? 'O' : 'D'), GetParam().printed);
}

const char* const kCat = "cat.doc";
const char* const kDisk = "DISK.DOC";

INSTANTIATE_TEST_SUITE_P(
    Documents, PrintedBytes,
    ::testing::Values(
        PrintCase{"DiskMarkersDroppedFormFeedsKept", kDisk,
                  "first\r\n" + kMarker + "\r\nsecond\r\n\f\r\n\f\r\nthird\r\n",
                  "first\r\nsecond\r\n\f\r\n\f\r\nthird\r\n"},
        PrintCase{"CatalogMarkersDroppedFormFeedsKept", kCat, "first\r\n\f\r\n" + kMarker + "\r\nsecond\r\n",
                  "first\r\n\f\r\nsecond\r\n"},
        PrintCase{"CodePageToUtf8", kCat, "\xB0\xB1\xB2\xDB caf\x82\r\n", "░▒▓█ café\r\n"},
        PrintCase{"EveryByte", kCat, EveryByte().first, EveryByte().second},
        PrintCase{"LongLineCutTo80", kDisk, kEighty + "NEVER PRINTED\r\nnext\r\n", kEighty + "\r\nnext\r\n"},
        PrintCase{"MarkerAsLastLineGivesAnEmptyLine", kDisk, "only\r\n" + kMarker + "\r\n", "only\r\n\r\n"},
        PrintCase{"SecondOfTwoMarkersIsPrinted", kCat, "a\r\n" + kMarker + "\r\n" + kMarker + "\r\nb\r\n",
                  "a\r\n" + kMarker + "\r\nb\r\n"},
        PrintCase{"MarkerOnlyExactly", kCat, "***next screen***\r\n" + kMarker + " \r\n",
                  "***next screen***\r\n" + kMarker + " \r\n"},
        PrintCase{"FormFeedAsLastLine", kDisk, "a\r\n\f", "a\r\n\f\r\n"},
        PrintCase{"LineEndsMadeDos", kCat, "cr\rlf\nalone\r\nlast", "cr\r\nlf\nalone\r\nlast\r\n"},
        PrintCase{"NothingAfterCtrlZ", kDisk, "a\r\nb\x1A" "c\r\nd\r\n", "a\r\nb\r\n"},
        PrintCase{"LooksLikePostScript", kCat, "%!PS-Adobe-3.0\r\nshowpage\r\n", "%!PS-Adobe-3.0\r\nshowpage\r\n"},
        PrintCase{"LongerThanAPipeBuffer", kDisk, ManyLines(3000), ManyLines(3000)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintingTest, EmptyDocumentPrintsNothing) {
  for (const std::string& bytes : {std::string(), std::string("\x1A" "after the end\r\n")}) {
    disk.Write(kDisk, bytes);
    Start();
    const int jobs = cups->CompletedJobs();
    AskForPrinter('D', 'y');
    EXPECT_TRUE(WaitForMenu(*session, 30)) << session->ScreenText();
    EXPECT_NE(session->Output().find(kPrinting), std::string::npos);
    EXPECT_EQ(cups->CompletedJobs(), jobs);
  }
}

TEST_F(PrintingTest, PrinterNotReadyPrintsNothing) {
  disk.Write(kCat, "text\r\n");
  Start();
  const int jobs = cups->CompletedJobs();
  AskForPrinter('O', 'N');
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  EXPECT_EQ(session->Output().find(kPrinting), std::string::npos);
  EXPECT_EQ(cups->CompletedJobs(), jobs);
}

TEST_F(PrintingTest, PrintingStaysOnTheScreenUntilTheMenuComes) {
  disk.Write(kCat, "held back\r\n");
  const GatedLp lp(disk.Path() / "gate");
  auto environment = cups->Environment();
  environment.emplace_back("PATH", lp.Path());
  Start(environment);
  AskForPrinter('O');
  ASSERT_TRUE(session->WaitFor([&] {
    return session->Text(12, 32, 15) == kPrinting && session->CursorRow() == 12 && session->CursorColumn() == 47;
  })) << session->ScreenText();
  ASSERT_TRUE(session->WaitForQuiet(0.3));
  ExpectPrintingScreen();
  lp.Open();
  ASSERT_TRUE(WaitForMenu(*session, 30)) << session->ScreenText();
  EXPECT_EQ(cups->WaitForPrintedBytes(), "held back\r\n");
}

TEST_F(PrintingTest, ThreeTimesInARow) {
  disk.Write(kCat, "catalog\r\n");
  disk.Write(kDisk, "disk\r\n" + kMarker + "\r\n\f\r\n");
  Start();
  const int filesBefore = OpenFiles(session->Pid());
  EXPECT_EQ(Print('D'), "disk\r\n\f\r\n");
  EXPECT_EQ(Print('O', 'y'), "catalog\r\n");
  EXPECT_EQ(Print('D'), "disk\r\n\f\r\n");
  EXPECT_EQ(OpenFiles(session->Pid()), filesBefore);
  EXPECT_EQ(Children(session->Pid()), 0) << "lp is waited for";
}

TEST_F(PrintingTest, MissingDocumentStopsBeforeThePrinterIsOpened) {
  Start();
  const int jobs = cups->CompletedJobs();
  AskForPrinter('D');
  ExpectStoppedAfterPrinting(2);
  EXPECT_EQ(cups->CompletedJobs(), jobs);
}

// CUPS_SERVER names a socket that nobody listens on.
TEST_F(PrintingTest, SpoolerThatIsNotThereIsAWriteFault) {
  const fs::path socketPath = disk.Path() / "dead.sock";
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  socketPath.string().copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(listener);

  // The short one fails when lp ends, the long one when the pipe to lp breaks.
  for (const std::string& bytes : {std::string("never printed\r\n"), ManyLines(3000)}) {
    disk.Write(kCat, bytes);
    Start({{"CUPS_SERVER", socketPath.string()}, {"PRINTER", cups->QueueName()}});
    AskForPrinter('O');
    ExpectStoppedAfterPrinting(160);
  }
}

}  // namespace

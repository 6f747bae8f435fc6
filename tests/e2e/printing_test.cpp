// Printing the documents through a real CUPS spooler of the test's own: the
// bytes that reach the printer, the screen while printing, and a spooler that
// is not there.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "case_name.h"
#include "cups/private_cups.h"
#include "cups/stand_in_spoolers.h"
#include "process/process_facts.h"
#include "session/expected_screen.h"
#include "session/kirovex_session.h"
#include "system_texts.h"

namespace {

using ::PrintTo;

namespace fs = std::filesystem;
using namespace std::string_literals;

// What the printer gets for a line of code page 437: ASCII, its control codes
// included, as it is, every code above it as the UTF-8 of its character.
std::string Printed(std::string_view line) {
  std::string out;
  for (char c : line) {
    const auto code = static_cast<unsigned char>(c);
    out += code < 128 ? std::string(1, c) : Utf8(GlyphOfCode(code));
  }
  return out + "\r\n";
}

const std::string kMarker = kPageBreakMarker;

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

// Bytes typed into the process's terminal that nobody has read yet.
int UnreadKeys(pid_t reader) {
  const int terminal =
      open(("/proc/" + std::to_string(reader) + "/fd/0").c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  if (terminal < 0) return -1;
  int count = -1;
  if (ioctl(terminal, FIONREAD, &count) != 0) count = -1;
  close(terminal);
  return count;
}

// The system reads a document through a helper of its own, a child running
// the same program, which hands the bytes on through a pipe: true once no
// helper holds a byte that the system has not taken.
bool ReaderHasNoneLeft(pid_t system) {
  const fs::path program = fs::read_symlink("/proc/" + std::to_string(system) + "/exe");
  for (const pid_t child : ProcessesWithParent(system)) {
    const fs::path entry = "/proc/" + std::to_string(child);
    std::error_code error;
    if (fs::read_symlink(entry / "exe", error) != program) continue;
    const int pipe = open((entry / "fd" / "1").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    int unread = -1;
    const bool empty = pipe >= 0 && ioctl(pipe, FIONREAD, &unread) == 0 && unread == 0;
    if (pipe >= 0) close(pipe);
    if (!empty) return false;
  }
  return true;
}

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
    ASSERT_TRUE(session->WaitForText({18, 10}, kOutputQuestion)) << session->ScreenText();
    session->TypeChar('P');
    ASSERT_TRUE(session->WaitFor([&] {
      return session->Text({21, 10}, 40) == kPrinterQuestion && session->CursorColumn() == 57 &&
             session->CursorRow() == 10;
    })) << session->ScreenText();
    session->TypeChar(static_cast<unsigned char>(answer));
  }

  // Starts the system with its standard error in a file of the disk, apart
  // from the screen: what it says of lp's messages.
  void StartWithErrorsApart(std::vector<std::pair<std::string, std::string>> environment) {
    const fs::path wrapper = disk.Path() / "kirovex-errors-apart";
    std::ofstream(wrapper) << "#!/bin/sh\nexec '" << KirovexProgram() << "' 2>'" << ErrorsFile().string()
                           << "'\n";
    fs::permissions(wrapper, fs::perms::owner_all);
    session = StartProgramAsKirovex(wrapper.string(), {.directory = disk.Path().string(),
                                                       .environment = std::move(environment)});
    ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  }
  fs::path ErrorsFile() const { return disk.Path() / "errors"; }

  // Starts the system with the gated lp in front of the spooler.
  void StartBehind(const GatedLp& lp) {
    auto environment = cups->Environment();
    environment.emplace_back("PATH", lp.Path());
    Start(environment);
  }

  // kPrinting is shown, the cursor after it.
  bool WaitForPrinting() {
    return session->WaitFor([&] {
      return session->Text({32, 12}, 15) == kPrinting && session->CursorRow() == 12 &&
             session->CursorColumn() == 47;
    });
  }

  // Prints and returns what reached the printer once the menu is back.
  std::string Print(char menuKey, char answer = 'Y') {
    AskForPrinter(menuKey, answer);
    EXPECT_TRUE(WaitForMenu(*session, 30)) << session->ScreenText();
    return cups->WaitForPrintedBytes();
  }

  // The cleared screen with kPrinting at column 32, row 12, and the
  // text that follows it there.
  void ExpectPrintingScreen(const std::string& after = "") {
    const std::string row12 = std::string(31, ' ') + kPrinting + after;
    for (int row = 1; row <= 25; ++row) {
      const std::string want = row == 12 ? row12 + std::string(80 - row12.size(), ' ') : std::string(80, ' ');
      EXPECT_EQ(session->RowText(row), want) << row << "\n" << session->ScreenText();
      EXPECT_EQ(session->Background({40, row}), 1) << row;
    }
    EXPECT_EQ(session->Foreground({32, 12}), 15);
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
    ExpectModesGivenBack(*session);
    EXPECT_TRUE(WrittenAfterGivingBack(*session).value_or("none").starts_with("Runtime error "));
  }

  static std::unique_ptr<PrivateCups> cups;
  ScratchDirectory disk;
  std::unique_ptr<TerminalSession> session;
};

std::unique_ptr<PrivateCups> PrintingTest::cups;

struct PrintCase {
  const char* name;
  const char* file;  // cat.doc is printed with key O, DISK.DOC with key D
  std::string bytes;
  std::string printed;
};

class PrintedBytes : public PrintingTest, public ::testing::WithParamInterface<PrintCase> {};

// What the printer receives, byte for byte.
TEST_P(PrintedBytes, ComeOutExactly) {
  disk.Write(GetParam().file, GetParam().bytes);
  Start();
  EXPECT_EQ(Print(GetParam().file == std::string("cat.doc") ? 'O' : 'D'), GetParam().printed);
}

const char* const kCat = "cat.doc";
const char* const kDisk = "DISK.DOC";

INSTANTIATE_TEST_SUITE_P(
    , PrintedBytes,
    ::testing::Values(
        PrintCase{"DiskMarkersDroppedFormFeedsKept", kDisk,
                  "first\r\n" + kMarker + "\r\nsecond\r\n\f\r\n\f\r\nthird\r\n",
                  "first\r\nsecond\r\n\f\r\n\f\r\nthird\r\n"},
        PrintCase{"CatalogMarkersDroppedFormFeedsKept", kCat, "first\r\n\f\r\n" + kMarker + "\r\nsecond\r\n",
                  "first\r\n\f\r\nsecond\r\n"},
        PrintCase{"CodePageToUtf8", kCat, "\xB0\xB1\xB2\xDB caf\x82\r\n", "░▒▓█ café\r\n"},
        PrintCase{"EveryByte", kCat, EveryByte().first, EveryByte().second},
        PrintCase{"TabbedTable", kCat, "Program\tPrice\r\nTumex\t$5\r\n", "Program\tPrice\r\nTumex\t$5\r\n"},
        PrintCase{"ControlCodesAndDelete", kDisk,
                  "bell\a bold\x1b"
                  "E del\x7f nul\0!\r\n"s,
                  "bell\a bold\x1b"
                  "E del\x7f nul\0!\r\n"s},
        PrintCase{"LongLineCutTo80", kDisk, kEighty + "NEVER PRINTED\r\nnext\r\n", kEighty + "\r\nnext\r\n"},
        PrintCase{"MarkerAsLastLineGivesAnEmptyLine", kDisk, "only\r\n" + kMarker + "\r\n", "only\r\n\r\n"},
        PrintCase{"SecondOfTwoMarkersIsPrinted", kCat, "a\r\n" + kMarker + "\r\n" + kMarker + "\r\nb\r\n",
                  "a\r\n" + kMarker + "\r\nb\r\n"},
        PrintCase{"MarkerOnlyExactly", kCat, "***next screen***\r\n" + kMarker + " \r\n",
                  "***next screen***\r\n" + kMarker + " \r\n"},
        PrintCase{"FormFeedAsLastLine", kDisk, "a\r\n\f", "a\r\n\f\r\n"},
        PrintCase{"LineEndsMadeDos", kCat, "cr\rlf\nalone\r\nlast", "cr\r\nlf\nalone\r\nlast\r\n"},
        PrintCase{"NothingAfterCtrlZ", kDisk,
                  "a\r\nb\x1A"
                  "c\r\nd\r\n",
                  "a\r\nb\r\n"},
        PrintCase{"LooksLikePostScript", kCat, "%!PS-Adobe-3.0\r\nshowpage\r\n",
                  "%!PS-Adobe-3.0\r\nshowpage\r\n"},
        PrintCase{"LongerThanAPipeBuffer", kDisk, ManyLines(3000), ManyLines(3000)}),
    CaseName());

// Ctrl-C while printing is Ctrl-Break, acted on at the next console write:
// the spooler does not get the terminal's signal, every line reaches it, and
// then the system stops with ^C and 255.
class BreakWhilePrinting : public PrintingTest, public ::testing::WithParamInterface<GatedLp::Spooler> {};

TEST_P(BreakWhilePrinting, SpoolsEveryLineThenStops) {
  const std::string document = ManyLines(40000);  // far more than a pipe holds
  disk.Write(kDisk, document);
  const GatedLp lp(disk.Path() / "gate", GetParam());
  StartBehind(lp);
  AskForPrinter('D');
  ASSERT_TRUE(WaitForPrinting()) << session->ScreenText();
  session->TypeChar('c', VTERM_MOD_CTRL);
  // A key typed after Ctrl-C waits unread only once the terminal has sent the
  // signal of the Ctrl-C: the system and the spooler have it by then.
  session->TypeChar('x');
  ASSERT_TRUE(session->WaitFor([&] { return UnreadKeys(session->Pid()) == 1; }));
  lp.Open();

  ASSERT_TRUE(WaitForStop(*session, 120)) << session->ScreenText();
  EXPECT_EQ(session->ExitCode(), 255);
  EXPECT_EQ(session->Text({32, 12}, 17), kPrinting + "^C") << session->ScreenText();
  ExpectCursor(*session, {1, 13});
  ExpectTerminalRestored(*session);
  const std::string printed =
      GetParam() == GatedLp::Spooler::kFile ? lp.Received() : cups->WaitForPrintedBytes(60);
  EXPECT_EQ(printed.size(), document.size());
  EXPECT_TRUE(printed == document) << "the job differs from the document";
}

INSTANTIATE_TEST_SUITE_P(, BreakWhilePrinting,
                         ::testing::Values(GatedLp::Spooler::kFile, GatedLp::Spooler::kRealLp),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

TEST_F(PrintingTest, EmptyDocumentPrintsNothing) {
  for (const std::string& bytes : {std::string(), std::string("\x1A"
                                                              "after the end\r\n")}) {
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
  StartBehind(lp);
  AskForPrinter('O');
  ASSERT_TRUE(WaitForPrinting()) << session->ScreenText();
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
  EXPECT_TRUE(ProcessesWithParent(session->Pid()).empty()) << "lp is waited for";
}

TEST_F(PrintingTest, MissingDocumentStopsBeforeThePrinterIsOpened) {
  StartWithErrorsApart(cups->Environment());
  const int jobs = cups->CompletedJobs();
  AskForPrinter('D');
  ExpectStoppedAfterPrinting(2);
  EXPECT_EQ(cups->CompletedJobs(), jobs);
}

// lp chooses the queue as everywhere: LPDEST first, then PRINTER. A name that
// is no queue fails the job, a write fault.
enum class Queue { kUnset, kTheQueue, kNoSuchQueue };

struct QueueChoiceCase {
  const char* name;
  Queue lpdest;
  Queue printer;
  bool prints;
};

class QueueChoice : public PrintingTest, public ::testing::WithParamInterface<QueueChoiceCase> {};

TEST_P(QueueChoice, IsLpsOwn) {
  const std::string line = std::string(GetParam().name) + "\r\n";  // not what an earlier job printed
  disk.Write(kCat, line);
  std::vector<std::pair<std::string, std::string>> environment{{"CUPS_SERVER", cups->ServerSocket()}};
  for (const auto& [variable, queue] :
       {std::pair{"LPDEST", GetParam().lpdest}, {"PRINTER", GetParam().printer}})
    if (queue != Queue::kUnset)
      environment.emplace_back(variable, queue == Queue::kTheQueue ? cups->QueueName() : "no-such-queue");
  StartWithErrorsApart(environment);
  const int jobs = cups->CompletedJobs();
  if (GetParam().prints) {
    EXPECT_EQ(Print('O'), line);
  } else {
    AskForPrinter('O');
    ExpectStoppedAfterPrinting(160);
    EXPECT_EQ(cups->CompletedJobs(), jobs);
    EXPECT_NE(ReadFile(ErrorsFile()).find("LPDEST"), std::string::npos) << ReadFile(ErrorsFile());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Variables, QueueChoice,
    ::testing::Values(QueueChoiceCase{"LpdestAlone", Queue::kTheQueue, Queue::kUnset, true},
                      QueueChoiceCase{"LpdestOverPrinter", Queue::kTheQueue, Queue::kNoSuchQueue, true},
                      QueueChoiceCase{"LpdestNamingNoQueueOverPrinter", Queue::kNoSuchQueue, Queue::kTheQueue,
                                      false}),
    CaseName());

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
    StartWithErrorsApart({{"CUPS_SERVER", socketPath.string()}, {"PRINTER", cups->QueueName()}});
    AskForPrinter('O');
    ExpectStoppedAfterPrinting(160);
    EXPECT_TRUE(ReadFile(ErrorsFile()).starts_with("kirovex: lp: ")) << ReadFile(ErrorsFile());
  }
}

// What lp says of a failed job follows the system's report, on standard
// error, each of its lines marked as lp's and shown as text; what it says of
// a job that succeeds is nobody's business.
TEST_F(PrintingTest, SpoolerMessageFollowsTheReport) {
  const fs::path bin = disk.Path() / "bin";
  fs::create_directories(bin);
  struct MessageCase {
    std::string says;  // what lp writes to its standard error
    int status;
    std::string reported;
  };
  const MessageCase cases[] = {
      {"lp: Error - no default destination available.\n", 1,
       "kirovex: lp: lp: Error - no default destination available.\n"},
      {"first\r\nsecond\033[31m\n\n", 1, "kirovex: lp: first\nkirovex: lp: second?[31m\n"},
      {std::string(5000, 'x'), 1, "kirovex: lp: " + std::string(1024, 'x') + "\n"},
      {"lp: all is well\n", 0, ""},
  };
  for (const MessageCase& c : cases) {
    std::ofstream(bin / "lp") << "#!/bin/sh\ncat >/dev/null\nprintf '%s' '" << c.says << "' >&2\nexit "
                              << c.status << "\n";
    fs::permissions(bin / "lp", fs::perms::owner_all);
    disk.Write(kCat, "a line\r\n");
    StartWithErrorsApart({{"PATH", bin.string() + ":" + std::getenv("PATH")}});
    AskForPrinter('O');
    if (c.status == 0) {
      ASSERT_TRUE(WaitForMenu(*session, 30)) << session->ScreenText();
      session->TypeChar('E');
      ASSERT_TRUE(WaitForStop(*session)) << session->ScreenText();
    } else {
      ExpectStoppedAfterPrinting(160);
    }
    EXPECT_EQ(ReadFile(ErrorsFile()), c.reported) << c.says;
  }
}

// Without a default destination the real lp refuses the job: the report is
// the system's own, lp's reason follows it on standard error.
TEST_F(PrintingTest, NoDefaultPrinterIsReportedWithLpsReason) {
  disk.Write(kCat, "never printed\r\n");
  StartWithErrorsApart({{"CUPS_SERVER", cups->Environment().front().second}});
  AskForPrinter('O');
  ExpectStoppedAfterPrinting(160);
  EXPECT_TRUE(ReadFile(ErrorsFile()).starts_with("kirovex: lp: ")) << ReadFile(ErrorsFile());
}

// The document is a FIFO that the test fills: once the system has taken
// every byte and waits for more, it has given every line to the printer, and
// a stop there must hand all of them to lp, none twice.
class StopWhilePrinting : public PrintingTest, public ::testing::WithParamInterface<int> {};

TEST_P(StopWhilePrinting, LosesNoLineGiven) {
  const rlimit noCore{0, 0};  // SIGQUIT would leave one in the disk
  ASSERT_EQ(setrlimit(RLIMIT_CORE, &noCore), 0);
  const fs::path document = disk.Path() / kDisk;
  ASSERT_EQ(mkfifo(document.c_str(), 0600), 0);
  const int fifo = open(document.c_str(), O_RDWR | O_CLOEXEC);  // never blocks, unlike a write-only open
  ASSERT_GE(fifo, 0);
  const SlowLp lp(disk.Path() / "slow");
  Start({{"PATH", lp.Path()}});
  AskForPrinter('D');

  // Several buffers' worth, lines of uneven length: the tail is held back.
  const std::string lines = ManyLines(3000);
  for (std::size_t done = 0; done < lines.size();) {
    const ssize_t written = write(fifo, lines.data() + done, lines.size() - done);
    ASSERT_GT(written, 0);
    done += static_cast<std::size_t>(written);
  }
  ASSERT_TRUE(session->WaitFor(
      [&] {
        int unread = -1;
        const std::string channel = WaitChannel(session->Pid());
        return ioctl(fifo, FIONREAD, &unread) == 0 && unread == 0 && ReaderHasNoneLeft(session->Pid()) &&
               (channel.find("pipe_read") != std::string::npos || channel.find("poll") != std::string::npos);
      },
      30))
      << "the document was not taken; the system waits in " << WaitChannel(session->Pid());
  session->Signal(GetParam());
  ASSERT_TRUE(WaitForStop(*session, 30)) << session->ScreenText();
  EXPECT_EQ(session->TermSignal(), GetParam());
  close(fifo);
  ASSERT_TRUE(lp.Done()) << "lp never got to the end of its input";
  const std::string job = lp.Job();
  EXPECT_EQ(job.size(), lines.size()) << "bytes that lp got";
  EXPECT_TRUE(job == lines) << "lp got other bytes than the lines given";
}

INSTANTIATE_TEST_SUITE_P(Signals, StopWhilePrinting, ::testing::Values(SIGTERM, SIGHUP, SIGQUIT),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace

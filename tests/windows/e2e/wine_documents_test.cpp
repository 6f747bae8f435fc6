// kirovex.exe under wine shows a document page by page and prints it through
// wine's spooler, which hands the job to a CUPS spooler of the test's own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "cups/private_cups.h"
#include "fuse/hung_mount.h"
#include "process/run_process.h"
#include "system_texts.h"
#include "wine_session.h"

namespace {

namespace fs = std::filesystem;

const std::string kMore = kMorePrompt;
const std::string kReturn = kReturnPrompt;

// Glyphs of code page 437 above 127, a tab and a control code: the file is
// read in binary, and each code is its glyph.
const std::string kGlyphLine =
    "Gr\x81\xE1"
    "e \xB0\xB1\xB2 \xC9\xCD\xBB \x01\t\x1B end";

std::string Numbered(int number) { return "Line " + std::to_string(number) + " of the document"; }

std::string Document() {
  std::string text = kGlyphLine + "\r\n";
  for (int number = 1; number <= 30; ++number) text += Numbered(number) + "\r\n";
  return text;
}

class WineDocumentsTest : public WineTest {
 protected:
  void AskForOutput(char menuKey) {
    session->TypeChar(static_cast<unsigned char>(menuKey));
    ASSERT_TRUE(session->WaitFor(
        [&] {
          return session->Text({18, 10}, static_cast<int>(kOutputQuestion.size())) == kOutputQuestion &&
                 session->CursorColumn() == 63 && session->CursorRow() == 10;
        },
        kStepSeconds))
        << session->ScreenText();
  }

  // The page's rows from row 1, the prompt on row 24 and the cursor after it.
  bool WaitForPage(const std::vector<std::string>& rows, const std::string& prompt) {
    return session->WaitFor(
               [&] {
                 return session->Text({10, 24}, static_cast<int>(prompt.size())) == Utf8Of(prompt) &&
                        session->CursorRow() == 24 &&
                        session->CursorColumn() == 10 + static_cast<int>(prompt.size());
               },
               kStepSeconds) &&
           ShowsScreen(*session, PageScreen(rows, prompt));
  }

  static std::string Utf8Of(const std::string& codes) {
    std::string text;
    for (char32_t glyph : Glyphs(codes)) text += Utf8(glyph);
    return text;
  }

  static Screen PageScreen(const std::vector<std::string>& rows, const std::string& prompt) {
    Screen screen{};
    for (std::size_t i = 0; i < rows.size(); ++i) Put(screen, {1, 1 + static_cast<int>(i)}, Glyphs(rows[i]));
    Put(screen, {10, 24}, Glyphs(prompt));
    return screen;
  }
};

TEST_F(WineDocumentsTest, PagerShowsTheFirstPageThenTheRest) {
  disk.Write("cat.doc", Document());
  Start();
  AskForOutput('O');
  session->TypeChar('S');
  std::vector<std::string> first = {kGlyphLine};
  for (int number = 1; number <= 21; ++number) first.push_back(Numbered(number));
  ASSERT_TRUE(WaitForPage(first, kMore)) << ShowsScreen(*session, PageScreen(first, kMore)).message();
  session->TypeChar(' ');
  std::vector<std::string> second;
  for (int number = 22; number <= 30; ++number) second.push_back(Numbered(number));
  ASSERT_TRUE(WaitForPage(second, kReturn)) << ShowsScreen(*session, PageScreen(second, kReturn)).message();
  session->TypeChar(' ');
  ASSERT_TRUE(WaitForMenu(*session, kStepSeconds)) << session->ScreenText();
  ExpectScreen(*session, MenuScreen());
}

class WinePrintingTest : public WineDocumentsTest {
 protected:
  void AskForPrinter(char menuKey) {
    AskForOutput(menuKey);
    session->TypeChar('P');
    ASSERT_TRUE(session->WaitFor(
        [&] {
          return session->Text({21, 10}, 40) == kPrinterQuestion && session->CursorColumn() == 57 &&
                 session->CursorRow() == 10;
        },
        kStepSeconds))
        << session->ScreenText();
    session->TypeChar('Y');
  }
};

// A printed job, PostScript from wine's printer driver, as ghostscript reads
// it back.
class PrintedJob {
 public:
  PrintedJob(const std::string& postScript, fs::path scratch) : scratch_(std::move(scratch)) {
    fs::create_directories(scratch_);
    std::ofstream(scratch_ / "job.ps", std::ios::binary) << postScript;
  }
  PrintedJob(const PrintedJob&) = delete;
  PrintedJob& operator=(const PrintedJob&) = delete;
  ~PrintedJob() { fs::remove_all(scratch_); }

  // The text of each page: its rows, their blanks at either end left out.
  std::vector<std::vector<std::string>> Pages() const {
    const fs::path pattern = scratch_ / "page-%d.txt";
    Ghostscript({"-sDEVICE=txtwrite", "-sOutputFile=" + pattern.string()});
    std::vector<std::vector<std::string>> pages;
    for (int number = 1;; ++number) {
      std::ifstream page(scratch_ / ("page-" + std::to_string(number) + ".txt"), std::ios::binary);
      if (!page) return pages;
      std::vector<std::string>& rows = pages.emplace_back();
      for (std::string row; std::getline(page, row);) {
        const std::size_t first = row.find_first_not_of(" \r");
        if (first != std::string::npos)
          rows.push_back(row.substr(first, row.find_last_not_of(" \r") - first + 1));
      }
    }
  }

  // The rows of all pages, in order.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (const std::vector<std::string>& page : Pages()) rows.insert(rows.end(), page.begin(), page.end());
    return rows;
  }

  // The size in points of each font that the job selects: wine's PostScript
  // draws in device dots ("72 300 div 72 300 div scale") with fonts made to
  // their size in dots ("[42 0 0 -42 0 0] makefont").
  static std::vector<double> PointSizes(const std::string& postScript) {
    double dotsPerInch = 0;
    const std::size_t scale = postScript.find("\n72 ");
    if (scale != std::string::npos) std::sscanf(postScript.c_str() + scale, "\n72 %lf div", &dotsPerInch);
    EXPECT_GT(dotsPerInch, 0) << "no scale to device dots";
    std::vector<double> sizes;
    for (std::size_t at = postScript.find("\n["); at != std::string::npos;
         at = postScript.find("\n[", at + 1)) {
      double size = 0;
      int end = 0;
      if (std::sscanf(postScript.c_str() + at, "\n[%lf 0 0 %*f 0 0]\nmakefont%n", &size, &end) == 1 &&
          end > 0)
        sizes.push_back(size * 72 / dotsPerInch);
    }
    return sizes;
  }

  // The ink of each page in points, as the bbox device measures it: left,
  // bottom, right, top.
  std::vector<std::array<double, 4>> Inks() const {
    std::istringstream lines(Ghostscript({"-sDEVICE=bbox"}));
    std::vector<std::array<double, 4>> pages;
    for (std::string line; std::getline(lines, line);) {
      std::array<double, 4> box{};
      if (std::sscanf(line.c_str(), "%%%%HiResBoundingBox: %lf %lf %lf %lf", &box[0], &box[1], &box[2],
                      &box[3]) == 4)
        pages.push_back(box);
    }
    return pages;
  }

 private:
  // What ghostscript writes on its standard error: the bbox device's findings.
  std::string Ghostscript(std::vector<std::string> device) const {
    std::vector<std::string> argv = {"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER"};
    argv.insert(argv.end(), device.begin(), device.end());
    argv.push_back((scratch_ / "job.ps").string());
    const ProcessResult read = RunProcess({.argv = argv});
    EXPECT_EQ(read.end.exitCode, 0) << read.out << read.err;
    return read.err;
  }

  fs::path scratch_;
};

TEST_F(WinePrintingTest, DocumentArrivesAsPagesOfItsTextWithItsGlyphs) {
  PrivateCups cups;
  disk.Write("DISK.DOC",
             kGlyphLine + "\r\n" + Numbered(1) + "\r\n" + Numbered(2) + "\r\n\f\r\n" + Numbered(3) + "\r\n");
  Start({.environment = cups.Environment()});
  AskForPrinter('D');
  ASSERT_TRUE(WaitForMenu(*session, kStepSeconds)) << session->ScreenText();
  const std::string job = cups.WaitForPrintedBytes();
  ASSERT_TRUE(job.starts_with("%!PS")) << job.substr(0, 200);
  // One document, named after the file.
  EXPECT_NE(job.find("\n%%Title: DISK.DOC\n"), std::string::npos) << job.substr(0, 200);
  // The tab to column 16, the control codes left out; the form feed line is
  // the new page.
  const std::vector<std::vector<std::string>> expected = {
      {"Gr\u00FC\u00DFe \u2591\u2592\u2593 \u2554\u2550\u2557    end", Numbered(1), Numbered(2)},
      {Numbered(3)}};
  EXPECT_EQ(PrintedJob(job, disk.Path() / "job").Pages(), expected);
  Exit();
}

// Nothing is printed before the first line: no job, not even an empty page.
TEST_F(WinePrintingTest, AnEmptyDocumentStartsNoJob) {
  PrivateCups cups;
  disk.Write("DISK.DOC", "");
  Start({.environment = cups.Environment()});
  AskForPrinter('D');
  ASSERT_TRUE(WaitForMenu(*session, kStepSeconds)) << session->ScreenText();
  EXPECT_EQ(cups.WaitForPrintedBytes(), "");
  EXPECT_EQ(cups.CompletedJobs(), 0);
  Exit();
}

// Rows of 80 columns at 10 points, on a Letter page (the queue's) half an
// inch from every edge; the document's lines fill the pages in order.
TEST_F(WinePrintingTest, EightyColumnsFitTheLineAndTenPointRowsFillThePage) {
  PrivateCups cups;
  std::string document;
  std::vector<std::string> lines;
  for (int number = 1; number <= 150; ++number) {
    std::string line = Numbered(number);
    line += std::string(80 - line.size() - 1, '#') + "|";
    document += line + "\r\n";
    lines.push_back(line);
  }
  disk.Write("DISK.DOC", document);
  Start({.environment = cups.Environment()});
  AskForPrinter('D');
  ASSERT_TRUE(WaitForMenu(*session, kStepSeconds)) << session->ScreenText();
  const std::string postScript = cups.WaitForPrintedBytes();
  const PrintedJob job(postScript, disk.Path() / "job");
  EXPECT_EQ(job.Rows(), lines) << "each line on a row of its own";
  // Ten points, to the dot that the printer's resolution rounds it to.
  const std::vector<double> sizes = job.PointSizes(postScript);
  ASSERT_FALSE(sizes.empty()) << "no font selected";
  for (const double size : sizes) EXPECT_NEAR(size, 10, 0.25);
  const std::vector<std::vector<std::string>> pages = job.Pages();
  ASSERT_GE(pages.size(), 2U);
  // Ten inches of paper in rows of 1 to 1.3 times 10 points.
  EXPECT_GE(pages[0].size(), 55U);
  EXPECT_LE(pages[0].size(), 72U);
  const std::vector<std::array<double, 4>> inks = job.Inks();
  EXPECT_EQ(inks.size(), pages.size());
  for (const std::array<double, 4>& ink : inks) {
    EXPECT_GE(ink[0], 36 - 1);
    EXPECT_LE(ink[2], 612 - 36 + 1);
    EXPECT_GE(ink[1], 36 - 1);
    EXPECT_LE(ink[3], 792 - 36 + 1);
    // The full rows are most of the text's width: the font is not shrunk.
    EXPECT_GE(ink[2] - ink[0], 0.7 * (612 - 72));
  }
  Exit();
}

// A document that the test writes while the system reads it: a named pipe.
class DocumentPipe {
 public:
  explicit DocumentPipe(const fs::path& path) {
    if (mkfifo(path.c_str(), 0600) != 0) throw std::system_error(errno, std::generic_category(), path);
    // Read and write: open at once, and no end for the reader until Close.
    fd_ = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0) throw std::system_error(errno, std::generic_category(), path);
  }
  DocumentPipe(const DocumentPipe&) = delete;
  DocumentPipe& operator=(const DocumentPipe&) = delete;
  ~DocumentPipe() { Close(); }

  void Write(const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
      const ssize_t wrote = write(fd_, text.data() + done, text.size() - done);
      if (wrote < 0) throw std::system_error(errno, std::generic_category(), "document pipe");
      done += static_cast<std::size_t>(wrote);
    }
  }
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// Ctrl-C while the document is still being printed: as on Unix, the whole
// document first, a job of its own, and then the stop.
TEST_F(WinePrintingTest, CtrlCWhilePrintingPrintsTheWholeDocumentFirst) {
  PrivateCups cups;
  std::string firstHalf, secondHalf;
  std::vector<std::string> lines;
  for (int number = 1; number <= 200; ++number) {
    (number <= 100 ? firstHalf : secondHalf) += Numbered(number) + "\r\n";
    lines.push_back(Numbered(number));
  }
  DocumentPipe document(disk.Path() / "DISK.DOC");
  document.Write(firstHalf);
  Start({.environment = cups.Environment()});
  AskForPrinter('D');
  ASSERT_TRUE(session->WaitForText({32, 12}, kPrinting, kStepSeconds)) << session->ScreenText();
  session->TypeChar('c', VTERM_MOD_CTRL);
  // Wine's console hands the Ctrl-C to the system's handler meanwhile.
  ASSERT_TRUE(session->WaitForQuiet(0.5, kStepSeconds));
  document.Write(secondHalf);
  document.Close();

  ASSERT_TRUE(WaitForStop(*session, kStepSeconds)) << session->ScreenText();
  EXPECT_EQ(session->ExitCode(), 255);
  EXPECT_EQ(session->Text({32, 12}, 17), "Printing . . . ^C") << session->ScreenText();
  ExpectWineTerminalRestored(*session);
  EXPECT_EQ(PrintedJob(cups.WaitForPrintedBytes(), disk.Path() / "job").Rows(), lines);
  EXPECT_EQ(cups.CompletedJobs(), 1);
}

// The printer is there, but the spooler refuses the job when the document
// ends: the same report, and the job that was begun is gone.
TEST_F(WinePrintingTest, ARefusedJobIsRuntimeError160AndNothingPrints) {
  PrivateCups cups;
  const ProcessResult rejected =
      RunProcess({.argv = {"/usr/sbin/cupsreject", "-h", cups.ServerSocket(), cups.QueueName()}});
  ASSERT_EQ(rejected.end.exitCode, 0) << rejected.out << rejected.err;
  disk.Write("DISK.DOC", Numbered(1) + "\r\n");
  Start({.environment = cups.Environment()});
  AskForPrinter('D');
  ASSERT_TRUE(WaitForStop(*session, kStepSeconds)) << session->ScreenText();
  EXPECT_EQ(session->ExitCode(), 160);
  EXPECT_TRUE(session->RowText(12).starts_with(std::string(31, ' ') + "Printing . . . Runtime error 160 at "))
      << session->ScreenText();
  EXPECT_EQ(cups.WaitForPrintedBytes(), "");
  EXPECT_EQ(cups.CompletedJobs(), 0);
}

// The document cannot be read on after its first lines have been drawn: the
// report of the read's failure, and the job that was begun goes unprinted,
// not half a document. Wine gives CUPS the job only when it is ended.
TEST_F(WinePrintingTest, AReadFailureHalfwayIsReportedAndPrintsNothing) {
  PrivateCups cups;
  std::string firstLines;
  for (int number = 1; number <= 100; ++number) firstLines += Numbered(number) + "\r\n";
  disk.Write("first-lines", firstLines);
  HungMount document(disk.Path() / "hung", disk.Path() / "fuse.log", 0, disk.Path() / "first-lines");
  const std::string unavailable = document.Mount();
  if (!unavailable.empty()) GTEST_SKIP() << unavailable;
  Start({.directory = document.Point().string(), .environment = cups.Environment()});
  AskForPrinter('D');
  ASSERT_TRUE(WaitForStop(*session, kStepSeconds)) << session->ScreenText();
  const std::string report = std::string(31, ' ') + "Printing . . . Runtime error ";
  const std::string row = session->RowText(12);
  ASSERT_TRUE(row.starts_with(report)) << session->ScreenText();
  EXPECT_EQ(session->ExitCode(), std::stoi(row.substr(report.size(), 3))) << session->ScreenText();
  EXPECT_EQ(cups.CompletedJobs(), 0);
}

TEST_F(WinePrintingTest, NoSpoolerIsRuntimeError160) {
  disk.Write("DISK.DOC", Numbered(1) + "\r\n");
  // A CUPS server that is not there: whether wine still knows a queue of a
  // test before or knows none, no job can be spooled.
  Start({.environment = {{"CUPS_SERVER", (disk.Path() / "no-cups.sock").string()}}});
  AskForPrinter('D');
  ASSERT_TRUE(WaitForStop(*session, kStepSeconds)) << session->ScreenText();
  EXPECT_EQ(session->ExitCode(), 160);
  EXPECT_TRUE(session->RowText(12).starts_with(std::string(31, ' ') + "Printing . . . Runtime error 160 at "))
      << session->ScreenText();
  ExpectWineTerminalRestored(*session);
}

}  // namespace

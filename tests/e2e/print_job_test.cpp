// What the spooler is told of a job: its title is the document's name and its
// format plain text, read back from a private CUPS, so that no spooler names
// a job "stdin" or takes cat.doc for a word processor's file by its name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "cups/private_cups.h"
#include "process/run_process.h"
#include "session/kirovex_session.h"
#include "system_texts.h"

namespace {

namespace fs = std::filesystem;

class PrintJob : public KirovexTest {
 protected:
  static void SetUpTestSuite() { cups = std::make_unique<PrivateCups>(); }
  static void TearDownTestSuite() { cups.reset(); }

  // The menu key, P and Y; back at the menu once lp has taken the job.
  void Print(char menuKey) {
    Start({.environment = cups->Environment()});
    session->TypeChar(static_cast<unsigned char>(menuKey));
    ASSERT_TRUE(session->WaitForText({18, 10}, kOutputQuestion)) << session->ScreenText();
    session->TypeChar('P');
    ASSERT_TRUE(session->WaitForText({21, 10}, kPrinterQuestion)) << session->ScreenText();
    session->TypeChar('Y');
    ASSERT_TRUE(WaitForMenu(*session, 30)) << session->ScreenText();
    Exit();
    cups->WaitForPrintedBytes();
  }

  // The newest job's name and format as CUPS keeps them, asked over IPP:
  // "name,format". Every job, whatever its state, and the newest by its
  // number, whatever the order of the answer.
  std::string LastJob() {
    const fs::path test = disk.Path() / "last-job.test";
    std::ofstream(test)
        << "{\n OPERATION Get-Jobs\n GROUP operation-attributes-tag\n"
        << " ATTR charset attributes-charset utf-8\n"
        << " ATTR language attributes-natural-language en\n ATTR uri printer-uri $uri\n"
        << " ATTR name requesting-user-name $user\n ATTR keyword which-jobs all\n"
        << " ATTR keyword requested-attributes job-id,job-name,document-format\n"
        << " STATUS successful-ok\n DISPLAY job-id\n DISPLAY job-name\n DISPLAY document-format\n}\n";
    std::string socket;
    for (const char c : cups->ServerSocket()) socket += c == '/' ? "%2F" : std::string(1, c);
    const ProcessResult result = RunProcess(
        {.argv = {"ipptool", "-c", "ipp://" + socket + "/printers/" + cups->QueueName(), test.string()}});
    EXPECT_EQ(result.end.exitCode, 0) << result.out << result.err;
    listing = result.out;
    // A header line, then one line a job: "id,name,format".
    std::istringstream lines(result.out);
    std::string line, newest;
    int newestId = 0;
    for (std::getline(lines, line); std::getline(lines, line);) {
      const std::size_t comma = line.find(',');
      if (comma == std::string::npos || comma == 0) continue;
      if (const int id = std::stoi(line.substr(0, comma)); id > newestId) {
        newestId = id;
        newest = line.substr(comma + 1);
      }
    }
    return newest;
  }

  std::string listing;  // every job, as the last LastJob was told, for a failure
  static inline std::unique_ptr<PrivateCups> cups;
};

TEST_F(PrintJob, IsTitledByTheDocumentAndPlainText) {
  disk.Write("cat.doc", "%!PS looks like PostScript\r\n");
  disk.Write("DISK.DOC", "a line\r\n");
  Print('O');
  EXPECT_EQ(LastJob(), "cat.doc,text/plain") << listing;
  Print('D');
  EXPECT_EQ(LastJob(), "DISK.DOC,text/plain") << listing;
}

}  // namespace

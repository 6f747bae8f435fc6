// kirovex.exe under wine shows a document page by page and prints it through
// wine's spooler, which hands the job to a CUPS spooler of the test's own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "private_cups.h"
#include "wine_session.h"

namespace {

const std::string kOutputQuestion = " Print Documentation to S)creen or P)rinter?  ";
const std::string kPrinterQuestion = "       Is your printer ready? (y/n)     ";
const std::string kMore = " STRIKE ANY KEY FOR MORE . . . ";
const std::string kReturn = " STRIKE ANY KEY TO RETURN TO MENU . . . ";

// Glyphs of code page 437 above 127, a tab and a control code: the file is
// read in binary, and each code is its glyph.
const std::string kGlyphLine = "Gr\x81\xE1" "e \xB0\xB1\xB2 \xC9\xCD\xBB \x01\t\x1B end";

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
                 session->CursorRow() == 24 && session->CursorColumn() == 10 + static_cast<int>(prompt.size());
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

TEST_F(WinePrintingTest, DocumentReachesTheSpoolerAsOnUnix) {
  PrivateCups cups;
  disk.Write("DISK.DOC", kGlyphLine + "\r\n" + Numbered(1) + "\r\n");
  Start({.environment = cups.Environment()});
  AskForPrinter('D');
  ASSERT_TRUE(WaitForMenu(*session, kStepSeconds)) << session->ScreenText();
  // Codes from 128 as the UTF-8 of their glyphs, control codes as they are,
  // each line ended by CR LF.
  EXPECT_EQ(cups.WaitForPrintedBytes(),
            "Gr\u00FC\u00DFe \u2591\u2592\u2593 \u2554\u2550\u2557 \x01\t\x1B end\r\n" + Numbered(1) + "\r\n");
  Exit();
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

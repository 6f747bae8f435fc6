// Showing the two documents on the screen, page by page, and the questions
// before it, on the real program with documents written into its disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "case_name.h"
#include "cases/answers.h"
#include "cases/pages.h"
#include "process/process_facts.h"
#include "session/expected_screen.h"
#include "session/kirovex_session.h"
#include "session/pressed_keys.h"
#include "system_texts.h"

namespace {

using ::PrintTo;

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class PagerTest : public KirovexTest {
 protected:
  // The condition holds on output that came after `since` and stays so.
  bool Settles(std::size_t since, const std::function<bool()>& shown) {
    return session->WaitFor([&] { return session->Output().size() > since && shown(); }) &&
           session->WaitForQuiet(0.1) && shown();
  }

  // The cursor at its place, after the text that starts from textColumn on its row.
  bool WaitForCursorAt(std::size_t since, Place cursor, const std::string& text, int textColumn) {
    return Settles(since, [&] {
      return session->CursorColumn() == cursor.column && session->CursorRow() == cursor.row &&
             session->Text({textColumn, cursor.row}, static_cast<int>(text.size())) == text;
    });
  }

  // At the prompt below a page, the cursor just after it.
  bool WaitForPrompt(std::size_t since, bool last) {
    const std::string& prompt = last ? kReturnPrompt : kMorePrompt;
    return WaitForCursorAt(since, {10 + static_cast<int>(prompt.size()), 24}, prompt, 10);
  }

  // Types a key and returns how much had been written before it.
  std::size_t Type(char key) {
    const std::size_t before = session->Output().size();
    session->TypeChar(static_cast<unsigned char>(key));
    return before;
  }
  std::size_t Type(VTermKey key, VTermModifier modifiers = VTERM_MOD_NONE) {
    const std::size_t before = session->Output().size();
    session->TypeKey(key, modifiers);
    return before;
  }

  void AskForScreen(char menuKey) {
    ASSERT_TRUE(WaitForCursorAt(Type(menuKey), {63, 10}, kOutputQuestion, 18)) << session->ScreenText();
    pagesFrom = Type('S');
  }

  // Each page in turn, a blank struck at each prompt; then the menu.
  void ExpectPages(const std::vector<Page>& pages) {
    for (std::size_t i = 0; i < pages.size(); ++i) {
      SCOPED_TRACE("page " + std::to_string(i + 1));
      ASSERT_TRUE(WaitForPrompt(pagesFrom, pages[i].last)) << session->ScreenText();
      ExpectScreen(*session, PageScreen(pages[i]));
      if (::testing::Test::HasFatalFailure()) return;
      pagesFrom = Type(' ');
    }
    ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  }

  std::size_t pagesFrom = 0;
};

class Paging : public PagerTest, public ::testing::WithParamInterface<PagingCase> {};

// Each page in turn, then the menu again.
TEST_P(Paging, ShowsEachPage) {
  disk.Write(GetParam().file, GetParam().bytes);
  Start();
  AskForScreen(GetParam().file == std::string(kCatalogFile) ? 'O' : 'D');
  ExpectPages(GetParam().pages);
  EXPECT_EQ(session->Bells(), 0);
}

INSTANTIATE_TEST_SUITE_P(, Paging, ::testing::ValuesIn(PagingCases()), CaseName());

const char* const kCat = kCatalogFile;
const char* const kDisk = kDiskFile;

// Every code but the line and file ends shows its glyph; 7, 8 and 10 act on
// the cursor as the console does with them.
TEST_F(PagerTest, EveryByteShowsItsCodePageGlyph) {
  std::string document;
  std::vector<std::string> rows;
  for (int line = 0; line < 8; ++line) {
    std::string text;
    for (int code = 32 * line; code < 32 * line + 32; ++code) {
      const bool control = code == 7 || code == 8 || code == 10 || code == 13 || code == 26;
      text += control ? '.' : static_cast<char>(code);
    }
    document += text + "\r\n";
    rows.push_back(text);
  }
  document += "bell\x07here\r\nback\x08X\r\ndown\nward\r\n";
  rows = rows + std::vector<std::string>{"bellhere", "bacX", "down", "    ward"};
  disk.Write(kCat, document);
  Start();
  AskForScreen('O');
  ExpectPages({{rows, true}});
  EXPECT_EQ(session->Bells(), 1);
}

class OutputQuestions : public PagerTest {
 protected:
  // D, then p at the output question and n at the printer question, each
  // question shown as it should be; wrong keys, when asked, are typed at both
  // questions first. E ends the run: its whole output is awaited and returned.
  std::string AskAndDecline(bool wrongKeys) {
    Start();
    EXPECT_TRUE(WaitForCursorAt(Type('D'), {63, 10}, kOutputQuestion, 18)) << session->ScreenText();
    Screen question = FrameScreen();
    Put(question, {18, 10}, Glyphs(kOutputQuestion));
    ExpectScreen(*session, question);
    if (wrongKeys) {
      for (char key : std::string("xYNq1 \r\x1b")) session->TypeChar(static_cast<unsigned char>(key));
      // Scan codes that are no answer: F1 59 ';', Up 72 'H', End 79 'O', F12 134.
      for (VTermKey key :
           {VTERM_KEY_ESCAPE, VTermFunctionKey(1), VTERM_KEY_UP, VTERM_KEY_END, VTermFunctionKey(12)})
        session->TypeKey(key);
    }

    EXPECT_TRUE(WaitForCursorAt(Type('p'), {57, 10}, kPrinterQuestion, 21)) << session->ScreenText();
    Screen ready = FrameScreen();
    Put(ready, {21, 9}, Glyphs(kPrinterLine));
    Put(ready, {21, 10}, Glyphs(kPrinterQuestion));
    ExpectScreen(*session, ready);
    if (wrongKeys) {
      for (char key : std::string("sSpPx1 \r\x1b")) session->TypeChar(static_cast<unsigned char>(key));
      // Down gives 80, P, which is no answer here; Delete 83 is S.
      for (VTermKey key : {VTERM_KEY_ESCAPE, VTERM_KEY_DOWN, VTERM_KEY_DEL, VTermFunctionKey(1)})
        session->TypeKey(key);
    }

    session->TypeChar('n');
    EXPECT_TRUE(WaitForMenu(*session)) << session->ScreenText();
    Exit();
    return session->Output();
  }
};

// Each answer that comes after the wrong keys shows that they were read; the
// run writes not a byte more than one without them: no echo, bell or repaint.
TEST_F(OutputQuestions, TakeOnlyTheirAnswers) {
  const std::string withoutWrongKeys = AskAndDecline(false);
  const std::string withWrongKeys = AskAndDecline(true);
  EXPECT_EQ(withWrongKeys, withoutWrongKeys);
  EXPECT_EQ(session->Bells(), 0);
}

class OutputAnswer : public PagerTest, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(OutputAnswer, LeadsOn) {
  disk.Write(kCat, NumberedLines(1, 2));
  Start();
  ASSERT_TRUE(WaitForCursorAt(Type('O'), {63, 10}, kOutputQuestion, 18));
  pagesFrom = session->Output().size();
  Press(*session, GetParam().keys);
  if (GetParam().then == OutputThen::kPaged) {
    ExpectPages({{NumberedRows(1, 2), true}});
  } else {
    ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  }
}

// The spooler's answers are the printing tests'.
INSTANTIATE_TEST_SUITE_P(Keys, OutputAnswer, ::testing::ValuesIn(OutputAnswersThatPrintNothing()),
                         CaseName());

TEST_F(PagerTest, FunctionKeyAtAPromptPassesTheNextOne) {
  disk.Write(kCat, NumberedLines(1, 66));
  Start();
  AskForScreen('O');
  ASSERT_TRUE(WaitForPrompt(pagesFrom, false));
  ExpectScreen(*session, PageScreen({NumberedRows(1, 22)}));
  // 0 ends this prompt, 59 the next one at once.
  ASSERT_TRUE(WaitForPrompt(Type(VTermFunctionKey(1)), true)) << session->ScreenText();
  ExpectScreen(*session, PageScreen({NumberedRows(45, 66), true}));
  // At the return prompt, End's 79 (O) is the menu's next key.
  ASSERT_TRUE(WaitForCursorAt(Type(VTERM_KEY_END), {63, 10}, kOutputQuestion, 18)) << session->ScreenText();
}

struct MissingCase {
  const char* name;
  char menuKey;
  const char* directory;  // a directory in the document's place, or none
  int code;
};

class UnreadableDocument : public PagerTest, public ::testing::WithParamInterface<MissingCase> {};

// The report stands alone on the cleared screen, and the reason follows it
// on standard error, here the terminal.
TEST_P(UnreadableDocument, StopsWithTheRuntimeError) {
  if (GetParam().directory != nullptr) std::filesystem::create_directory(disk.Path() / GetParam().directory);
  Start();
  ASSERT_TRUE(WaitForCursorAt(Type(GetParam().menuKey), {63, 10}, kOutputQuestion, 18));
  session->TypeChar('S');
  ASSERT_TRUE(WaitForStop(*session)) << session->ScreenText();
  EXPECT_EQ(session->ExitCode(), GetParam().code);
  const std::string report = "Runtime error 00" + std::to_string(GetParam().code) + " at ";
  EXPECT_TRUE(std::regex_match(session->RowText(1), std::regex(report + "[0-9A-F]{4}:[0-9A-F]{4}\\. *")))
      << session->ScreenText();
  EXPECT_TRUE(session->RowText(2).starts_with("kirovex: ")) << session->ScreenText();
  for (int row = session->CursorRow(); row <= 25; ++row)
    EXPECT_EQ(session->RowText(row), std::string(80, ' ')) << row;
  EXPECT_EQ(session->CursorColumn(), 1);
  ExpectModesGivenBack(*session);
  // The reason goes after the erase below the report: on rows already clean.
  EXPECT_TRUE(
      std::regex_search(session->Output(), std::regex(report + "[0-9A-F]{4}:[0-9A-F]{4}\\.\r\n"
                                                               "\x1b\\[0m\x1b\\[Jkirovex: [^\r\n]*\r\n$")))
      << session->Output().substr(session->Output().size() - 160);
}

INSTANTIATE_TEST_SUITE_P(, UnreadableDocument,
                         ::testing::Values(MissingCase{"CatalogMissing", 'O', nullptr, 2},
                                           MissingCase{"DiskMissing", 'D', nullptr, 2},
                                           MissingCase{"DiskIsADirectory", 'D', "disk.doc", 5}),
                         CaseName());

TEST_F(PagerTest, DocumentsFoundWithoutRegardToCase) {
  disk.Write("CAT.DOC", NumberedLines(1, 1));
  disk.Write("Disk.Doc", NumberedLines(2, 2));
  Start();
  AskForScreen('O');
  ExpectPages({{NumberedRows(1, 1), true}});
  AskForScreen('D');
  ExpectPages({{NumberedRows(2, 2), true}});
}

// Each run closes its document, so nothing piles up.
TEST_F(PagerTest, TwentyRunsInARowShowTheSamePages) {
  disk.Write(kCat, NumberedLines(1, 23));
  disk.Write(kDisk, NumberedLines(1, 11) + "\f\r\n" + kPageBreakMarker + "\r\n" + NumberedLines(12, 12));
  Start();
  const int filesBefore = OpenFiles(session->Pid());
  for (int run = 0; run < 20; ++run) {
    SCOPED_TRACE("run " + std::to_string(run + 1));
    if (run % 2 == 0) {
      AskForScreen('O');
      ExpectPages({{NumberedRows(1, 22)}, {NumberedRows(23, 23), true}});
    } else {
      AskForScreen('D');
      ExpectPages({{NumberedRows(1, 11)}, {NumberedRows(12, 12), true}});
    }
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(OpenFiles(session->Pid()), filesBefore);
}

}  // namespace

// Where the printed document's glyphs go: rows and pages as a printer of 80
// columns fills them.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/printed_pages.h"

namespace {

// Every call the printer gets, as text: "[" a page starts, "]" it ends, and
// "row:glyphs|" for each row drawn.
class PagesTranscript : public PrintedPages {
 public:
  // The expected strings are compared with this whole, so both the order of the calls and a
  // missing or extra page end show up in it.
  std::u16string calls;
  int refuseAtPage = 0;  // the page whose start the printer refuses; 0: none

 protected:
  // Counts the page before it can refuse it, so refuseAtPage is the page's number from 1. A
  // refused page leaves no "[", and whatever were drawn after it would stand out in the
  // transcript.
  bool StartPage() override {
    ++pages_;
    if (pages_ == refuseAtPage) return false;
    calls += u"[";
    return true;
  }
  bool EndPage() override {
    calls += u"]";
    return true;
  }
  bool DrawRow(int row, std::u16string_view glyphs) override {
    // One digit per row: this holds for rows 0 to 9, and no case here has more than 3 rows to a
    // page.
    calls += static_cast<char16_t>(u'0' + row);
    calls += u":";
    calls += glyphs;
    calls += u"|";
    return true;
  }

 private:
  // Counts the starts asked for, refused ones too, over the object's whole life; Begin does not
  // set it back.
  int pages_ = 0;
};

struct LayoutCase {
  const char* name;
  int rowsPerPage;
  // Each string goes to PrintLine by itself.
  std::vector<std::string> lines;
  std::u16string calls;
};

TEST(PrintedPages, LinesFallOnRowsAndPages) {
  const std::string eighty(80, 'x');
  const std::u16string eightyGlyphs(80, u'x');
  // Tabs pad with spaces up to the next multiple of 8: "abc" gets 5, "abcdefgh" gets 8, and 78
  // glyphs get 2, which fills the row so that y falls on row 1. The control codes need the
  // explicit length 9 because a zero byte stands among them. Some literals are split after a hex
  // escape, as the b or e that follows would otherwise be read as another hex digit.
  const LayoutCase cases[] = {
      {"nothing printed, no page", 3, {}, u""},
      {"an empty line is a blank row", 3, {""}, u"[0:|]"},
      {"rows top to bottom", 3, {"a", "b"}, u"[0:a|1:b|]"},
      {"a full page, then the next", 2, {"a", "b", "c"}, u"[0:a|1:b|][0:c|]"},
      {"a page exactly full ends once", 2, {"a", "b"}, u"[0:a|1:b|]"},
      {"a form-feed line starts a new page and takes no row", 3, {"a", "\f", "b"}, u"[0:a|][0:b|]"},
      {"a form feed at the end leaves no empty page", 3, {"a", "\f"}, u"[0:a|]"},
      {"a form feed on a full page feeds no extra sheet", 1, {"a", "\f", "b"}, u"[0:a|][0:b|]"},
      {"two form feeds feed an empty sheet", 3, {"a", "\f", "\f", "b"}, u"[0:a|][][0:b|]"},
      {"a first line of a form feed feeds an empty sheet", 3, {"\f", "a"}, u"[][0:a|]"},
      {"text around a form feed: before on this page, after on the next", 3, {"ab\fcd"}, u"[0:ab|][0:cd|]"},
      {"tabs to stops of 8 columns",
       3,
       {"\tx", "abc\tx", "abcdefgh\tx"},
       u"[0:        x|1:abc     x|2:abcdefgh        x|]"},
      {"control codes left out, DEL too",
       3,
       {std::string("a\x01\x1B\r\n\x7F"
                    "b\0c",
                    9)},
       u"[0:abc|]"},
      {"codes from 128 are their glyphs",
       3,
       {"Gr\x81\xE1"
        "e \xB0\xB1\xB2 \xC9\xCD\xBB \xFF"},
       u"[0:Gr\u00FC\u00DFe \u2591\u2592\u2593 \u2554\u2550\u2557 \u00A0|]"},
      {"80 columns take one row", 3, {eighty}, u"[0:" + eightyGlyphs + u"|]"},
      {"a longer line goes on in the next row", 3, {eighty + "yz"}, u"[0:" + eightyGlyphs + u"|1:yz|]"},
      {"and on the next page when the row was the last",
       1,
       {eighty + "y"},
       u"[0:" + eightyGlyphs + u"|][0:y|]"},
      {"a tab that reaches column 80 fills the row",
       3,
       {std::string(78, 'x') + "\ty"},
       u"[0:" + std::u16string(78, u'x') + u"  |1:y|]"},
  };
  for (const LayoutCase& c : cases) {
    // A new transcript for each case, so that no row position or text is carried over.
    PagesTranscript pages;
    pages.Begin(c.rowsPerPage);
    for (const std::string& line : c.lines) ASSERT_TRUE(pages.PrintLine(line)) << c.name;
    ASSERT_TRUE(pages.End()) << c.name;
    EXPECT_EQ(pages.calls, c.calls) << c.name;
  }
}

// With one row to a page, "a" fills page 1 and "b" needs page 2. The "]" in the transcript shows
// that page 1 was still ended properly.
TEST(PrintedPages, APageThePrinterRefusesStopsTheDocument) {
  PagesTranscript pages;
  pages.refuseAtPage = 2;
  pages.Begin(1);
  EXPECT_TRUE(pages.PrintLine("a"));
  EXPECT_FALSE(pages.PrintLine("b"));
  EXPECT_EQ(pages.calls, u"[0:a|]") << "nothing is drawn on a page that did not start";
}

TEST(PrintedPages, ANewDocumentStartsOnAFreshPage) {
  PagesTranscript pages;
  pages.Begin(2);
  ASSERT_TRUE(pages.PrintLine("a"));
  // The first document ended without End, as after a failure.
  pages.Begin(2);
  ASSERT_TRUE(pages.PrintLine("b"));
  ASSERT_TRUE(pages.End());
  // The second "[0:" shows the row going back to 0. No "]" stands before it: Begin drops the page
  // left open without ending it.
  EXPECT_EQ(pages.calls, u"[0:a|[0:b|]");
}

}  // namespace

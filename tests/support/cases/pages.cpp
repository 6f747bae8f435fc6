/*
 * Builds the table that a pager is checked with, pairing a document's bytes with the rows expected
 * at each prompt. NumberedLines makes the bytes and NumberedRows the rows, both from NumberedLine,
 * so the two sides agree when given the same range. Short helpers wrap these for the table, beside
 * special documents for full-width lines and bare line feeds. The table is filled on the first
 * call of PagingCases and shared by later calls.
 */
#include "cases/pages.h"

#include "system_texts.h"

namespace {

const std::string& kMarker = kPageBreakMarker;

std::string Numbered(int number) { return NumberedLine(number); }
std::string Lines(int first, int last) { return NumberedLines(first, last); }
std::vector<std::string> Rows(int first, int last) { return NumberedRows(first, last); }

// Takes its left side by value, so the caller's vector stays as it was and the copy grows. The
// standard library has no + for vectors; this one lets a case add a special row to a numbered
// range in one expression.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Ten characters eight times make 80, exactly a screen row. Writing it carries the cursor to the
// next row before the CR LF moves it down once more, hence the empty row after it in the cases.
// Another length would change what the Eighty cases test.
const std::string kEighty = [] {
  std::string text;
  for (int i = 0; i < 8; ++i) text += "<-eighty->";
  return text;
}();

// Thirty lines of 8 characters that end in a line feed alone.
std::string LineFeedDocument() {
  std::string text;
  for (int i = 10; i < 40; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

// The first ten, each a row lower and 7 columns further right.
std::vector<std::string> LineFeedRows() {
  std::vector<std::string> rows;
  for (int i = 0; i < 10; ++i) rows.push_back(std::string(7 * i, ' ') + "line " + std::to_string(10 + i));
  return rows;
}

const char* const kCat = kCatalogFile;
const char* const kDisk = kDiskFile;

}  // namespace

// The pause comes whenever the cursor stands on row 23 or below before a line
// is read, so that an 80-character line written from row 22 does not let the
// rest scroll by unseen.
const std::vector<PagingCase>& PagingCases() {
  static const std::vector<PagingCase> cases{
      PagingCase{"Empty", kDisk, "", {{{}, true}}},
      PagingCase{"CtrlZFirst", kCat, "\x1A" + Lines(1, 3), {{{}, true}}},
      PagingCase{"TwentyTwoLinesFitOnePage", kDisk, Lines(1, 22), {{Rows(1, 22), true}}},
      PagingCase{"TwentyThirdLineStandsAlone", kDisk, Lines(1, 23), {{Rows(1, 22)}, {Rows(23, 23), true}}},
      PagingCase{"ThreeFullPages", kCat, Lines(1, 66), {{Rows(1, 22)}, {Rows(23, 44)}, {Rows(45, 66), true}}},
      PagingCase{"MarkerEndsThePage",
                 kCat,
                 Lines(1, 3) + kMarker + "\r\n" + Lines(4, 5),
                 {{Rows(1, 3)}, {Rows(4, 5), true}}},
      PagingCase{"MarkerAsLastLine", kDisk, Lines(1, 3) + kMarker + "\r\n", {{Rows(1, 3)}, {{}, true}}},
      PagingCase{"SecondOfTwoMarkersIsText",
                 kDisk,
                 Lines(1, 1) + kMarker + "\r\n" + kMarker + "\r\n" + Lines(2, 2),
                 {{Rows(1, 1)}, {{kMarker, Numbered(2)}, true}}},
      PagingCase{"MarkerOnAFullPagePausesTwice",
                 kDisk,
                 Lines(1, 22) + kMarker + "\r\n" + Lines(23, 23),
                 {{Rows(1, 22)}, {{}}, {Rows(23, 23), true}}},
      PagingCase{"OnlyTheExactMarkerCounts",
                 kCat,
                 "***next screen***\r\n ***NEXT SCREEN***\r\n***NEXT SCREEN*** \r\n**NEXT SCREEN***\r\n",
                 {{{"***next screen***", " ***NEXT SCREEN***", "***NEXT SCREEN*** ", "**NEXT SCREEN***"},
                   true}}},
      PagingCase{"EightyCharactersTakeTwoRows",
                 kCat,
                 kEighty + "\r\n" + Lines(1, 1),
                 {{{kEighty, "", Numbered(1)}, true}}},
      PagingCase{"LongerLineShowsItsFirstEighty",
                 kCat,
                 kEighty + "NEVER SHOWN\r\n" + Lines(1, 1),
                 {{{kEighty, "", Numbered(1)}, true}}},
      PagingCase{"EightyFromRow21",
                 kDisk,
                 Lines(1, 20) + kEighty + "\r\n" + Lines(21, 24),
                 {{Rows(1, 20) + std::vector<std::string>{kEighty}}, {Rows(21, 24), true}}},
      // The page is full below row 23 too: nothing scrolls by unseen.
      PagingCase{"EightyFromRow22PausesBeforeMore",
                 kDisk,
                 Lines(1, 21) + kEighty + "\r\n" + Lines(22, 40),
                 {{Rows(1, 21) + std::vector<std::string>{kEighty}}, {Rows(22, 40), true}}},
      PagingCase{"EightyFromRow22ThenAMarker",
                 kCat,
                 Lines(1, 21) + kEighty + "\r\n" + kMarker + "\r\n" + Lines(22, 22),
                 {{Rows(1, 21) + std::vector<std::string>{kEighty}}, {{}}, {Rows(22, 22), true}}},
      PagingCase{"EightyAsLastLineFromRow22",
                 kDisk,
                 Lines(1, 21) + kEighty + "\r\n",
                 {{Rows(1, 21) + std::vector<std::string>{kEighty}, true}}},
      PagingCase{
          "DiskFormFeedLineIsSkipped", kDisk, Lines(1, 1) + "\f\r\n" + Lines(2, 2), {{Rows(1, 2), true}}},
      PagingCase{"DiskFormFeedLineTakesNoRow",
                 kDisk,
                 Lines(1, 11) + "\f\r\n" + Lines(12, 22),
                 {{Rows(1, 22), true}}},
      PagingCase{"DiskSecondOfTwoFormFeedsIsShown",
                 kDisk,
                 Lines(1, 1) + "\f\r\n\f\r\n" + Lines(2, 2),
                 {{{Numbered(1), "\f", Numbered(2)}, true}}},
      PagingCase{"DiskFormFeedAfterAMarkerIsShown",
                 kDisk,
                 Lines(1, 1) + kMarker + "\r\n\f\r\n" + Lines(2, 2),
                 {{Rows(1, 1)}, {{"\f", Numbered(2)}, true}}},
      PagingCase{"DiskFormFeedBeforeAMarkerIsSkipped",
                 kDisk,
                 Lines(1, 1) + "\f\r\n" + kMarker + "\r\n" + Lines(2, 2),
                 {{Rows(1, 1)}, {Rows(2, 2), true}}},
      // Skipped, yet the line is read: its empty row takes the cursor down.
      PagingCase{"DiskFormFeedLastIsAnEmptyRow", kDisk, Lines(1, 1) + "\f\r\n", {{{Numbered(1), ""}, true}}},
      // Read after the pause, it gives an empty row on a page of its own.
      PagingCase{"DiskFormFeedAsLastLine", kDisk, Lines(1, 22) + "\f\r\n", {{Rows(1, 22)}, {{}, true}}},
      PagingCase{
          "DiskFormFeedWithTextIsShown", kDisk, "\fA\r\nB\f\r\n\f\f\r\n", {{{"\fA", "B\f", "\f\f"}, true}}},
      PagingCase{"CatalogFormFeedLineIsShown",
                 kCat,
                 Lines(1, 1) + "\f\r\n" + Lines(2, 2),
                 {{{Numbered(1), "\f", Numbered(2)}, true}}},
      PagingCase{"CatalogFormFeedBeforeAMarkerIsShown",
                 kCat,
                 Lines(1, 1) + "\f\r\n" + kMarker + "\r\n" + Lines(2, 2),
                 {{{Numbered(1), "\f"}}, {Rows(2, 2), true}}},
      PagingCase{"TextAfterCtrlZIsNeverShown",
                 kDisk,
                 Lines(1, 1) + "Line 2\x1A" + "HIDDEN\r\n" + Lines(3, 30) + "\x1A" + Lines(31, 31),
                 {{{Numbered(1), "Line 2"}, true}}},
      // No line end at all: the first 80 characters are the only line, and
      // each line feed in it moves down a row in the same column.
      PagingCase{"LineFeedsAloneAreNoLineEnd", kCat, LineFeedDocument(), {{LineFeedRows(), true}}},
  };
  return cases;
}

std::string NumberedLine(int number) { return "Line " + std::to_string(number) + " of the document"; }

// The last line gets its CR LF too, so a marker or form feed appended to the result starts a line
// of its own. A first above last gives an empty string.
std::string NumberedLines(int first, int last) {
  std::string text;
  for (int number = first; number <= last; ++number) text += NumberedLine(number) + "\r\n";
  return text;
}

// Has no line ends, since rows hold what the screen shows. NumberedRows(23, 44) gives 22 entries,
// one full page.
std::vector<std::string> NumberedRows(int first, int last) {
  std::vector<std::string> rows;
  for (int number = first; number <= last; ++number) rows.push_back(NumberedLine(number));
  return rows;
}

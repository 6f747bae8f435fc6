// Paging a document: where pages break, the page-full rule, marker and
// form-feed lines, and what the pager leaves open.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "case_name.h"
#include "docs/document_pager.h"
#include "fake_platform/scenario.h"
#include "fake_platform/screen_text.h"

namespace {

using ::PrintTo;

using Page = std::vector<std::string>;  // rows 1 to 25, as Rows() gives them

const std::string kMarker = "***NEXT SCREEN***";
const std::string kMore = "          STRIKE ANY KEY FOR MORE . . .";
const std::string kReturn = "          STRIKE ANY KEY TO RETURN TO MENU . . .";

Page PageOf(const std::vector<std::string>& lines, const std::string& prompt) {
  Page page(kScreenRows);
  for (std::size_t row = 0; row < lines.size(); ++row) page[row] = lines[row];
  page[23] = prompt;
  return page;
}

std::vector<std::string> Numbered(int first, int last) {
  std::vector<std::string> lines;
  for (int number = first; number <= last; ++number) lines.push_back("line " + std::to_string(number));
  return lines;
}

std::vector<std::string> operator+(std::vector<std::string> lines, const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

struct PagingCase {
  const char* name;
  DocumentSpec document;
  std::string bytes;
  std::vector<Page> pages;  // the screen at each prompt
};

class Paging : public FakePlatformTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(Paging, ShowsItsPages) {
  Fake.documents[GetParam().document.FileName] = GetParam().bytes;
  Type("0123456789");
  EXPECT_EQ(RunScenario([] { PageDocument(GetParam().document); }), kReturned);
  std::vector<Page> pages;
  for (const ConsoleModel& screen : Fake.screensAtKeyReads) pages.push_back(Rows(screen));
  EXPECT_EQ(pages, GetParam().pages);
  EXPECT_EQ(Fake.keys.size(), 10 - GetParam().pages.size()) << "one key a prompt";
  EXPECT_TRUE(Fake.openDocuments.empty()) << "closed";
  EXPECT_EQ(Rows(ConsoleScreen), RowsWith({}));
  EXPECT_EQ(CursorOf(ConsoleScreen), (Place{1, 1}));
}

const std::string k80(80, 'x');
const std::string kFormFeed = "\f";

// The pause comes whenever the cursor stands on row 23 or below before a line
// is read, so that an 80-character line written from row 22 does not let the
// rest scroll by unseen.
INSTANTIATE_TEST_SUITE_P(
    , Paging,
    ::testing::Values(PagingCase{"Empty", kCatalogDocument, "", {PageOf({}, kReturn)}},
                      PagingCase{"EndOfFileFirst",
                                 kCatalogDocument,
                                 "\x1A"
                                 "text\r\n",
                                 {PageOf({}, kReturn)}},
                      PagingCase{"TextAfterEndOfFile",
                                 kCatalogDocument,
                                 "a\r\nb\x1A"
                                 "c\r\nd\r\n",
                                 {PageOf({"a", "b"}, kReturn)}},
                      PagingCase{"TwentyTwoLinesFillOnePage",
                                 kCatalogDocument,
                                 DosText(Numbered(1, 22)),
                                 {PageOf(Numbered(1, 22), kReturn)}},
                      PagingCase{"TheTwentyThirdLineStandsAlone",
                                 kCatalogDocument,
                                 DosText(Numbered(1, 23)),
                                 {PageOf(Numbered(1, 22), kMore), PageOf({"line 23"}, kReturn)}},
                      PagingCase{"MarkerEndsAPage",
                                 kCatalogDocument,
                                 DosText({"a", kMarker, "b"}),
                                 {PageOf({"a"}, kMore), PageOf({"b"}, kReturn)}},
                      PagingCase{"MarkerLast",
                                 kCatalogDocument,
                                 DosText({"a", kMarker}),
                                 {PageOf({"a"}, kMore), PageOf({""}, kReturn)}},
                      PagingCase{"SecondMarkerIsText",
                                 kCatalogDocument,
                                 DosText({"a", kMarker, kMarker, "b"}),
                                 {PageOf({"a"}, kMore), PageOf({kMarker, "b"}, kReturn)}},
                      PagingCase{"MarkerLikeLinesAreText",
                                 kCatalogDocument,
                                 DosText({"***next screen***", kMarker + " ", " " + kMarker}),
                                 {PageOf({"***next screen***", kMarker, " " + kMarker}, kReturn)}},
                      PagingCase{"MarkerOnAFullPage",
                                 kCatalogDocument,
                                 DosText(Numbered(1, 22) + std::vector{kMarker, std::string("b")}),
                                 {PageOf(Numbered(1, 22), kMore), PageOf({}, kMore), PageOf({"b"}, kReturn)}},
                      PagingCase{"LongLineCutTo80",
                                 kCatalogDocument,
                                 DosText({std::string(100, 'x') + "y", "b"}),
                                 {PageOf({k80, "", "b"}, kReturn)}},
                      PagingCase{"EightyFromRowTwentyTwoPauses",
                                 kCatalogDocument,
                                 DosText(Numbered(1, 21) + std::vector{k80, std::string("b")}),
                                 {PageOf(Numbered(1, 21) + std::vector{k80}, kMore), PageOf({"b"}, kReturn)}},
                      PagingCase{"CatalogShowsFormFeeds",
                                 kCatalogDocument,
                                 DosText({"a", kFormFeed, "b"}),
                                 {PageOf({"a", kFormFeed, "b"}, kReturn)}},
                      PagingCase{"DiskSkipsAFormFeed",
                                 kDiskDocument,
                                 DosText({"a", kFormFeed, "b"}),
                                 {PageOf({"a", "b"}, kReturn)}},
                      PagingCase{"DiskShowsTheSecondOfTwoFormFeeds",
                                 kDiskDocument,
                                 DosText({"a", kFormFeed, kFormFeed, "b"}),
                                 {PageOf({"a", kFormFeed, "b"}, kReturn)}},
                      PagingCase{"DiskShowsAFormFeedAfterAMarker",
                                 kDiskDocument,
                                 DosText({"a", kMarker, kFormFeed, "b"}),
                                 {PageOf({"a"}, kMore), PageOf({kFormFeed, "b"}, kReturn)}},
                      PagingCase{"DiskSkipsAFormFeedBeforeAMarker",
                                 kDiskDocument,
                                 DosText({"a", kFormFeed, kMarker, "b"}),
                                 {PageOf({"a"}, kMore), PageOf({"b"}, kReturn)}},
                      PagingCase{"DiskFormFeedLastIsAnEmptyRow",
                                 kDiskDocument,
                                 DosText({"a", kFormFeed}),
                                 {PageOf({"a", ""}, kReturn)}}),
    CaseName());

class DocumentPagerTest : public FakePlatformTest {};

TEST_F(DocumentPagerTest, TwentyRunsInARowEachCloseTheirDocument) {
  Fake.documents["DISK.DOC"] = DosText(Numbered(1, 30));
  for (int run = 0; run < 20; ++run) {
    Type("ab");
    ASSERT_EQ(RunScenario([] { PageDocument(kDiskDocument); }), kReturned);
    ASSERT_TRUE(Fake.openDocuments.empty());
    EXPECT_EQ(Rows(Fake.screensAtKeyReads.back()), PageOf(Numbered(23, 30), kReturn));
  }
  EXPECT_EQ(Fake.documentsOpened, std::vector<std::string>(20, "DISK.DOC"));
}

TEST_F(DocumentPagerTest, AMissingDocumentStopsWithFileNotFound) {
  Type("x");
  EXPECT_EQ(RunScenario([] { PageDocument(kCatalogDocument); }), IoFailure(2));
  EXPECT_EQ(Rows(ConsoleScreen), RowsWith({}));
  EXPECT_EQ(Fake.keys.size(), 1u);
}

}  // namespace

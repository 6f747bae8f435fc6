// Paging a document: where pages break, the page-full rule, marker and
// form-feed lines, and what the pager leaves open.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "case_name.h"
#include "cases/pages.h"
#include "docs/document_pager.h"
#include "fake_platform/scenario.h"
#include "fake_platform/screen_text.h"
#include "fake_platform/shown_console.h"
#include "platform/console.h"
#include "screens/screen.h"
#include "shell/menu_colours.h"

namespace {

using ::PrintTo;

// The pager keeps the colours in force: as the answer to the output question
// leaves the screen, cleared in the menu's colours.
class PagerTest : public FakePlatformTest {
 protected:
  // The colours come first, because ClearWindow fills the screen with those in force when it is
  // called.
  void SetUp() override {
    FakePlatformTest::SetUp();
    SelectMenuColours();
    ClearWindow();
  }
};

class Paging : public PagerTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(Paging, ShowsEachPage) {
  const bool catalog = GetParam().file == std::string(kCatalogFile);
  Fake.documents[GetParam().file] = GetParam().bytes;
  // Ten keys, so a case can have ten pages at most. What is left over tells how many prompts there
  // were: three pages take three keys and leave seven.
  Type("0123456789");
  EXPECT_EQ(RunScenario([catalog] { PageDocument(catalog ? kCatalogDocument : kDiskDocument); }), kReturned);
  // A failed count ends the test here, because the loop below indexes the recorded screens by page
  // number.
  ASSERT_EQ(Fake.screensAtKeyReads.size(), GetParam().pages.size());
  for (std::size_t page = 0; page < GetParam().pages.size(); ++page)
    EXPECT_TRUE(ShowsScreen(ShownConsole(Fake.screensAtKeyReads[page]), PageScreen(GetParam().pages[page])))
        << "page " << page + 1;
  EXPECT_EQ(Fake.keys.size(), 10 - GetParam().pages.size()) << "one key a prompt";
  EXPECT_TRUE(Fake.openDocuments.empty()) << "closed";
  EXPECT_EQ(Rows(ConsoleScreen), RowsWith({}));
  EXPECT_EQ(CursorOf(ConsoleScreen), (Place{1, 1}));
}

INSTANTIATE_TEST_SUITE_P(, Paging, ::testing::ValuesIn(PagingCases()), CaseName());

class DocumentPagerTest : public PagerTest {};

// The two keys answer the prompts of two pages, and the fake is not reset between runs, so a
// document left open by one run would still be listed after it.
TEST_F(DocumentPagerTest, TwentyRunsInARowEachCloseTheirDocument) {
  Fake.documents["DISK.DOC"] = NumberedLines(1, 30);
  for (int run = 0; run < 20; ++run) {
    Type("ab");
    ASSERT_EQ(RunScenario([] { PageDocument(kDiskDocument); }), kReturned);
    ASSERT_TRUE(Fake.openDocuments.empty());
    EXPECT_TRUE(
        ShowsScreen(ShownConsole(Fake.screensAtKeyReads.back()), PageScreen({NumberedRows(23, 30), true})));
  }
  EXPECT_EQ(Fake.documentsOpened, std::vector<std::string>(20, "DISK.DOC"));
}

// The stop comes before any prompt: the key typed is still queued and the cleared screen is
// untouched.
TEST_F(DocumentPagerTest, AMissingDocumentStopsWithFileNotFound) {
  Type("x");
  EXPECT_EQ(RunScenario([] { PageDocument(kCatalogDocument); }), IoFailure(2));
  EXPECT_EQ(Rows(ConsoleScreen), RowsWith({}));
  EXPECT_EQ(Fake.keys.size(), 1u);
}

}  // namespace

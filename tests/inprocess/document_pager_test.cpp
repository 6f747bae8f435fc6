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

namespace {

using ::PrintTo;

class Paging : public FakePlatformTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(Paging, ShowsEachPage) {
  const bool catalog = GetParam().file == std::string(kCatalogFile);
  Fake.documents[GetParam().file] = GetParam().bytes;
  Type("0123456789");
  EXPECT_EQ(RunScenario([catalog] { PageDocument(catalog ? kCatalogDocument : kDiskDocument); }), kReturned);
  std::vector<std::vector<std::string>> pages, expected;
  for (const ConsoleModel& screen : Fake.screensAtKeyReads) pages.push_back(Rows(screen));
  for (const Page& page : GetParam().pages) expected.push_back(RowsOfPage(page));
  EXPECT_EQ(pages, expected);
  EXPECT_EQ(Fake.keys.size(), 10 - GetParam().pages.size()) << "one key a prompt";
  EXPECT_TRUE(Fake.openDocuments.empty()) << "closed";
  EXPECT_EQ(Rows(ConsoleScreen), RowsWith({}));
  EXPECT_EQ(CursorOf(ConsoleScreen), (Place{1, 1}));
}

INSTANTIATE_TEST_SUITE_P(, Paging, ::testing::ValuesIn(PagingCases()), CaseName());

class DocumentPagerTest : public FakePlatformTest {};

TEST_F(DocumentPagerTest, TwentyRunsInARowEachCloseTheirDocument) {
  Fake.documents["DISK.DOC"] = NumberedLines(1, 30);
  for (int run = 0; run < 20; ++run) {
    Type("ab");
    ASSERT_EQ(RunScenario([] { PageDocument(kDiskDocument); }), kReturned);
    ASSERT_TRUE(Fake.openDocuments.empty());
    EXPECT_EQ(Rows(Fake.screensAtKeyReads.back()), RowsOfPage({NumberedRows(23, 30), true}));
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

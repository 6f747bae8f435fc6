// Printing a document: the lines the printer gets, a printer that fails, and a
// document that is missing.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "case_name.h"
#include "docs/printing.h"
#include "fake_platform/scenario.h"
#include "fake_platform/screen_text.h"
#include "system_texts.h"

namespace {

using ::PrintTo;

const std::string kMarker = kPageBreakMarker;

struct PrintCase {
  const char* name;
  DocumentSpec document;
  std::string bytes;
  std::vector<std::string> printed;
};

class PrintedLines : public FakePlatformTest, public ::testing::WithParamInterface<PrintCase> {};

// The printed lines are the document's own, less the markers that end a page.
TEST_P(PrintedLines, OmitTheMarkers) {
  Fake.documents[GetParam().document.FileName] = GetParam().bytes;
  EXPECT_EQ(RunScenario([] { PrintDocument(GetParam().document); }), kReturned);
  EXPECT_EQ(Fake.printedLines, GetParam().printed);
  EXPECT_EQ(Fake.printerOpens, 1);
  EXPECT_EQ(Fake.printerCloses, 1);
  EXPECT_TRUE(Fake.openDocuments.empty());
  EXPECT_EQ(Rows(ConsoleScreen), RowsWith({{12, std::string(31, ' ') + "Printing . . ."}}));
}

// Form feeds reach the printer from both documents: skipping them is for the
// screen only. An empty document opens and closes the printer and sends nothing.
INSTANTIATE_TEST_SUITE_P(
    , PrintedLines,
    ::testing::Values(
        PrintCase{"Lines", kCatalogDocument, DosText({"a", "", "b"}), {"a", "", "b"}},
        PrintCase{"Empty", kCatalogDocument, "", {}},
        PrintCase{"LastLineWithoutLineEnd", kCatalogDocument, "a\r\nb", {"a", "b"}},
        PrintCase{"TextAfterEndOfFile",
                  kCatalogDocument,
                  "a\r\nb\x1A"
                  "c\r\n",
                  {"a", "b"}},
        PrintCase{"MarkerDropped", kCatalogDocument, DosText({"a", kMarker, "b"}), {"a", "b"}},
        PrintCase{"MarkerLastPrintsAnEmptyLine", kCatalogDocument, DosText({"a", kMarker}), {"a", ""}},
        PrintCase{"SecondMarkerPrinted",
                  kCatalogDocument,
                  DosText({"a", kMarker, kMarker, "b"}),
                  {"a", kMarker, "b"}},
        PrintCase{"CatalogFormFeed", kCatalogDocument, DosText({"a", "\f", "b"}), {"a", "\f", "b"}},
        PrintCase{"DiskFormFeed", kDiskDocument, DosText({"a", "\f", "b"}), {"a", "\f", "b"}},
        PrintCase{
            "LongLineCutTo80", kDiskDocument, DosText({std::string(81, 'x') + "y"}), {std::string(80, 'x')}}),
    CaseName());

class PrintingTest : public FakePlatformTest {
 protected:
  void SetUp() override {
    FakePlatformTest::SetUp();
    Fake.documents["cat.doc"] = DosText({"a", "b", "c"});
  }
};

TEST_F(PrintingTest, APrinterThatFailsOnALineStopsWithWriteFault) {
  Fake.printerFailingLine = 2;
  EXPECT_EQ(RunScenario([] { PrintDocument(kCatalogDocument); }), IoFailure(160));
  EXPECT_EQ(Fake.printedLines, std::vector<std::string>{"a"});
}

TEST_F(PrintingTest, APrinterRefusingTheJobStopsWithWriteFault) {
  Fake.printerRefusesJob = true;
  EXPECT_EQ(RunScenario([] { PrintDocument(kCatalogDocument); }), IoFailure(160));
  EXPECT_EQ(Fake.printedLines, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(Fake.openDocuments.empty()) << "the document was closed first";
}

// The Printing notice is already up when the document turns out missing.
TEST_F(PrintingTest, AMissingDocumentStopsBeforeThePrinterOpens) {
  EXPECT_EQ(RunScenario([] { PrintDocument(kDiskDocument); }), IoFailure(2));
  EXPECT_EQ(TextAt(Fake.shownScreen, {32, 12}, kPrinting.size()), kPrinting);
  EXPECT_EQ(Fake.printerOpens, 0);
}

TEST_F(PrintingTest, ManyRunsInARowPrintTheWholeDocumentEachTime) {
  for (int run = 1; run <= 20; ++run) {
    ASSERT_EQ(RunScenario([] { PrintDocument(kCatalogDocument); }), kReturned);
    ASSERT_EQ(Fake.printedLines.size(), 3u * run);
    ASSERT_TRUE(Fake.openDocuments.empty());
  }
  EXPECT_EQ(Fake.printerCloses, 20);
}

}  // namespace

// TextReader on real files: DOS line ends, character 26, the 80-character
// limit, block boundaries, the DOS codes of failures, and files found without
// regard to case.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "case_name.h"
#include "platform/program_stop.h"
#include "platform/text_reader.h"
#include "process/scratch_directory.h"

namespace {

using ::PrintTo;

// The block cases below count their lengths from this value: kBlock - 1 characters put the CR at
// offset 65535, the last byte of one block, and its LF at 65536, the first of the next. If it
// differed from the reader's real block size, those cases could still pass without touching a
// boundary.
constexpr std::size_t kBlock = 64 * 1024;  // the reader's block size

// Every test runs in a fresh current directory, as the menu does on its disk.
class TextReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(directory_.Path());
    // A code left behind by an earlier test would make the first check of this one fail.
    PendingIoError = 0;
  }
  void TearDown() override {
    PendingIoError = 0;
    std::filesystem::current_path(previous_);
  }

  static void Write(const std::string& name, const std::string& bytes) {
    // Binary mode keeps CR, LF and character 26 as given, and the length comes from the string, so
    // a zero byte is written too. The temporary stream closes at the end of the statement, so the
    // file is complete before a reader opens it.
    std::ofstream(name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // The lines up to AtEnd; then one more read, which must give an empty text.
  std::vector<std::string> ReadAll(const std::string& name, std::size_t limit) {
    reader_->Open(name.c_str());
    EXPECT_EQ(PendingIoError, 0);
    std::vector<std::string> lines;
    ShortString line;
    // The bound of 1000 lines ends the loop if AtEnd never turns true; the checks after the loop
    // then fail instead of the test hanging.
    while (!reader_->AtEnd() && lines.size() < 1000) {
      reader_->ReadLine(limit, line);
      lines.emplace_back(line.View());
    }
    reader_->ReadLine(limit, line);
    EXPECT_EQ(line.Length(), 0u) << "a read at the end";
    EXPECT_TRUE(reader_->AtEnd());
    reader_->Close();
    EXPECT_EQ(PendingIoError, 0);
    return lines;
  }

  std::unique_ptr<TextReader> reader_ = std::make_unique<TextReader>();  // 64 KiB of buffer

 private:
  ScratchDirectory directory_;
  std::filesystem::path previous_;
};

std::string Chars(std::size_t length, char c = 'x') { return std::string(length, c); }

// Codes 0 to 255 but the two that end a line or the file.
std::string EveryOrdinaryByte() {
  std::string bytes;
  // An int, because an 8-bit counter could never reach 256. The result has 254 characters, so its
  // case needs a limit of 255 and not the usual 80.
  for (int code = 0; code < 256; ++code)
    if (code != 13 && code != 26) bytes += static_cast<char>(code);
  return bytes;
}

struct LinesCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
  std::size_t limit = 80;
};

class TextReaderLines : public TextReaderTest, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(TextReaderLines, GivesLinesThenEnd) {
  Write("doc", GetParam().bytes);
  EXPECT_EQ(ReadAll("doc", GetParam().limit), GetParam().lines);
}

// A CR ends a line and takes at most one LF with it, so CR LF CR CR LF makes three empty lines.
// What lies beyond the limit is dropped up to the line end: of 81 characters the last is lost, and
// "next" is still a line of its own. After kBlock - 6 characters the line end fills offsets 65530
// and 65531, so "abcd" closes one block and "efghij" opens the next. "\x1A" stands apart from
// "after" because the hex escape would take in the letters a and f.
INSTANTIATE_TEST_SUITE_P(
    , TextReaderLines,
    ::testing::Values(
        LinesCase{"Empty", "", {}}, LinesCase{"CrLf", "one\r\ntwo\r\n", {"one", "two"}},
        LinesCase{"CrAlone", "one\rtwo\r", {"one", "two"}},
        LinesCase{"EmptyLines", "\r\n\r\r\n", {"", "", ""}},
        LinesCase{"OnlyOneLineFeedBelongsToTheEnd", "one\r\n\ntwo\r\n", {"one", "\ntwo"}},
        LinesCase{"LineFeedAloneIsACharacter", "one\ntwo\nthree", {"one\ntwo\nthree"}},
        LinesCase{"LineFeedFirstIsACharacter", "\none\r\n", {"\none"}},
        LinesCase{"LastLineWithoutLineEnd", "one\r\ntwo", {"one", "two"}},
        LinesCase{"CtrlZInTheMiddleOfALine", "one\r\ntw\x1Ao\r\nthree\r\n", {"one", "tw"}},
        LinesCase{"CtrlZAtTheStart", "\x1Aone\r\n", {}},
        LinesCase{"CtrlZAfterALineEnd", "one\r\n\x1Atwo\r\n", {"one"}},
        LinesCase{"CtrlZInASkippedTail", Chars(90) + "\x1A" + "after\r\n", {Chars(80)}},
        LinesCase{"Line79", Chars(79) + "\r\nnext", {Chars(79), "next"}},
        LinesCase{"Line80", Chars(80) + "\r\nnext", {Chars(80), "next"}},
        LinesCase{"Line81", Chars(80) + "y\r\nnext", {Chars(80), "next"}},
        LinesCase{"Line100000", Chars(80) + Chars(99'920, 'y') + "\r\nnext", {Chars(80), "next"}},
        LinesCase{"Line100000WithoutLineEnd", Chars(100'000), {Chars(80)}},
        LinesCase{"EveryOrdinaryByte", EveryOrdinaryByte() + "\r\n", {EveryOrdinaryByte()}, 255},
        LinesCase{"CrLastOfABlockLfFirstOfTheNext", Chars(kBlock - 1) + "\r\nnext\r\n", {Chars(80), "next"}},
        LinesCase{"CrLfEndingABlock", Chars(kBlock - 2) + "\r\nnext", {Chars(80), "next"}},
        LinesCase{"LineAcrossABlock", Chars(kBlock - 6) + "\r\nabcdefghij\r\n", {Chars(80), "abcdefghij"}},
        LinesCase{"CtrlZFirstOfABlock", Chars(kBlock - 2) + "\r\n\x1A" + "after", {Chars(80)}},
        LinesCase{"LineFeedFirstOfABlockAfterAText", Chars(kBlock) + "\nafter\r\n", {Chars(80)}}),
    CaseName());

TEST_F(TextReaderTest, ALimitBelowTheLineTakesItsStart) {
  Write("doc", "abcdef\r\nghi\r\n");
  // The first read takes "abc" and drops "def", so the second starts at the next line and not at
  // the rest of this one.
  EXPECT_EQ(ReadAll("doc", 3), (std::vector<std::string>{"abc", "ghi"}));
}

struct FailureCase {
  const char* name;
  const char* open;
  int code;
};

class TextReaderFailures : public TextReaderTest, public ::testing::WithParamInterface<FailureCase> {};

// The first operation that fails leaves its DOS code; a directory opens on
// Unix and fails at the first read.
TEST_P(TextReaderFailures, LeaveTheirDosCode) {
  Write("file.doc", "text\r\n");
  std::filesystem::create_directory("folder.doc");
  reader_->Open(GetParam().open);
  // Each further step runs only while no code is pending, so the code checked below is that of the
  // first failure.
  if (PendingIoError == 0) reader_->AtEnd();
  if (PendingIoError == 0) {
    ShortString line;
    reader_->ReadLine(80, line);
  }
  EXPECT_EQ(PendingIoError, GetParam().code);
  // Cleared so that the check after Close sees only what Close itself leaves.
  PendingIoError = 0;
  reader_->Close();
  EXPECT_EQ(PendingIoError, 0);
}

// Code 2 is file not found, 3 path not found and 5 access denied. file.doc exists but is no
// folder, so a path through it gives 3 and not 2.
INSTANTIATE_TEST_SUITE_P(Files, TextReaderFailures,
                         ::testing::Values(FailureCase{"Missing", "missing.doc", 2},
                                           FailureCase{"PathThroughAFile", "file.doc/file.doc", 3},
                                           FailureCase{"Directory", "folder.doc", 5},
                                           FailureCase{"DirectoryAnyCase", "FOLDER.DOC", 5}),
                         CaseName());

TEST_F(TextReaderTest, UnreadableFileIsAccessDenied) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  Write("locked.doc", "text\r\n");
  std::filesystem::permissions("locked.doc", std::filesystem::perms::none);
  reader_->Open("locked.doc");
  EXPECT_EQ(PendingIoError, 5);
}

struct LookupCase {
  const char* name;
  std::vector<std::string> files;
  const char* open;
  const char* found;  // whose content the reader gives
};

class TextReaderLookup : public TextReaderTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(TextReaderLookup, FindsTheFileAsDosWould) {
  // Enough other names that the directory is read in several parts.
  for (int i = 0; i < 600; ++i)
    Write("filler-with-a-rather-long-name-" + std::to_string(i) + ".doc", "filler");
  // Each file holds its own name, so the text read back tells which file was opened.
  for (const std::string& file : GetParam().files) Write(file, file);
  EXPECT_EQ(ReadAll(GetParam().open, 80), std::vector<std::string>{GetParam().found});
}

// An exact name wins; otherwise the first match in byte order does, where capitals come before
// small letters. C is 67 and c is 99, so Cat.DOC goes before cAT.doc; A is 65 and a is 97, so
// CAT.doc goes before both.
INSTANTIATE_TEST_SUITE_P(
    Names, TextReaderLookup,
    ::testing::Values(LookupCase{"FirstInByteOrder", {"cAT.doc", "Cat.DOC"}, "cat.doc", "Cat.DOC"},
                      LookupCase{"FirstOfThree", {"cAT.doc", "Cat.DOC", "CAT.doc"}, "cat.doc", "CAT.doc"},
                      LookupCase{"ExactNameFirst", {"CAT.DOC", "cat.doc"}, "cat.doc", "cat.doc"},
                      LookupCase{"UpperNameFindsLower", {"disk.doc"}, "DISK.DOC", "disk.doc"},
                      LookupCase{"MixedCase", {"Disk.Doc"}, "DISK.DOC", "Disk.Doc"}),
    CaseName());

TEST_F(TextReaderTest, ANameThatOnlyStartsTheSameIsMissing) {
  // One name is a letter longer and the other a letter shorter, so a comparison that stopped at
  // the end of either would find a file here.
  Write("DISK.DOCX", "no");
  Write("DISK.DO", "no");
  reader_->Open("DISK.DOC");
  EXPECT_EQ(PendingIoError, 2);
}

// A reader is used for one run after another; nothing of a run is carried on.
TEST_F(TextReaderTest, ReopenedReaderStartsAfresh) {
  Write("long.doc", Chars(kBlock + 100) + "\r\nend\r\n");
  Write("short.doc", "short\r\n");
  reader_->Open("long.doc");
  ShortString line;
  // Just one line is read, so the reader is closed with "end" still to come. A position or buffer
  // that outlived Close would spoil the lines of short.doc.
  reader_->ReadLine(80, line);
  reader_->Close();
  EXPECT_EQ(ReadAll("short.doc", 80), std::vector<std::string>{"short"});
}

}  // namespace

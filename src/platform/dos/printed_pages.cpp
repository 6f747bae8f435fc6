#include "platform/dos/printed_pages.h"

#include <cstdint>

#include "platform/engine/cp437.h"

namespace {

constexpr std::size_t kTabStop = 8;

}  // namespace

void PrintedPages::Begin(int rowsPerPage) {
  rowsPerPage_ = rowsPerPage > 0 ? rowsPerPage : 1;
  row_ = 0;
  pageStarted_ = false;
  length_ = 0;
}

bool PrintedPages::PrintLine(std::string_view line) {
  bool afterFormFeed = false;
  for (char c : line) {
    const auto code = static_cast<std::uint8_t>(c);
    if (code == '\f') {
      if (!FormFeed()) return false;
      afterFormFeed = true;
    } else if (code == '\t') {
      do {
        if (!AddGlyph(u' ')) return false;
      } while (length_ % kTabStop != 0);
      afterFormFeed = false;
    } else if (code >= 0x20 && code != 0x7F) {
      if (!AddGlyph(code < 0x80 ? static_cast<char16_t>(code) : kCp437Unicode[code])) return false;
      afterFormFeed = false;
    }
  }
  if (afterFormFeed && length_ == 0) return true;
  return FinishRow();
}

bool PrintedPages::End() {
  if (!pageStarted_) return true;
  pageStarted_ = false;
  return EndPage();
}

// A full row goes on in the next only when more comes: a line of exactly 80
// columns takes one row.
bool PrintedPages::AddGlyph(char16_t glyph) {
  if (length_ == kPrintedColumns && !FinishRow()) return false;
  glyphs_[length_++] = glyph;
  return true;
}

bool PrintedPages::FinishRow() {
  if (pageStarted_ && row_ == rowsPerPage_) {
    pageStarted_ = false;
    if (!EndPage()) return false;
  }
  if (!pageStarted_) {
    if (!StartPage()) return false;
    pageStarted_ = true;
    row_ = 0;
  }
  const std::u16string_view row(glyphs_, length_);
  length_ = 0;
  return DrawRow(row_++, row);
}

// The form ends even when nothing is on it yet, as a printer feeds an empty
// sheet; the rows before the feed in its line are drawn first.
bool PrintedPages::FormFeed() {
  if (length_ > 0 && !FinishRow()) return false;
  if (!pageStarted_ && !StartPage()) return false;
  pageStarted_ = false;
  return EndPage();
}

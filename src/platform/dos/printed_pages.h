#pragma once
// How the lines of a printed document fall on pages, as a printer of 80
// columns fills them: rows top to bottom, a new page when one is full, a line
// longer than the row going on in the next. The printer's own drawing is the
// system's; this is only where each glyph goes.
#include <cstddef>
#include <string_view>

constexpr std::size_t kPrintedColumns = 80;

class PrintedPages {
 public:
  PrintedPages() = default;
  PrintedPages(const PrintedPages&) = delete;
  PrintedPages& operator=(const PrintedPages&) = delete;

  // A document begins with no page: the first row drawn starts one.
  void Begin(int rowsPerPage);
  // Tabs go to the next stop of 8 columns; a form feed ends the page, and
  // what follows it starts the next at the left; a line that is only form
  // feeds takes no row. Other control codes are left out; codes from 128 are
  // their code page 437 glyphs. False once the printer refused a page.
  bool PrintLine(std::string_view line);
  // Ends the page in progress; false when the printer refuses.
  bool End();

 protected:
  ~PrintedPages() = default;
  virtual bool StartPage() = 0;
  virtual bool EndPage() = 0;
  // A row of the page, 0 at the top: at most kPrintedColumns glyphs.
  virtual bool DrawRow(int row, std::u16string_view glyphs) = 0;

 private:
  bool AddGlyph(char16_t glyph);
  bool FinishRow();
  bool FormFeed();

  int rowsPerPage_ = 1;
  int row_ = 0;
  bool pageStarted_ = false;
  char16_t glyphs_[kPrintedColumns] = {};
  std::size_t length_ = 0;
};

/*
 * Turns a console model into plain rows of text and builds expected rows in the same form, so that
 * a test can compare the two directly. Both sides lose their trailing blanks through the same
 * helper.
 */
#include "fake_platform/screen_text.h"

#include "system_texts.h"

std::string TextAt(const ConsoleModel& screen, Place from, std::size_t length) {
  std::string text;
  // Stops at the right edge, so the text can be shorter than length and never wraps to the next
  // row.
  for (int column = from.column; text.size() < length && column <= kScreenColumns; ++column)
    text += static_cast<char>(screen.At(column, from.row).code);
  return text;
}

namespace {

std::string WithoutTrailingBlanks(std::string text) {
  // In an all-blank row nothing is found, and npos + 1 is 0, so the whole text goes.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

std::vector<std::string> Rows(const ConsoleModel& screen) {
  std::vector<std::string> rows;
  for (int row = 1; row <= kScreenRows; ++row)
    rows.push_back(WithoutTrailingBlanks(TextAt(screen, {1, row}, kScreenColumns)));
  return rows;
}

Place CursorOf(const ConsoleModel& screen) { return {screen.ScreenCursorColumn(), screen.ScreenCursorRow()}; }

bool SameCells(const ConsoleModel& left, const ConsoleModel& right) {
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column)
      if (!(left.At(column, row) == right.At(column, row))) return false;
  return true;
}

std::vector<std::string> RowsWith(std::initializer_list<std::pair<int, std::string>> rows) {
  std::vector<std::string> all(kScreenRows);
  for (const auto& [row, text] : rows) all[static_cast<std::size_t>(row - 1)] = text;
  return all;
}

std::vector<std::string> RowsOfPage(const Page& page) {
  std::vector<std::string> rows(kScreenRows);
  for (std::size_t row = 0; row < page.rows.size(); ++row) rows[row] = WithoutTrailingBlanks(page.rows[row]);
  // Index 23 is row 24, and nine blanks put the prompt at column 10.
  rows[23] = WithoutTrailingBlanks(std::string(9, ' ') + (page.last ? kReturnPrompt : kMorePrompt));
  return rows;
}

/*
 * Drives ConsoleModel through text output, cursor moves, window changes and colours, then reads
 * back cells and cursor positions. Each test starts with a fresh model, and its later steps build
 * on the cursor, window and colours the earlier ones left. Cells are read in screen coordinates,
 * while MoveCursor, CursorColumn and CursorRow count from the window's corner, so expectations mix
 * the two once a window is set.
 */
#include "platform/engine/console_model.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Columns and rows count from 1 and both ends are included, in screen coordinates whatever the
// window is.
std::string RowText(const ConsoleModel& model, int row, int from = 1, int to = kScreenColumns) {
  std::string text;
  for (int column = from; column <= to; ++column) text += static_cast<char>(model.At(column, row).code);
  return text;
}

TEST(ConsoleModel, WritesAdvanceAndWrapAtTheWindowEdge) {
  ConsoleModel model;
  model.WriteText(std::string(80, 'a') + "b");
  EXPECT_EQ(RowText(model, 1), std::string(80, 'a'));
  EXPECT_EQ(model.At(1, 2).code, 'b');
  EXPECT_EQ(model.CursorColumn(), 2);
  EXPECT_EQ(model.CursorRow(), 2);

  // 79 characters stop short of the edge; the 80th wraps at once.
  ConsoleModel shortLine;
  shortLine.MoveCursor(1, 25);
  shortLine.WriteText(std::string(79, 'x'));
  EXPECT_EQ(shortLine.CursorColumn(), 80);
  EXPECT_EQ(shortLine.CursorRow(), 25);
}

TEST(ConsoleModel, ControlCodes) {
  ConsoleModel model;
  // The cursor goes from column 4 back to 2, so X replaces the b and the c stays.
  model.WriteText("abc\b\bX");
  EXPECT_EQ(RowText(model, 1, 1, 3), "aXc");  // backspace moves, never erases

  model.WriteText("\r");
  EXPECT_EQ(model.CursorColumn(), 1);
  model.WriteText("\b\b");
  EXPECT_EQ(model.CursorColumn(), 1);  // stops at the left column

  model.MoveCursor(5, 3);
  model.WriteText("\n");
  EXPECT_EQ(model.CursorColumn(), 5);  // a line feed keeps the column
  EXPECT_EQ(model.CursorRow(), 4);

  model.WriteText("\a\a");
  EXPECT_EQ(model.CursorColumn(), 5);
  EXPECT_EQ(model.TakeBeeps(), 2u);
  EXPECT_EQ(model.TakeBeeps(), 0u);

  // Every other code is a glyph: 0, 12, 26, 27 and 127 land in cells.
  model.MoveCursor(1, 10);
  // The explicit length is needed because the text starts with a NUL, which would end a plain C
  // string at once.
  model.WriteText(std::string("\0\x0c\x1a\x1b\x7f\xff", 6));
  EXPECT_EQ(RowText(model, 10, 1, 6), std::string("\0\x0c\x1a\x1b\x7f\xff", 6));
}

TEST(ConsoleModel, ScrollsOnlyTheWindowWithANewRowInCurrentColours) {
  ConsoleModel model;
  model.WriteText("outside");
  model.SetWindow(8, 4, 12, 6);
  model.SetBackColour(1);
  model.SetTextColour(15);
  model.ClearWindow();
  // The window is 5 columns by 3 rows. The fifteenth character fills its last cell and wraps,
  // which scrolls the 1s away, and the two 4s land in the new bottom row, leaving the cursor at
  // column 3 of row 3.
  model.WriteText("11111222223333344");  // fills three rows of 5 and scrolls once
  EXPECT_EQ(RowText(model, 4, 8, 12), "22222");
  EXPECT_EQ(RowText(model, 5, 8, 12), "33333");
  EXPECT_EQ(RowText(model, 6, 8, 12), "44   ");
  EXPECT_EQ(RowText(model, 1, 1, 7), "outside");
  EXPECT_EQ(model.At(7, 4).code, ' ');
  EXPECT_EQ(model.At(7, 4).attribute, MakeAttribute(7, 0));
  EXPECT_EQ(model.At(12, 6).attribute, MakeAttribute(15, 1));
  EXPECT_EQ(model.CursorColumn(), 3);
  EXPECT_EQ(model.CursorRow(), 3);

  model.SetBackColour(4);
  // The cursor is on the window's bottom row, so the line feed scrolls, and the new row takes the
  // background set just before.
  model.WriteText("\r\n");
  EXPECT_EQ(model.At(10, 6).attribute, MakeAttribute(15, 4));
}

TEST(ConsoleModel, WindowAndCursorRejectBadPositions) {
  ConsoleModel model;
  // Each entry breaks one rule: an edge below 1, an edge past 80 or 25, or a pair of edges in the
  // wrong order. A refused window leaves both the old window and the cursor alone.
  struct {
    int left, top, right, bottom;
  } const bad[] = {{0, 1, 80, 25}, {1, 0, 80, 25}, {1, 1, 81, 25},
                   {1, 1, 80, 26}, {10, 1, 9, 25}, {1, 10, 80, 9}};
  model.SetWindow(8, 4, 72, 22);
  model.MoveCursor(3, 2);
  for (const auto& w : bad) {
    model.SetWindow(w.left, w.top, w.right, w.bottom);
    EXPECT_EQ(model.WindowLeft(), 8);
    EXPECT_EQ(model.WindowBottom(), 22);
    EXPECT_EQ(model.ScreenCursorColumn(), 10);
  }
  // The window is 72 - 8 + 1 = 65 columns by 22 - 4 + 1 = 19 rows, so 66 and 20 are the first
  // positions outside it.
  for (auto [column, row] : {std::pair{0, 1}, {66, 1}, {1, 0}, {1, 20}}) {
    model.MoveCursor(column, row);
    EXPECT_EQ(model.CursorColumn(), 3);
    EXPECT_EQ(model.CursorRow(), 2);
  }
  model.MoveCursor(65, 19);
  EXPECT_EQ(model.ScreenCursorColumn(), 72);
  EXPECT_EQ(model.ScreenCursorRow(), 22);

  model.SetWindow(1, 1, 80, 25);  // a good window puts the cursor in its corner
  EXPECT_EQ(model.ScreenCursorColumn(), 1);
  EXPECT_EQ(model.ScreenCursorRow(), 1);
}

TEST(ConsoleModel, ColoursChangeOneHalfAtATime) {
  ConsoleModel model;
  model.SetTextColour(14);
  model.SetBackColour(1);
  EXPECT_EQ(model.Attribute(), MakeAttribute(14, 1));
  model.SetTextColour(4);
  EXPECT_EQ(model.Attribute(), MakeAttribute(4, 1));
  model.SetBackColour(9);  // backgrounds have eight colours
  EXPECT_EQ(BackgroundOf(model.Attribute()), 1);
  model.ClearWindow();
  // The far corner shows that clearing reaches the last cell and uses the colours in force at that
  // moment.
  EXPECT_EQ(model.At(80, 25), (Cell{' ', MakeAttribute(4, 1)}));
}

}  // namespace

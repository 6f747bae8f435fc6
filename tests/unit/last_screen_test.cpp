// A stop's last screen: what the erase below the last text covers is not
// painted first, whatever the terminal erases with.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/screen_renderer.h"
#include "platform/engine/terminal_reset.h"
#include "screen_mirror.h"

namespace {

struct LastScreenCase {
  const char* name;
  RenderStyle style;
  bool pictureKnown;  // false: the paint before the stop was cut short
};

class LastScreen : public ::testing::TestWithParam<LastScreenCase> {};

// A menu over the whole screen, then a clear in white on blue and three rows
// of directions: the rows from the cursor on end in the terminal's colours.
TEST_P(LastScreen, PaintsOnlyWhatStandsAboveTheErase) {
  const LastScreenCase& c = GetParam();
  ConsoleModel model;
  model.SetAttribute(MakeAttribute(kYellow, kCyan));
  for (int row = 1; row <= kScreenRows; ++row) {
    model.MoveCursor(1, row);
    model.WriteText(std::string(row < kScreenRows ? 80 : 79, static_cast<char>('a' + row - 1)));
  }
  TerminalPicture picture;
  static OutputBuffer out;
  MirrorTerminal emulator;
  RenderChanges(model, picture, c.style, out);
  emulator.Play(out.View());
  if (!c.pictureKnown) picture.valid = false;

  model.SetAttribute(MakeAttribute(kWhite, kBlue));
  model.ClearWindow();
  for (const char* line : {"To start the menu again, type KIROVEX", "and press Enter.", "Goodbye."}) {
    model.WriteText(line);
    model.WriteText("\r\n");
  }
  out.Clear();
  RenderLastScreen(model, picture, c.style, out);
  out.Append(kCleanBelow);
  emulator.Play(out.View());

  // Three rows of blue and their text, some moves and colours: not the 22
  // rows below as well.
  EXPECT_LT(out.Size(), 4u * kScreenColumns + 40) << out.View();
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column) {
      const VTermScreenCell shown = emulator.CellAt(column, row);
      const char32_t seen = shown.chars[0] == 0 ? U' ' : shown.chars[0];
      if (row <= 3) {
        ASSERT_EQ(seen, kCp437Unicode[model.At(column, row).code]) << column << ", " << row;
        ASSERT_TRUE(SameColour(shown.bg, kBlue, false, c.style, false)) << column << ", " << row;
      } else {
        ASSERT_EQ(seen, U' ') << column << ", " << row;
        ASSERT_TRUE(VTERM_COLOR_IS_DEFAULT_BG(&shown.bg)) << column << ", " << row;
      }
    }
  EXPECT_EQ(emulator.Cursor().row + 1, 4);
  EXPECT_EQ(emulator.Cursor().col + 1, 1);
  EXPECT_FALSE(picture.valid);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, LastScreen,
    ::testing::Values(LastScreenCase{"Erasing", {ColourDepth::kSixteen, true, true}, true},
                      LastScreenCase{"NotErasing", {ColourDepth::kSixteen, true, false}, true},
                      LastScreenCase{"TrueColour", {ColourDepth::kTrue, true, false}, true},
                      LastScreenCase{"PaintCutShort", {ColourDepth::kSixteen, true, false}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

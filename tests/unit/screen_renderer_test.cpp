#include "platform/engine/screen_renderer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "screen_mirror.h"

// As the style shows in the test's name and log: TrueUtf8, EightAsciiRepeat and
// so on. Beside RenderStyle, in the global namespace, for gtest to find.
static std::string StyleName(const RenderStyle& style) {
  const char* depths[] = {"Eight", "Sixteen", "True"};
  return std::string(depths[static_cast<int>(style.depth)]) + (style.utf8 ? "Utf8" : "Ascii");
}

static void PrintTo(const RenderStyle& style, std::ostream* out) { *out << StyleName(style); }

namespace {

// Every cell and the cursor of the emulator match the model.
void ExpectMirrors(const MirrorTerminal& emulator, const ConsoleModel& model, const RenderStyle& style) {
  const std::string mismatch = MirrorMismatch(emulator, model, style);
  ASSERT_TRUE(mismatch.empty()) << mismatch;
}

// Random screen changes: texts in random colours and windows, scrolling,
// wrapping, clears, every code.
void ChangeAtRandom(ConsoleModel& model, std::mt19937& random) {
  std::uniform_int_distribution<int> pick(0, 99);
  const int choice = pick(random);
  if (choice < 5) {
    model.SetWindow(1 + pick(random) % 40, 1 + pick(random) % 12, 41 + pick(random) % 40,
                    13 + pick(random) % 13);
  } else if (choice < 8) {
    model.ClearWindow();
  } else if (choice < 15) {
    model.SetWindow(1, 1, 80, 25);
  } else {
    model.SetTextColour(pick(random) % 16);
    model.SetBackColour(pick(random) % 8);
    model.MoveCursor(1 + pick(random) % 80, 1 + pick(random) % 25);
    std::string text(static_cast<std::size_t>(pick(random) % 90), ' ');
    for (char& c : text) c = static_cast<char>(pick(random) < 70 ? 'a' + pick(random) % 26 : random() % 256);
    model.WriteText(text);
  }
}

class RendererOnEmulator : public ::testing::TestWithParam<RenderStyle> {};

TEST_P(RendererOnEmulator, TheTerminalShowsExactlyTheModelAfterEveryChange) {
  const RenderStyle style = GetParam();
  MirrorTerminal emulator;
  ConsoleModel model;
  TerminalPicture picture;
  static OutputBuffer out;
  std::mt19937 random(20261222);
  for (int step = 0; step < 300; ++step) {
    for (int changes = 1 + step % 4; changes > 0; --changes) ChangeAtRandom(model, random);
    out.Clear();
    RenderChanges(model, picture, style, out);
    emulator.Play(out.View());
    ExpectMirrors(emulator, model, style);
    if (HasFatalFailure()) FAIL() << "after step " << step;
    if (step == 150) picture.valid = false;  // as after a child or a resume
  }
}

INSTANTIATE_TEST_SUITE_P(Styles, RendererOnEmulator,
                         ::testing::Values(RenderStyle{ColourDepth::kTrue, true},
                                           RenderStyle{ColourDepth::kSixteen, true},
                                           RenderStyle{ColourDepth::kEight, true},
                                           RenderStyle{ColourDepth::kSixteen, false}),
                         [](const auto& info) { return StyleName(info.param); });

// Text that wraps and scrolls inside a window, over a screen whose rows all
// differ, as the terminal shows it: the window's own rows move up, its
// wrapped lines start at its left edge, and nothing outside it moves.
TEST(ScreenRenderer, WindowScrollsAndWrapsOnTheTerminalAloneInsideIt) {
  ConsoleModel model;
  for (int row = 1; row <= kScreenRows; ++row)
    model.WriteText(std::string(row < kScreenRows ? 80 : 79, static_cast<char>('a' + row - 1)));
  TerminalPicture picture;
  static OutputBuffer out;
  RenderChanges(model, picture, RenderStyle{}, out);
  MirrorTerminal emulator;
  emulator.Play(out.View());

  model.SetWindow(11, 5, 20, 8);
  model.SetTextColour(15);
  model.SetBackColour(1);
  model.ClearWindow();
  model.WriteText("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef");  // four rows and two more
  out.Clear();
  RenderChanges(model, picture, RenderStyle{}, out);
  emulator.Play(out.View());

  const auto rowShown = [&](int row) {
    std::string text;
    for (int column = 1; column <= kScreenColumns; ++column) {
      const std::uint32_t glyph = emulator.CellAt(column, row).chars[0];
      text += glyph == 0 ? ' ' : static_cast<char>(glyph);
    }
    return text;
  };
  const auto around = [](char outside, const std::string& inside) {
    return std::string(10, outside) + inside + std::string(60, outside);
  };
  EXPECT_EQ(rowShown(4), std::string(80, 'd'));
  EXPECT_EQ(rowShown(5), around('e', "ABCDEFGHIJ"));
  EXPECT_EQ(rowShown(6), around('f', "KLMNOPQRST"));
  EXPECT_EQ(rowShown(7), around('g', "UVWXYZabcd"));
  EXPECT_EQ(rowShown(8), around('h', "ef        "));
  EXPECT_EQ(rowShown(9), std::string(80, 'i'));
  // The row that scrolled in is blank in the window's colours.
  EXPECT_TRUE(SameColour(emulator.CellAt(20, 8).bg, 1, false, RenderStyle{}, false));
  EXPECT_TRUE(SameColour(emulator.CellAt(21, 8).bg, 0, false, RenderStyle{}, false));
  EXPECT_EQ(emulator.Cursor().col + 1, 13);
  EXPECT_EQ(emulator.Cursor().row + 1, 8);
}

TEST(ScreenRenderer, SendsOnlyWhatChanged) {
  ConsoleModel model;
  TerminalPicture picture;
  static OutputBuffer out;
  RenderChanges(model, picture, RenderStyle{}, out);
  EXPECT_GT(out.Size(), 2000u);

  out.Clear();
  RenderChanges(model, picture, RenderStyle{}, out);
  EXPECT_EQ(out.View(), "");

  model.MoveCursor(10, 5);
  model.WriteChar('x');
  out.Clear();
  RenderChanges(model, picture, RenderStyle{}, out);
  EXPECT_EQ(out.View(), "\x1b[5;10Hx");  // the cursor already stands after the x

  model.MoveCursor(1, 1);
  out.Clear();
  RenderChanges(model, picture, RenderStyle{}, out);
  EXPECT_EQ(out.View(), "\x1b[H");
}

// The longest full paint: every cell in other colours than the one before it,
// in both layers and in the longest numbers of 24-bit colour, with a glyph of
// three UTF-8 bytes. Only the bottom-right cell is left blank, which no write
// fills without scrolling. Half the bound leaves room for the modes and the
// beeps that the terminal layer adds to a paint.
TEST(ScreenRenderer, TheLongestFullPaintTakesLessThanHalfTheOutputBound) {
  const std::uint8_t longest[2] = {MakeAttribute(kWhite, kLightGrey), MakeAttribute(kLightGrey, kMagenta)};
  ConsoleModel model;
  int cell = 0;
  for (int row = 1; row <= kScreenRows; ++row) {
    model.MoveCursor(1, row);
    for (int column = 1; column <= kScreenColumns && cell < kScreenColumns * kScreenRows - 1; ++column) {
      model.SetAttribute(longest[cell++ % 2]);
      model.WriteChar(176);
    }
  }
  ASSERT_EQ(model.At(kScreenColumns, kScreenRows).code, ' ');
  ASSERT_EQ(model.At(kScreenColumns - 1, kScreenRows).code, 176);

  TerminalPicture picture;
  static OutputBuffer out;
  RenderChanges(model, picture, RenderStyle{ColourDepth::kTrue, true}, out);
  EXPECT_GT(out.Size(), 70000u) << "not the longest paint";
  EXPECT_LT(out.Size(), OutputBuffer::kCapacity / 2);
}

}  // namespace

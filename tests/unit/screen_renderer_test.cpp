#include "platform/screen_renderer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "screen_mirror.h"

namespace {

// Every cell and the cursor of the emulator match the model.
void ExpectMirrors(const Emulator& emulator, const ConsoleModel& model, const RenderStyle& style) {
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
  Emulator emulator;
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
                                           RenderStyle{ColourDepth::kSixteen, false}));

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

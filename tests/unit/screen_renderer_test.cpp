#include "platform/screen_renderer.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <memory>
#include <random>
#include <string>

#include "platform/cp437.h"

namespace {

constexpr std::uint32_t kCga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                    0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                    0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
constexpr int kAnsiOfDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A real terminal emulator that the renderer's bytes are played into.
class Emulator {
 public:
  Emulator() : vt_(vterm_new(kScreenRows, kScreenColumns), vterm_free) {
    vterm_set_utf8(vt_.get(), 1);
    screen_ = vterm_obtain_screen(vt_.get());
    vterm_screen_reset(screen_, 1);
  }
  void Play(std::string_view bytes) { vterm_input_write(vt_.get(), bytes.data(), bytes.size()); }
  VTermScreenCell CellAt(int column, int row) const {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return cell;
  }
  VTermPos Cursor() const {
    VTermPos position;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_.get()), &position);
    return position;
  }

 private:
  std::unique_ptr<VTerm, void (*)(VTerm*)> vt_;
  VTermScreen* screen_;
};

bool SameColour(const VTermColor& shown, int dos, bool foreground, const RenderStyle& style,
                bool bold) {
  if (style.depth == ColourDepth::kTrue) {
    if (!VTERM_COLOR_IS_RGB(&shown)) return false;
    const std::uint32_t rgb = (shown.rgb.red << 16) | (shown.rgb.green << 8) | shown.rgb.blue;
    return rgb == kCga[dos];
  }
  if (!VTERM_COLOR_IS_INDEXED(&shown)) return false;
  if (style.depth == ColourDepth::kEight && foreground)
    return shown.indexed.idx == kAnsiOfDos[dos & 7] && bold == (dos >= 8);
  return shown.indexed.idx == kAnsiOfDos[dos & 7] + (dos >= 8 ? 8 : 0);
}

// Every cell and the cursor of the emulator match the model.
void ExpectMirrors(const Emulator& emulator, const ConsoleModel& model, const RenderStyle& style) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = model.At(column, row);
      const VTermScreenCell shown = emulator.CellAt(column, row);
      const char32_t glyph = style.utf8 ? kCp437Unicode[cell.code]
                                        : static_cast<unsigned char>(Cp437Ascii(cell.code));
      const char32_t seen = shown.chars[0] == 0 ? U' ' : shown.chars[0];
      ASSERT_EQ(seen, glyph) << "column " << column << " row " << row;
      ASSERT_TRUE(SameColour(shown.fg, ForegroundOf(cell.attribute), true, style, shown.attrs.bold))
          << "foreground at column " << column << " row " << row;
      ASSERT_TRUE(SameColour(shown.bg, BackgroundOf(cell.attribute), false, style, false))
          << "background at column " << column << " row " << row;
    }
  }
  EXPECT_EQ(emulator.Cursor().col + 1, model.ScreenCursorColumn());
  EXPECT_EQ(emulator.Cursor().row + 1, model.ScreenCursorRow());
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
                                           RenderStyle{ColourDepth::kSixteen, false},
                                           RenderStyle{ColourDepth::kTrue, true, true},
                                           RenderStyle{ColourDepth::kEight, true, true},
                                           RenderStyle{ColourDepth::kSixteen, false, true}));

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

}  // namespace

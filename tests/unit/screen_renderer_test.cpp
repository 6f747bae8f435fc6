#include "platform/engine/screen_renderer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>

#include "screen_mirror.h"

// As the style shows in the test's name and log: TrueUtf8, EightAsciiRepeat and
// so on. Beside RenderStyle, in the global namespace, for gtest to find.
static std::string StyleName(const RenderStyle& style) {
  const char* depths[] = {"Eight", "Sixteen", "True"};
  return std::string(depths[static_cast<int>(style.depth)]) + (style.utf8 ? "Utf8" : "Ascii") +
         (style.eraseInBackground ? "Erasing" : "");
}

static void PrintTo(const RenderStyle& style, std::ostream* out) { *out << StyleName(style); }

namespace {

std::string Escaped(std::string_view bytes) {
  std::string escaped;
  for (const char c : bytes) {
    if (c >= 0x20 && c < 0x7F) {
      escaped += c;
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
      escaped += hex;
    }
  }
  return escaped;
}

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

// The terminal shows exactly the model after every change, in every style.
TEST_P(RendererOnEmulator, ShowsTheModelAfterEveryEdit) {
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

INSTANTIATE_TEST_SUITE_P(, RendererOnEmulator,
                         ::testing::Values(RenderStyle{ColourDepth::kTrue, true},
                                           RenderStyle{ColourDepth::kSixteen, true},
                                           RenderStyle{ColourDepth::kEight, true},
                                           RenderStyle{ColourDepth::kSixteen, false},
                                           RenderStyle{ColourDepth::kTrue, true, true},
                                           RenderStyle{ColourDepth::kSixteen, true, true},
                                           RenderStyle{ColourDepth::kEight, true, true},
                                           RenderStyle{ColourDepth::kSixteen, false, true}),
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

constexpr RenderStyle kErasing{ColourDepth::kSixteen, true, true};

// What one render sends after another, both played into the emulator, which
// must show the model after each.
std::string RenderTwice(ConsoleModel& model, const std::function<void(ConsoleModel&)>& change,
                        const RenderStyle& style) {
  TerminalPicture picture;
  static OutputBuffer out;
  MirrorTerminal emulator;
  out.Clear();
  RenderChanges(model, picture, style, out);
  emulator.Play(out.View());
  change(model);
  out.Clear();
  RenderChanges(model, picture, style, out);
  emulator.Play(out.View());
  EXPECT_EQ(MirrorMismatch(emulator, model, style), "");
  return std::string(out.View());
}

void ClearInWhiteOnBlue(ConsoleModel& model) {
  model.SetWindow(1, 1, 80, 25);
  model.SetAttribute(MakeAttribute(kWhite, kBlue));
  model.ClearWindow();
}

// Blanks where the terminal erases in the colours in force: a whole screen
// is one colour selection and one erase, a row's end one EL, a run inside a
// row ECH with a move on, whichever is shortest against spaces.
TEST(ScreenRenderer, ErasesRunsOfBlanksWhereTheTerminalKeepsTheColours) {
  struct Case {
    const char* name;
    std::function<void(ConsoleModel&)> before, change;
    std::string_view sent;  // by the second render
  };
  const auto nothing = [](ConsoleModel&) {};
  const auto writeAt = [](int column, int row, std::string text) {
    return [=](ConsoleModel& model) {
      model.MoveCursor(column, row);
      model.WriteText(text);
    };
  };
  const Case cases[] = {
      {"a cleared screen", nothing, ClearInWhiteOnBlue, "\x1b[97;44m\x1b[2J"},
      {"the end of a row", writeAt(1, 3, std::string(70, 'x')),
       [](ConsoleModel& model) {
         model.MoveCursor(11, 3);
         model.WriteText(std::string(60, ' '));
         model.MoveCursor(11, 3);
       },
       "\x1b[3;11H\x1b[K"},
      {"a run inside a row", writeAt(1, 3, std::string(70, 'x')),
       [](ConsoleModel& model) {
         model.MoveCursor(11, 3);
         model.WriteText(std::string(20, ' '));
       },
       "\x1b[3;11H\x1b[20X\x1b[20C"},
      {"three blanks, cheaper as spaces", writeAt(1, 3, std::string(70, 'x')),
       [](ConsoleModel& model) {
         model.MoveCursor(11, 3);
         model.WriteText("   ");
       },
       "\x1b[3;11H   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleModel model;
    c.before(model);
    EXPECT_EQ(Escaped(RenderTwice(model, c.change, kErasing)), Escaped(c.sent));
  }
}

// The first paint of a screen that is mostly blanks in one colour starts
// with clearing it in that colour; without erase in the colours in force it
// is cleared in the terminal's own and every cell is written.
TEST(ScreenRenderer, FirstPaintClearsInTheCommonestBlankWhenErasingCan) {
  ConsoleModel model;
  ClearInWhiteOnBlue(model);
  model.MoveCursor(10, 4);
  model.WriteText("New users");
  for (const RenderStyle style : {kErasing, RenderStyle{}}) {
    SCOPED_TRACE(StyleName(style));
    TerminalPicture picture;
    static OutputBuffer out;
    out.Clear();
    RenderChanges(model, picture, style, out);
    MirrorTerminal emulator;
    emulator.Play(out.View());
    EXPECT_EQ(MirrorMismatch(emulator, model, style), "");
    const std::string sent(out.View());
    if (style.eraseInBackground)
      EXPECT_EQ(Escaped(sent), Escaped("\x1b[0m\x1b[?25h\x1b[H\x1b[97;44m\x1b[2J\x1b[4;10HNew users"));
    else
      EXPECT_GT(sent.size(), 2000u);
  }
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

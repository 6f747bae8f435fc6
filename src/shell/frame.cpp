#include "shell/frame.h"

#include <array>
#include <string_view>

#include "platform/console.h"
#include "shell/menu_colours.h"

namespace {

constexpr int kInteriorRows = 23;
constexpr std::uint8_t kSideEdge = 179;

// A first character, a run of one character, and a last character.
template <std::size_t N>
constexpr std::array<char, N> Bordered(char first, char middle, char last) {
  std::array<char, N> text{};
  text.fill(middle);
  text.front() = first;
  text.back() = last;
  return text;
}

constexpr auto kTopBorder = Bordered<79>('\xD5', '\xCD', '\xB8');
constexpr auto kShading = Bordered<77>('\xB0', '\xB0', '\xB0');
constexpr auto kBottomBorder = Bordered<79>('\xD4', '\xCD', '\xBE');

std::string_view View(const auto& text) { return {text.data(), text.size()}; }

void PaintFrameTop() {
  SelectMenuColours();
  ClearWindow();
  WriteText("");
  EndLine();
  WriteText(View(kTopBorder));
  EndLine();
}

void PaintFrameRow() {
  WriteChar(kSideEdge);
  SelectShadingColours();
  WriteText(View(kShading));
  SelectMenuColours();
  WriteChar(kSideEdge);
  EndLine();
}

// The 25th line end has scrolled the top border onto row 1; the bottom border
// takes row 25 and, 79 characters long, does not wrap.
void PaintFrameBottom() { WriteText(View(kBottomBorder)); }

}  // namespace

void PaintFrame() {
  PaintFrameTop();
  for (int row = 0; row < kInteriorRows; ++row) PaintFrameRow();
  PaintFrameBottom();
}

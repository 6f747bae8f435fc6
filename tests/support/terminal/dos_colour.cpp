#include "dos_colour.h"

#include <array>
#include <cstdint>

namespace {

struct Rgb {
  uint8_t red, green, blue;
};

// Indexed by DOS colour number.
constexpr std::array<Rgb, 16> kCgaPalette{{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

// ANSI swaps the red and blue bits relative to DOS.
constexpr std::array<int, 8> kDosOfAnsi{0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

int DosColourOfIndex(int index) {
  if (index < 0 || index > 15) return -2;
  return kDosOfAnsi[index & 7] + (index & 8);
}

int DosColourOfRgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  for (int dos = 0; dos < 16; ++dos) {
    const Rgb& rgb = kCgaPalette[dos];
    if (red == rgb.red && green == rgb.green && blue == rgb.blue) return dos;
  }
  return -2;
}

int DosColourOf(const VTermColor& colour) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&colour)) return DosColourOfIndex(colour.indexed.idx);
  return DosColourOfRgb(colour.rgb.red, colour.rgb.green, colour.rgb.blue);
}

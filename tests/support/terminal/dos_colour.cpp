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

int DosColourOf(const VTermColor& colour) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&colour)) {
    const int index = colour.indexed.idx;
    if (index > 15) return -2;
    return kDosOfAnsi[index & 7] + (index & 8);
  }
  for (int dos = 0; dos < 16; ++dos) {
    const Rgb& rgb = kCgaPalette[dos];
    if (colour.rgb.red == rgb.red && colour.rgb.green == rgb.green && colour.rgb.blue == rgb.blue)
      return dos;
  }
  return -2;
}

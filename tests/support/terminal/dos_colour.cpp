/*
 * Translates libvterm's colours to DOS numbers, with -1 for a terminal default and -2 for a colour
 * without a DOS equivalent.
 */
#include "terminal/dos_colour.h"

#include <cstdint>

#include "cga_palette.h"

int DosColourOfIndex(int index) {
  if (index < 0 || index > 15) return -2;
  // Bit 3 passes through unchanged: index 9 gives kAnsiOfDos[1] + 8.
  return kAnsiOfDos[index & 7] + (index & 8);
}

int DosColourOfRgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  const std::uint32_t rgb = (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | blue;
  for (int dos = 0; dos < 16; ++dos) {
    if (kCgaPalette[dos] == rgb) return dos;
  }
  return -2;
}

int DosColourOf(const VTermColor& colour) {
  // Tested first, because a default colour also carries an indexed or RGB value.
  if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&colour)) return DosColourOfIndex(colour.indexed.idx);
  return DosColourOfRgb(colour.rgb.red, colour.rgb.green, colour.rgb.blue);
}

#pragma once
// The colours of DOS as the tests expect a terminal to show them, kept apart
// from the program's own copy so that a wrong entry there shows.
#include <cstdint>

// The CGA palette in 24-bit colour (0xRRGGBB), by DOS colour number.
inline constexpr std::uint32_t kCgaPalette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                                  0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                                  0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// ANSI swaps the red and blue bits relative to DOS, so the same table maps
// either way: the ANSI index of a dark DOS colour, and the DOS colour of an
// ANSI index.
inline constexpr int kAnsiOfDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A cell's colour that is the terminal's own, not one of DOS's 16.
inline constexpr int kDefaultColour = -1;

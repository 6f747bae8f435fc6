#pragma once

#include <vterm.h>

#include <cstdint>

// The DOS colour number (0..15) that a terminal colour shows: a 16-colour index in ANSI order
// is mapped to DOS order, a 24-bit colour must be exactly one of the CGA palette's. Returns -1
// for the terminal's default colour and -2 for anything else (a 256-colour index above 15, an
// RGB value outside the palette).
int DosColourOf(const VTermColor& colour);

// The same rules for a colour read from elsewhere: a 16-colour index in ANSI order, or 24-bit.
int DosColourOfIndex(int index);
int DosColourOfRgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

/*
 * Reads glyphs out of the console model by turning each cell's code into a character, and joins
 * them as UTF-8 rows.
 */
#include "fake_platform/shown_console.h"

#include "screens/screen.h"

char32_t ShownConsole::Glyph(Place place) const {
  return GlyphOfCode(screen_.At(place.column, place.row).code);
}

std::string ShownConsole::ScreenText() const {
  std::string text;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) text += Utf8(Glyph({column, row}));
    text += '\n';
  }
  return text;
}

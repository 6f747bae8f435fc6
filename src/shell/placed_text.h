#pragma once
// A text that a menu or dialog screen paints at a fixed place, whole and with
// no line end.
#include <string_view>

#include "platform/console.h"

struct PlacedText {
  int column;
  int row;
  std::string_view text;
};

inline void WritePlaced(const PlacedText& placed) {
  MoveCursor(placed.column, placed.row);
  WriteText(placed.text);
}

#pragma once
// Bytes on the wire for each screen that the menu shows, against the fewest
// that give the same cells from the same previous screen, under
// xterm-256color in 16 colours (a terminal that erases in the colours in force).
#include <string>
#include <vector>

struct ScreenBytes {
  std::string screen;
  long bytes = 0;           // what the program sent for it
  long withoutErasing = 0;  // the same where erasing is not trusted (inside GNU screen's STY)
  long minimum = 0;         // ShortestErasingEncoding of the same change
  double goal = 0;          // the most bytes / minimum allowed
};

std::vector<ScreenBytes> MeasureScreenBytes();

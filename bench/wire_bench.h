#pragma once
// Bytes on the wire for each screen that the menu shows, against the fewest
// that give the same cells from the same previous screen, in 16 colours
// under xterm-256color and tmux (which erase in the colours in force) and
// GNU screen (which erases in its default colours).
#include <string>
#include <vector>

struct ScreenBytes {
  std::string terminal;  // TERM and the variable that says what sits between
  std::string screen;
  long bytes = 0;    // what the program sent for it
  long minimum = 0;  // ShortestErasingEncoding of the same change, as that terminal erases
  double goal = 0;   // the most bytes / minimum allowed
};

std::vector<ScreenBytes> MeasureScreenBytes();

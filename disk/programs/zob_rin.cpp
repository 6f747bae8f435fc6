// ZOB-RIN, the star courier: its title in large letters over the jump into
// hyperspace, stars streaming out of the middle of the screen.
#include <array>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "demo_terminal.h"

namespace {

using namespace std::chrono_literals;

// Five rows per letter; '#' is a solid cell.
const std::array<std::array<const char*, 5>, 7> kLetters = {{
    {"#####", "   # ", "  #  ", " #   ", "#####"},  // Z
    {" ### ", "#   #", "#   #", "#   #", " ### "},  // O
    {"#### ", "#   #", "#### ", "#   #", "#### "},  // B
    {"     ", "     ", "#### ", "     ", "     "},  // -
    {"#### ", "#   #", "#### ", "#  # ", "#   #"},  // R
    {"###", " # ", " # ", " # ", "###"},            // I
    {"#   #", "##  #", "# # #", "#  ##", "#   #"},  // N
}};

constexpr int kTitleColumn = 20;
constexpr int kTitleRow = 3;
constexpr int kTitleWidth = 41;  // letters and their gaps

// The stars pass behind the title, its subtitle and the footer.
bool hidden_by_text(int column, int row) {
  // Rows 2 to 10 and columns 18 to 62: a margin round the letters, with the subtitle on row 9
  // inside it.
  bool in_title = row >= kTitleRow - 1 && row <= kTitleRow + 7 && column >= kTitleColumn - 2 &&
                  column <= kTitleColumn + kTitleWidth + 1;
  return in_title || row >= 24;
}

std::string title() {
  std::string out = demo::ink(11);
  for (int row = 0; row < 5; ++row) {
    out += demo::at(kTitleColumn, kTitleRow + row);
    for (const auto& letter : kLetters) {
      for (const char* cell = letter[static_cast<size_t>(row)]; *cell != '\0'; ++cell) {
        out += *cell == '#' ? "\u2588" : " ";
      }
      out += ' ';
    }
  }
  out += demo::ink(15) + demo::at(30, kTitleRow + 6) + "S T A R   C O U R I E R";
  out += demo::ink(8) + demo::at(21, 24) + "Shareware 2.1 \u2502 The Quintaro Selection \u2502 ";
  out += demo::ink(7) + "any key ends";
  return out;
}

struct Star {
  double x, y, depth;
};

struct Cell {
  int column, row;
  bool operator==(const Cell&) const = default;
};

bool on_screen(Cell cell) { return cell.column >= 1 && cell.column <= 80 && cell.row >= 1 && cell.row <= 25; }

bool visible(Cell cell) { return on_screen(cell) && !hidden_by_text(cell.column, cell.row); }

class Starfield {
 public:
  // Cell 0, 0 is off the screen, so the first frame has nothing to erase.
  explicit Starfield(int count) : stars_(static_cast<size_t>(count)), shown_(stars_.size(), Cell{0, 0}) {
    // Maps -1 to 1 onto 0 to 1, so that the stars begin at mixed depths instead of setting out
    // together.
    for (Star& star : stars_) place(star, spread_(random_) * 0.5 + 0.5);
  }

  std::string next_frame() {
    std::string out;
    for (size_t i = 0; i < stars_.size(); ++i) {
      Star& star = stars_[i];
      star.depth -= 0.02;
      Cell cell = project(star);
      // A star that has come too close or left the screen starts again at depth 1. There project
      // gives columns 20 to 60 and rows 3 to 23, so the new cell is on the screen, though it may
      // lie behind the title.
      if (star.depth < 0.05 || !on_screen(cell)) {
        place(star, 1.0);
        cell = project(star);
      }
      if (cell == shown_[i]) continue;
      // The erasing needs the same test as the drawing: a blank for a star behind the title would
      // cut a hole in the letters.
      if (visible(shown_[i])) out += demo::at(shown_[i].column, shown_[i].row) + ' ';
      if (visible(cell)) out += demo::at(cell.column, cell.row) + look(star.depth);
      shown_[i] = cell;
    }
    return out;
  }

 private:
  void place(Star& star, double depth) { star = {spread_(random_), spread_(random_), depth}; }

  static Cell project(const Star& star) {
    // Dividing by the depth drives a star outward, faster as it nears: x = 0.5 stands at column 50
    // at depth 1, at 60 at depth 0.5 and at 80 at depth 0.25. The added half turns the cut to int
    // into rounding.
    return {static_cast<int>(40.5 + star.x / star.depth * 20),
            static_cast<int>(13.5 + star.y / star.depth * 10)};
  }

  // Nearer stars are brighter and bigger.
  static std::string look(double depth) {
    if (depth > 0.7) return demo::ink(8) + '.';
    if (depth > 0.35) return demo::ink(7) + '+';
    return demo::ink(15) + '*';
  }

  std::mt19937 random_{std::random_device{}()};
  std::uniform_real_distribution<double> spread_{-1.0, 1.0};
  // Must stay declared before shown_, whose initialiser reads its size: members are built in the
  // order of declaration.
  std::vector<Star> stars_;
  std::vector<Cell> shown_;
};

void fly(demo::Terminal& terminal) {
  Starfield stars(90);
  // Shown once, before the stars; no frame writes over it, because visible leaves its cells out.
  terminal.show(title());
  do {
    terminal.show(stars.next_frame());
  } while (!terminal.key_within(50ms));
}

}  // namespace

int main() { return demo::run(fly); }

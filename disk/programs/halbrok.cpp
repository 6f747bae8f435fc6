// Halbrok's Keep, the maze crawler: the title screen digs a new maze of
// cellars while you watch, shows it for a few seconds, and digs the next.
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "demo_terminal.h"

namespace {

using namespace std::chrono_literals;

// Each cell of the maze is one character with walls between, so 38 x 10
// cells fill columns 2 to 78 and rows 4 to 24.
constexpr int kCellsWide = 38, kCellsHigh = 10;
constexpr int kLeft = 2, kTop = 4;
constexpr int kWallColour = 3, kDiggerColour = 14;

struct Spot {
  int x, y;
};

class MazeDigger {
 public:
  std::string start() {
    visited_.assign(kCellsWide * kCellsHigh, false);
    trail_ = {{0, 0}};
    visit({0, 0});
    std::string out = demo::ink(kWallColour);
    std::string wall;
    for (int column = 0; column < 2 * kCellsWide + 1; ++column) wall += "\u2588";
    for (int row = 0; row < 2 * kCellsHigh + 1; ++row) out += demo::at(kLeft, kTop + row) + wall;
    return out + open(0, 0) + digger(trail_.back());
  }

  bool done() const { return trail_.empty(); }

  // Each step goes on to an undug neighbour, or back one cell when there is none.
  std::string dig(int steps) {
    std::string out;
    for (; steps > 0 && !trail_.empty(); --steps) {
      Spot here = trail_.back();
      std::vector<Spot> choices;
      for (Spot step : {Spot{1, 0}, Spot{-1, 0}, Spot{0, 1}, Spot{0, -1}}) {
        Spot next{here.x + step.x, here.y + step.y};
        if (inside(next) && !visited(next)) choices.push_back(next);
      }
      out += open(2 * here.x, 2 * here.y);
      if (choices.empty()) {
        trail_.pop_back();
      } else {
        std::uniform_int_distribution<size_t> pick(0, choices.size() - 1);
        Spot next = choices[pick(random_)];
        out += open(here.x + next.x, here.y + next.y);
        visit(next);
        trail_.push_back(next);
      }
      if (!trail_.empty()) out += digger(trail_.back());
    }
    // The way in at the top left, the way out at the bottom right.
    if (trail_.empty()) out += open(-1, 0) + open(2 * kCellsWide - 1, 2 * kCellsHigh - 2);
    return out;
  }

 private:
  static bool inside(Spot spot) {
    return spot.x >= 0 && spot.x < kCellsWide && spot.y >= 0 && spot.y < kCellsHigh;
  }
  bool visited(Spot spot) const { return visited_[static_cast<size_t>(spot.y * kCellsWide + spot.x)]; }
  void visit(Spot spot) { visited_[static_cast<size_t>(spot.y * kCellsWide + spot.x)] = true; }

  // Half-cell coordinates: even numbers are cells, odd ones the walls between.
  static std::string open(int half_x, int half_y) {
    return demo::at(kLeft + 1 + half_x, kTop + 1 + half_y) + ' ';
  }

  static std::string digger(Spot spot) {
    return demo::at(kLeft + 1 + 2 * spot.x, kTop + 1 + 2 * spot.y) + demo::ink(kDiggerColour) + "\u263a" +
           demo::ink(kWallColour);
  }

  std::mt19937 random_{std::random_device{}()};
  std::vector<bool> visited_;
  std::vector<Spot> trail_;
};

std::string title() {
  std::string out = demo::ink(15) + demo::box(24, 1, 34, 3);
  out += demo::at(27, 2) + demo::ink(14) + "H A L B R O K ' S   K E E P";
  out += demo::at(23, 25) + demo::ink(8) + "Press any key to return to the menu";
  return out;
}

void dig_mazes(demo::Terminal& terminal) {
  MazeDigger digger;
  terminal.show(title());
  for (;;) {
    terminal.show(digger.start());
    while (!digger.done()) {
      terminal.show(digger.dig(4));
      if (terminal.key_within(30ms)) return;
    }
    if (terminal.key_within(4s)) return;
  }
}

}  // namespace

int main() { return demo::run(dig_mazes); }

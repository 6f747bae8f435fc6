// QX-Lob, the screen saver: a slowly moving plasma of shade characters
// around its name, like a lava lamp made of text.
#include <array>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "demo_terminal.h"

namespace {

using namespace std::chrono_literals;

constexpr int kColumns = 80, kRows = 24;
constexpr int kBoxColumn = 27, kBoxRow = 10, kBoxWidth = 28, kBoxHeight = 5;

// The colours the plasma flows through, back to the first; between two of
// them three shades blend one into the next.
constexpr std::array<int, 8> kFlow = {0, 4, 6, 7, 3, 1, 5, 0};
constexpr int kShades = 4;
constexpr int kSteps = (static_cast<int>(kFlow.size()) - 1) * kShades;

struct Look {
  std::string colours;
  const char* glyph;
};

Look look(int step) {
  static constexpr std::array<const char*, kShades> kShade = {"\u2591", "\u2592", "\u2593", " "};
  int from = kFlow[static_cast<size_t>(step / kShades)];
  int to = kFlow[static_cast<size_t>(step / kShades + 1)];
  size_t shade = static_cast<size_t>(step % kShades);
  if (shade == kShades - 1) return {demo::paper(to), kShade[shade]};
  return {demo::paper(from) + demo::ink(to), kShade[shade]};
}

bool under_title(int column, int row) {
  return column >= kBoxColumn && column < kBoxColumn + kBoxWidth && row >= kBoxRow &&
         row < kBoxRow + kBoxHeight;
}

// Four waves laid over each other, in 0 to 1.
double plasma(int column, int row, double time) {
  double x = column, y = row;
  double ring = std::sqrt((x - 40) * (x - 40) * 0.25 + (y - 12) * (y - 12));
  double sum = std::sin(x * 0.16 + time) + std::sin(y * 0.30 - time * 0.8) +
               std::sin(x * 0.10 + y * 0.20 + time * 0.6) + std::sin(ring * 0.35 - time * 1.2);
  return (sum + 4.0) / 8.0;
}

class Lamp {
 public:
  // Only the cells that changed are sent, each colour only when it changes.
  std::string next_frame() {
    std::string out;
    int last_step = -1;
    int cursor = -1;
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 1; column <= kColumns; ++column) {
        if (under_title(column, row)) continue;
        int cell = (row - 1) * kColumns + (column - 1);
        int step = static_cast<int>(plasma(column, row, time_) * kSteps * 1.5 + time_ * 3) % kSteps;
        int& shown = shown_[static_cast<size_t>(cell)];
        if (step == shown) continue;
        shown = step;
        if (cursor != cell) out += demo::at(column, row);
        Look cell_look = look(step);
        if (step != last_step) out += std::string(demo::kPaper) + cell_look.colours;
        out += cell_look.glyph;
        last_step = step;
        cursor = cell + 1;
      }
    }
    time_ += 0.08;
    return out + std::string(demo::kPaper);
  }

 private:
  std::vector<int> shown_ = std::vector<int>(kColumns * kRows, -1);
  double time_ = 0.0;
};

std::string title() {
  std::string out = std::string(demo::kPaper) + demo::ink(15);
  for (int row = kBoxRow + 1; row < kBoxRow + kBoxHeight - 1; ++row) {
    out += demo::at(kBoxColumn + 1, row) + std::string(kBoxWidth - 2, ' ');
  }
  out += demo::box(kBoxColumn, kBoxRow, kBoxWidth, kBoxHeight);
  out += demo::at(kBoxColumn + 8, kBoxRow + 1) + demo::ink(14) + "Q X - L O B";
  out += demo::at(kBoxColumn + 2, kBoxRow + 3) + demo::ink(7) + "colour plasma screen saver";
  out += demo::at(23, 25) + demo::ink(8) + "Press any key to return to the menu";
  return out;
}

void glow(demo::Terminal& terminal) {
  Lamp lamp;
  terminal.show(title());
  do {
    terminal.show(lamp.next_frame());
  } while (!terminal.key_within(100ms));
}

}  // namespace

int main() { return demo::run(glow); }

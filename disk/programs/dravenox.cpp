// Dravenox, the dragon's wheel: sixteen fields turn round the dragon's name,
// slow down, stop under the pointer, and the wheel is spun again.
#include <array>
#include <chrono>
#include <cmath>
#include <numbers>
#include <random>
#include <string>

#include "demo_terminal.h"

namespace {

using namespace std::chrono_literals;

struct Field {
  const char* label;  // three characters
  const char* meaning;
  int paper;
  int ink;
};

const Field kGold10{" 10", "10 crowns of gold", 3, 0};
const Field kGold20{" 20", "20 crowns of gold", 1, 15};
const Field kGold50{" 50", "50 crowns of gold", 3, 0};
const Field kGem{"GEM", "a gem worth 100 crowns", 6, 0};
const Field kSpin{"x 2", "a second spin", 2, 15};
const Field kEye{"EYE", "the dragon's eye: the turn is lost", 5, 15};

// The order is clockwise on the screen, since rows grow downward. Repeats weight the wheel: four
// fields of the 16 each for 10 and 20 crowns, two each for the other four kinds.
const std::array<Field, 16> kWheel = {kGold10, kGold20, kGem, kGold10, kEye, kGold50, kGold20, kSpin,
                                      kGold10, kGold20, kGem, kGold50, kEye, kGold10, kSpin,   kGold20};

constexpr double kCentreColumn = 40.0, kCentreRow = 13.0, kRadiusColumns = 27.0, kRadiusRows = 8.5;
constexpr double kFieldAngle = 2 * std::numbers::pi / kWheel.size();
constexpr double kPointerAngle = -std::numbers::pi / 2;  // straight up

struct Place {
  int column, row;
};

// The 1 taken off centres the three-character label: at the pointer's angle the middle is column
// 40 and the label fills 39 to 41.
Place place_of(size_t field, double turn) {
  double angle = turn + static_cast<double>(field) * kFieldAngle;
  return {static_cast<int>(std::lround(kCentreColumn + kRadiusColumns * std::cos(angle))) - 1,
          static_cast<int>(std::lround(kCentreRow + kRadiusRows * std::sin(angle)))};
}

// Solves place_of for the field whose angle is the pointer's. Rounding can give 16 just short of a
// full turn, which the modulo brings back to 0. With turn 0 the pointer lies three quarters of a
// circle on, 12 field angles, so the answer is field 12, an eye.
size_t field_under_pointer(double turn) {
  double from_pointer = std::remainder(kPointerAngle - turn, 2 * std::numbers::pi);
  if (from_pointer < 0) from_pointer += 2 * std::numbers::pi;
  return static_cast<size_t>(std::lround(from_pointer / kFieldAngle)) % kWheel.size();
}

class Wheel {
 public:
  Wheel() {
    for (size_t field = 0; field < kWheel.size(); ++field) shown_[field] = place_of(field, 0.0);
  }

  std::string draw(double turn) {
    std::string out;
    // All old places are blanked before any field is drawn; in a single loop, a blank could wipe
    // the new label of a neighbour.
    for (const Place& place : shown_)
      out += demo::at(place.column, place.row) + std::string(demo::kPaper) + "   ";
    for (size_t field = 0; field < kWheel.size(); ++field) {
      shown_[field] = place_of(field, turn);
      const Field& look = kWheel[field];
      out += demo::at(shown_[field].column, shown_[field].row) + demo::paper(look.paper) +
             demo::ink(look.ink) + look.label;
    }
    return out + std::string(demo::kPaper);
  }

 private:
  std::array<Place, kWheel.size()> shown_{};
};

std::string title() {
  std::string out = demo::ink(15) + demo::box(29, 11, 24, 5);
  out += demo::at(33, 12) + demo::ink(12) + "D R A V E N O X";
  out += demo::at(32, 14) + demo::ink(7) + "The Dragon's Wheel";
  out += demo::at(40, 4) + demo::ink(14) + "\u25bc";
  out += demo::at(23, 25) + demo::ink(8) + "Press any key to return to the menu";
  return out;
}

std::string tell(const std::string& text) {
  std::string line = text;
  // Padding to 60 wipes what is left of a longer message. Text beyond 60 would be cut; the longest
  // now, for the eye, has 54 characters.
  line.resize(60, ' ');
  return demo::at(11, 23) + std::string(demo::kPaper) + demo::ink(15) + line;
}

void spin(demo::Terminal& terminal) {
  std::mt19937 random{std::random_device{}()};
  std::uniform_real_distribution<double> push(0.25, 0.45);
  Wheel wheel;
  double turn = 0.0;
  terminal.show(title() + wheel.draw(turn));
  for (;;) {
    terminal.show(tell("The wheel is spinning . . ."));
    // A push of 0.25 to 0.45 gives about 106 to 125 frames, four to five seconds. The wait for a
    // key is also the pause between frames.
    for (double speed = push(random); speed > 0.01; speed *= 0.97) {
      turn += speed;
      terminal.show(wheel.draw(turn));
      if (terminal.key_within(40ms)) return;
    }
    // Settle with the nearest field right under the pointer.
    size_t winner = field_under_pointer(turn);
    // This is place_of solved for the turn. The next spin starts from this angle, so the turn
    // stays small however many spins are run.
    turn = kPointerAngle - static_cast<double>(winner) * kFieldAngle;
    terminal.show(wheel.draw(turn) + tell(std::string("The wheel stops on ") + kWheel[winner].meaning + '.'));
    if (terminal.key_within(3s)) return;
  }
}

}  // namespace

int main() { return demo::run(spin); }

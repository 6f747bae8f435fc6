// Tumex, paddle and bricks: the game plays itself on the title screen, the
// paddle chasing the ball until the wall is down, then a new wall goes up.
#include <algorithm>
#include <array>
#include <chrono>
#include <string>

#include "demo_terminal.h"

namespace {

using namespace std::chrono_literals;

// The playing field is the inside of the box on rows 4 to 23.
constexpr int kLeft = 2, kRight = 79, kTop = 5, kPaddleRow = 22;
constexpr int kBrickRows = 4, kBricksPerRow = 13, kBrickWidth = 6, kFirstBrickRow = 7;
constexpr int kPaddleWidth = 9;
constexpr std::array<int, kBrickRows> kRowColours = {9, 11, 10, 13};

class Game {
 public:
  Game() { build_wall(); }

  std::string first_frame() {
    std::string out = demo::ink(15) + demo::box(1, 1, 80, 3) + demo::box(1, 4, 80, 20);
    out += demo::at(4, 2) + demo::ink(14) + "T U M E X" + demo::ink(7) + "   paddle and bricks, version 1.4";
    out += demo::at(23, 24) + demo::ink(8) + "Press any key to return to the menu";
    return out + draw_wall() + draw_paddle() + draw_score();
  }

  std::string next_frame() {
    std::string out = demo::at(ball_column_, ball_row_) + ' ';
    int column = ball_column_ + step_column_;
    int row = ball_row_ + step_row_;
    if (column < kLeft || column > kRight) {
      step_column_ = -step_column_;
      column = ball_column_ + step_column_;
    }
    if (row < kTop) {
      step_row_ = 1;
      row = ball_row_ + 1;
    }
    if (hit_brick(column, row)) {
      out += demo::at(brick_column(column), row) + std::string(kBrickWidth, ' ');
      score_ += 10;
      out += draw_score();
      step_row_ = -step_row_;
      row = ball_row_ + step_row_;
      --bricks_left_;
    }
    if (row == kPaddleRow) {
      // The edges of the paddle send the ball off at the other slant.
      int offset = column - (paddle_ + kPaddleWidth / 2);
      if (offset != 0) step_column_ = offset < 0 ? -1 : 1;
      step_row_ = -1;
      row = ball_row_ - 1;
      // A new wall goes up while the ball is far below it.
      if (bricks_left_ == 0) {
        build_wall();
        out += draw_wall();
      }
    }
    ball_column_ = column;
    ball_row_ = row;
    paddle_ = std::clamp(ball_column_ - kPaddleWidth / 2 + drift_, kLeft, kRight - kPaddleWidth + 1);
    drift_ = (drift_ + 1) % 5 - 2;
    return out + draw_paddle() + demo::at(ball_column_, ball_row_) + demo::ink(15) + "\u25cf";
  }

 private:
  void build_wall() {
    for (auto& row : bricks_) row.fill(true);
    bricks_left_ = kBrickRows * kBricksPerRow;
  }

  static int brick_column(int column) { return kLeft + (column - kLeft) / kBrickWidth * kBrickWidth; }

  bool hit_brick(int column, int row) {
    int wall_row = row - kFirstBrickRow;
    if (wall_row < 0 || wall_row >= kBrickRows) return false;
    int index = (column - kLeft) / kBrickWidth;
    bool& brick = bricks_[static_cast<size_t>(wall_row)][static_cast<size_t>(index)];
    if (!brick) return false;
    brick = false;
    return true;
  }

  std::string draw_wall() const {
    std::string out;
    for (int row = 0; row < kBrickRows; ++row) {
      out += demo::at(kLeft, kFirstBrickRow + row) + demo::ink(kRowColours[static_cast<size_t>(row)]);
      for (int brick = 0; brick < kBricksPerRow; ++brick) out += "\u2588\u2588\u2588\u2588\u2588\u2591";
    }
    return out;
  }

  std::string draw_paddle() const {
    std::string out = demo::at(kLeft, kPaddleRow) + std::string(kRight - kLeft + 1, ' ');
    out += demo::at(paddle_, kPaddleRow) + demo::ink(12);
    for (int i = 0; i < kPaddleWidth; ++i) out += "\u2580";
    return out;
  }

  std::string draw_score() const {
    // Five digits, as on the old scoreboards; they roll over at 100000.
    std::string digits = std::to_string(score_ % 100000);
    return demo::at(66, 2) + demo::ink(15) + "SCORE " + std::string(5 - digits.size(), '0') + digits;
  }

  std::array<std::array<bool, kBricksPerRow>, kBrickRows> bricks_{};
  int bricks_left_ = 0;
  int ball_column_ = 40, ball_row_ = 18, step_column_ = 1, step_row_ = -1;
  int paddle_ = 36, drift_ = 0;
  int score_ = 0;
};

void play(demo::Terminal& terminal) {
  Game game;
  terminal.show(game.first_frame());
  do {
    terminal.show(game.next_frame());
  } while (!terminal.key_within(40ms));
}

}  // namespace

int main() { return demo::run(play); }

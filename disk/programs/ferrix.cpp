// Ferrix Home Ledger: a year of grocery bills as a colour bar chart that
// grows into place; a bar turns yellow near the budget and red above it.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <string>
#include <thread>

#include "demo_terminal.h"

namespace {

using namespace std::chrono_literals;

constexpr std::array<double, 12> kGroceries = {212.40, 198.15, 220.70, 205.35, 231.90, 219.05,
                                               240.10, 236.55, 210.80, 225.60, 214.25, 289.30};
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr double kBudget = 230.0, kNearBudget = 220.0;

// Sixteen rows of 20 dollars each stand on the axis of row 21.
constexpr int kAxisRow = 21, kChartRows = 16, kAxisColumn = 8;
// The chart tops out at 16 * 20 = 320 dollars; a bar above that would be cut off at the top row.
constexpr double kDollarsPerRow = 20.0;
// The row whose span holds the budget: 230 / 20 is 11.5, cut to level 11 (220 to 240 dollars), so
// row 21 - 1 - 11 = 9.
constexpr int kBudgetRow = kAxisRow - 1 - static_cast<int>(kBudget / kDollarsPerRow);

// Bars are four columns wide with two between: January fills 10 to 13, December 76 to 79, where
// the axis ends.
int bar_column(size_t month) { return 10 + 6 * static_cast<int>(month); }

int bar_colour(double amount) {
  if (amount > kBudget) return 9;
  return amount > kNearBudget ? 11 : 10;
}

std::string axes() {
  std::string out = demo::ink(7);
  for (int level = 0; level < kChartRows; ++level) {
    int row = kAxisRow - 1 - level;
    // A label gives the value at the top of its row, so levels 3, 7, 11 and 15 carry 80, 160, 240
    // and 320.
    bool labelled = (level + 1) % 4 == 0;
    if (labelled) {
      char label[8];
      std::snprintf(label, sizeof label, "%4d", (level + 1) * static_cast<int>(kDollarsPerRow));
      out += demo::at(3, row) + label;
    }
    out += demo::at(kAxisColumn, row) + (labelled ? "\u2524" : "\u2502");
  }
  out += demo::at(kAxisColumn, kAxisRow) + "\u2514";
  for (int column = kAxisColumn + 1; column <= 79; ++column) out += "\u2500";
  for (size_t month = 0; month < kMonths.size(); ++month) {
    out += demo::at(bar_column(month), kAxisRow + 1) + kMonths[month];
  }
  out += demo::ink(9);
  for (int column = kAxisColumn + 1; column <= 79; ++column) out += demo::at(column, kBudgetRow) + "\u254c";
  return out;
}

// One bar at the given amount, drawn in eighths of a row.
std::string bar(size_t month, double amount) {
  static constexpr std::array<const char*, 8> kEighths = {"\u2581", "\u2582", "\u2583", "\u2584",
                                                          "\u2585", "\u2586", "\u2587", "\u2588"};
  // Cut down, not rounded: December's 289.30 gives 115 eighths, which is 14 full rows and three
  // eighths of the next.
  int eighths = static_cast<int>(amount / kDollarsPerRow * 8);
  std::string out;
  for (int level = 0; level < kChartRows; ++level) {
    int row = kAxisRow - 1 - level;
    int filled = eighths - level * 8;
    std::string cell = " ";
    if (filled > 0) cell = kEighths[static_cast<size_t>(std::min(filled, 8) - 1)];
    // Taken from the amount drawn so far, so a growing bar changes colour on the way: December is
    // green through frame 30, yellow at 31 and red from 32.
    std::string colour = demo::ink(bar_colour(amount));
    // Each call repaints all 16 rows, so a bar that ends below the budget row must put back the
    // dashes that axes drew there.
    if (filled <= 0 && row == kBudgetRow) {
      cell = "\u254c";
      colour = demo::ink(9);
    }
    out += demo::at(bar_column(month), row) + colour;
    for (int width = 0; width < 4; ++width) out += cell;
  }
  return out;
}

std::string title() {
  std::string out = demo::ink(15) + demo::box(1, 1, 80, 3);
  out += demo::at(4, 2) + demo::ink(14) + "F E R R I X   H O M E   L E D G E R";
  out += demo::at(55, 2) + demo::ink(7) + "Groceries, by month";
  return out;
}

std::string summary() {
  double year = std::accumulate(kGroceries.begin(), kGroceries.end(), 0.0);
  int over = 0;
  for (double amount : kGroceries) over += amount > kBudget ? 1 : 0;
  char text[96];
  std::snprintf(text, sizeof text, "Year %.2f    Budget %.2f a month    Over budget in %d months", year,
                kBudget, over);
  return demo::at(9, 23) + demo::ink(15) + text + demo::at(23, 25) + demo::ink(8) +
         "Press any key to return to the menu";
}

void chart(demo::Terminal& terminal) {
  terminal.show(title() + axes());
  constexpr int kGrowthFrames = 40;
  for (int frame = 1; frame <= kGrowthFrames; ++frame) {
    std::string out;
    for (size_t month = 0; month < kGroceries.size(); ++month) {
      // Multiplied before dividing: frame / kGrowthFrames alone would be an integer division, 0
      // until the last frame.
      out += bar(month, kGroceries[month] * frame / kGrowthFrames);
    }
    terminal.show(out);
    // The chart always grows to its end, so that even a scripted key sees it whole.
    std::this_thread::sleep_for(40ms);
  }
  terminal.show(summary());
  // A key pressed during the growth is still waiting in the input and ends this at once.
  terminal.wait_for_key();
}

}  // namespace

int main() { return demo::run(chart); }

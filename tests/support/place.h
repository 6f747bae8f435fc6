#pragma once
// A cell of the screen as every test names it: column first, then row, both
// 1-based, so that a case table reads {column, row} like the screen does.
struct Place {
  int column;
  int row;
  friend bool operator==(const Place&, const Place&) = default;
};

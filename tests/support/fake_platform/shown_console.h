#pragma once
// The fake terminal's recorded screen read as a terminal's screen is read, so
// that ShowsScreen and ExpectScreen (screens/screen.h) check an expected
// screen of the end-to-end tiers against it, cell by cell and colour by
// colour.
#include <string>

#include "place.h"
#include "platform/engine/console_model.h"

class ShownConsole {
 public:
  // The model must outlive the view.
  explicit ShownConsole(const ConsoleModel& screen) : screen_(screen) {}

  char32_t Glyph(Place place) const;
  int Foreground(Place place) const { return ForegroundOf(screen_.At(place.column, place.row).attribute); }
  int Background(Place place) const { return BackgroundOf(screen_.At(place.column, place.row).attribute); }
  // The model's bright foregrounds are colours 8 to 15, never bold.
  bool Bold(Place) const { return false; }
  int CursorColumn() const { return screen_.ScreenCursorColumn(); }
  int CursorRow() const { return screen_.ScreenCursorRow(); }
  // The rows in UTF-8, for a failure's message.
  std::string ScreenText() const;

 private:
  const ConsoleModel& screen_;
};

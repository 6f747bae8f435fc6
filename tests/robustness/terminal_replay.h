#pragma once
// What a program's bytes do to a terminal beyond drawing: the bytes are
// replayed on a fresh libvterm of 80 x 25 that records every title, mode and
// palette change, every sequence it does not know, and every answer it would
// have typed back into the program's keyboard.
#include <string>
#include <string_view>
#include <vector>

struct TerminalEffects {
  // Each change of a terminal property (title, icon name, alternate screen,
  // reverse screen, mouse, cursor shape or blink, a hidden cursor) and each
  // sequence the terminal did not recognise, in order, described.
  std::vector<std::string> changes;
  std::string answers;  // bytes the terminal sent back
  bool paletteChanged = false;
  bool keyboardModesChanged = false;  // cursor keys, keypad or bracketed paste not as at start
  std::string keyboard;               // what Up, keypad 1 and a paste send at the end
  bool penReset = true;               // at the end: default colours, no attributes
  bool cursorVisible = true;          // at the end
};

TerminalEffects ReplayOnFreshTerminal(std::string_view output, bool utf8 = true);

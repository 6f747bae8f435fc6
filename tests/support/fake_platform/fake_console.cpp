// The console over the fake's model; keys from its script.
#include <charconv>

#include "fake_platform.h"
#include "platform/console.h"

void SetWindow(int left, int top, int right, int bottom) { Fake.screen.SetWindow(left, top, right, bottom); }

void ClearWindow() { Fake.screen.ClearWindow(); }

void MoveCursor(int column, int row) { Fake.screen.MoveCursor(column, row); }

int CursorRow() { return Fake.screen.CursorRow(); }

void SetTextColour(int colour) { Fake.screen.SetTextColour(colour); }

void SetBackColour(int colour) { Fake.screen.SetBackColour(colour); }

void WriteText(std::string_view text) { Fake.screen.WriteText(text); }

void WriteChar(std::uint8_t code) { Fake.screen.WriteChar(code); }

void WriteNumber(long value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  WriteText(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void EndLine() { WriteText("\r\n"); }

std::uint8_t ReadKeyChar() {
  ShowConsole();
  if (Fake.keys.empty()) throw KeysRanOut{};
  Fake.screensAtKeyReads.push_back(Fake.screen);
  const std::uint8_t code = Fake.keys.front();
  Fake.keys.pop_front();
  return code;
}

void ShowConsole() { Fake.shownScreen = Fake.screen; }

// The console over the fake's model; keys from its script.
#include "fake_platform.h"
#include "platform/console.h"
#include "platform/engine/number_text.h"

void SetWindow(int left, int top, int right, int bottom) { Fake.screen.SetWindow(left, top, right, bottom); }

void ClearWindow() { Fake.screen.ClearWindow(); }

void MoveCursor(int column, int row) { Fake.screen.MoveCursor(column, row); }

int CursorRow() { return Fake.screen.CursorRow(); }

void SetTextColour(int colour) { Fake.screen.SetTextColour(colour); }

void SetBackColour(int colour) { Fake.screen.SetBackColour(colour); }

void WriteText(std::string_view text) { Fake.screen.WriteText(text); }

void WriteName(std::string_view name) {
  for (const char code : name) Fake.screen.WriteGlyph(static_cast<std::uint8_t>(code));
}

void WriteChar(std::uint8_t code) { Fake.screen.WriteChar(code); }

void WriteNumber(long value) {
  char text[kNumberTextCapacity];
  // FormatNumber returns the end of what it wrote, so the distance from the buffer's start is the
  // length and no terminating zero is needed.
  WriteText(std::string_view(text, static_cast<std::size_t>(FormatNumber(text, value) - text)));
}

void EndLine() { WriteText("\r\n"); }

// The flush comes first, so shownScreen is up to date even when the script is empty. The snapshot
// follows the throw: with two keys scripted, a third read throws and leaves two entries in
// screensAtKeyReads.
std::uint8_t ReadKeyChar() {
  FlushConsole();
  if (Fake.keys.empty()) throw KeysRanOut{};
  Fake.screensAtKeyReads.push_back(Fake.screen);
  const std::uint8_t code = Fake.keys.front();
  Fake.keys.pop_front();
  return code;
}

void FlushConsole() { Fake.shownScreen = Fake.screen; }

#pragma once
// The text console: an 80 x 25 colour screen with a text window, and single
// keys read without echo. Writes land in the console model and reach the
// terminal before the system waits for a key, runs a child, prints or stops.
#include <cstdint>
#include <string_view>

// The window is the whole screen; light grey on black is selected until the
// system chooses its colours; no scan code is owed.
void StartConsole();

void SetWindow(int left, int top, int right, int bottom);
void ClearWindow();
void MoveCursor(int column, int row);
int CursorRow();
void SetTextColour(int colour);
void SetBackColour(int colour);
void WriteText(std::string_view text);
// A name from outside the system (a directory's): every code shows as its
// glyph, so that none can move the cursor or ring.
void WriteName(std::string_view name);
void WriteChar(std::uint8_t code);
void WriteNumber(long value);
void EndLine();

// Puts everything written so far on the terminal.
void FlushConsole();

// Waits for a key and returns its character code; a key without one gives 0,
// and the next call returns its scan code at once.
std::uint8_t ReadKeyChar();

// A key as the key questions take it: only a to z change.
constexpr char UpperCaseKey(std::uint8_t code) {
  return static_cast<char>(code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code);
}

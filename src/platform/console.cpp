/*
 * Writes, clears and key reads pass through one shared ConsoleScreen, and the writes and clears
 * look for a pending Ctrl-Break first; moving the cursor or setting colours or the window does
 * not. A key without a character takes two calls of ReadKeyChar, with file-level state carrying
 * its scan code between them. StartConsole drops such a leftover before it starts the terminal.
 */
#include "platform/console.h"

#include "platform/engine/number_text.h"
#include "platform/program_stop.h"
#include "platform/seam/console_screen.h"
#include "platform/seam/terminal.h"

namespace {

// The scan code of a key without a character whose 0 has been read.
std::uint8_t owedScanCode = 0;
// While this is false, owedScanCode is stale and must not be read.
bool scanCodeOwed = false;

// Ctrl-Break is acted on at the next write or key read.
void CheckBreak() {
  if (BreakRequested()) BreakStop();
}

}  // namespace

void StartConsole() {
  scanCodeOwed = false;
  StartTerminal();
}

void SetWindow(int left, int top, int right, int bottom) {
  ConsoleScreen.SetWindow(left, top, right, bottom);
}

void ClearWindow() {
  CheckBreak();
  ConsoleScreen.ClearWindow();
}

void MoveCursor(int column, int row) { ConsoleScreen.MoveCursor(column, row); }

int CursorRow() { return ConsoleScreen.CursorRow(); }

void SetTextColour(int colour) { ConsoleScreen.SetTextColour(colour); }

void SetBackColour(int colour) { ConsoleScreen.SetBackColour(colour); }

void WriteText(std::string_view text) {
  CheckBreak();
  ConsoleScreen.WriteText(text);
}

void WriteName(std::string_view name) {
  CheckBreak();
  for (const char code : name) ConsoleScreen.WriteGlyph(static_cast<std::uint8_t>(code));
}

void WriteChar(std::uint8_t code) {
  CheckBreak();
  ConsoleScreen.WriteChar(code);
}

void WriteNumber(long value) {
  char text[kNumberTextCapacity];
  // FormatNumber returns the end of its text, so the difference is the length: 2 for 42.
  WriteText(std::string_view(text, static_cast<std::size_t>(FormatNumber(text, value) - text)));
}

void EndLine() { WriteText("\r\n"); }

std::uint8_t ReadKeyChar() {
  if (scanCodeOwed) {
    // This path skips the keyboard read and its kBreak result, so it needs its own check.
    CheckBreak();
    scanCodeOwed = false;
    return owedScanCode;
  }
  const KeyRead read = ReadKeyShowingScreen(ConsoleScreen);
  switch (read.kind) {
    case KeyRead::Kind::kBreak: BreakStop();
    case KeyRead::Kind::kFault:
      // Every fault leaves PendingIoError set: this stops with its report.
      IoFailureStop();
      break;
    case KeyRead::Kind::kKey: break;
  }
  if (read.key.kind != PcKey::Kind::kScanCode) return read.key.code;
  // Scan code 59, for example, gives 0 now and 59 on the next call.
  owedScanCode = read.key.code;
  scanCodeOwed = true;
  return 0;
}

#include "platform/console.h"

#include "platform/program_stop.h"
#include "platform/terminal.h"

namespace {

constexpr int kBreakExitCode = 255;

ConsoleModel screen;
// The scan code of a key without a character whose 0 has been read.
std::uint8_t owedScanCode = 0;
bool scanCodeOwed = false;

[[noreturn]] void CtrlBreakStop() {
  screen.WriteText("^C");
  screen.WriteText("\r\n");
  StopProgram(kBreakExitCode);
}

// Ctrl-Break is acted on at the next write or key read.
void CheckBreak() {
  if (BreakRequested()) CtrlBreakStop();
}

}  // namespace

void StartConsole() { StartTerminal(); }

void SetWindow(int left, int top, int right, int bottom) { screen.SetWindow(left, top, right, bottom); }

void ClearWindow() {
  CheckBreak();
  screen.ClearWindow();
}

void MoveCursor(int column, int row) { screen.MoveCursor(column, row); }

int CursorRow() { return screen.CursorRow(); }

void SetTextColour(int colour) { screen.SetTextColour(colour); }

void SetBackColour(int colour) { screen.SetBackColour(colour); }

void WriteText(std::string_view text) {
  CheckBreak();
  screen.WriteText(text);
}

void WriteChar(std::uint8_t code) {
  CheckBreak();
  screen.WriteChar(code);
}

void WriteNumber(long value) {
  char digits[24];
  int count = 0;
  unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value) : value;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) digits[count++] = '-';
  char text[24];
  for (int i = 0; i < count; ++i) text[i] = digits[count - 1 - i];
  WriteText(std::string_view(text, static_cast<std::size_t>(count)));
}

void EndLine() { WriteText("\r\n"); }

std::uint8_t ReadKeyChar() {
  if (scanCodeOwed) {
    CheckBreak();
    scanCodeOwed = false;
    return owedScanCode;
  }
  const KeyRead read = NextKeyCode(screen);
  switch (read.kind) {
    case KeyRead::Kind::kBreak:
      CtrlBreakStop();
    case KeyRead::Kind::kFault:
      // Every fault leaves PendingIoError set: this stops with its report.
      IoFailureStop();
      break;
    case KeyRead::Kind::kKey:
      break;
  }
  if (read.key.kind != PcKey::Kind::kScanCode) return read.key.code;
  owedScanCode = read.key.code;
  scanCodeOwed = true;
  return 0;
}

void ShowConsole() { ShowOnTerminal(screen); }

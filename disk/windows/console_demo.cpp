// A demo program of the disk for the Windows console: its title in a double
// box on a background of its own, at the window's top-left corner whatever
// scrollback the buffer holds, until a key is pressed; then the window blank
// in the console's colours and the cursor at its top-left, as a program that
// clears the screen leaves them.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cwchar>

namespace {

constexpr SHORT kColumns = 80, kRows = 25;
constexpr WORD kBackground = BACKGROUND_BLUE;
constexpr WORD kFrameColours =
    kBackground | FOREGROUND_GREEN | FOREGROUND_BLUE | FOREGROUND_INTENSITY;  // light cyan
constexpr WORD kTitleColours =
    kBackground | FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE | FOREGROUND_INTENSITY;
constexpr WORD kHintColours = kBackground | FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;

CHAR_INFO screen[kRows][kColumns];

void Put(SHORT column, SHORT row, wchar_t glyph, WORD colours) {
  screen[row][column].Char.UnicodeChar = glyph;
  screen[row][column].Attributes = colours;
}

// The whole window blank in the colours, the cursor at its top-left.
void BlankWindow(HANDLE output, const SMALL_RECT& window, WORD colours) {
  DWORD done = 0;
  const auto width = static_cast<DWORD>(window.Right - window.Left + 1);
  for (SHORT row = window.Top; row <= window.Bottom; ++row) {
    FillConsoleOutputCharacterW(output, L' ', width, COORD{window.Left, row}, &done);
    FillConsoleOutputAttribute(output, colours, width, COORD{window.Left, row}, &done);
  }
  SetConsoleCursorPosition(output, COORD{window.Left, window.Top});
}

// The box and the title in the 80 x 25 at the window's top-left.
void Paint(HANDLE output, const SMALL_RECT& window, const wchar_t* title) {
  BlankWindow(output, window, kBackground);
  for (auto& row : screen)
    for (CHAR_INFO& cell : row) cell = {{L' '}, kBackground};
  constexpr SHORT left = 10, top = 8, right = 69, bottom = 14;
  for (SHORT column = left + 1; column < right; ++column) {
    Put(column, top, L'\u2550', kFrameColours);
    Put(column, bottom, L'\u2550', kFrameColours);
  }
  for (SHORT row = top + 1; row < bottom; ++row) {
    Put(left, row, L'\u2551', kFrameColours);
    Put(right, row, L'\u2551', kFrameColours);
  }
  Put(left, top, L'\u2554', kFrameColours);
  Put(right, top, L'\u2557', kFrameColours);
  Put(left, bottom, L'\u255A', kFrameColours);
  Put(right, bottom, L'\u255D', kFrameColours);
  const auto length = static_cast<SHORT>(std::wcslen(title));
  for (SHORT i = 0; i < length; ++i)
    Put(static_cast<SHORT>(40 - length / 2 + i), 11, title[i], kTitleColours);
  const wchar_t hint[] = L"any key ends";
  for (SHORT i = 0; hint[i] != L'\0'; ++i) Put(static_cast<SHORT>(34 + i), 13, hint[i], kHintColours);
  SMALL_RECT region{window.Left, window.Top, static_cast<SHORT>(window.Left + kColumns - 1),
                    static_cast<SHORT>(window.Top + kRows - 1)};
  WriteConsoleOutputW(output, &screen[0][0], COORD{kColumns, kRows}, COORD{0, 0}, &region);
}

// Only a key going down counts: the release of the key that started us does not.
void WaitForKey() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  for (;;) {
    INPUT_RECORD record;
    DWORD count = 0;
    if (!ReadConsoleInputW(input, &record, 1, &count)) return;
    if (count == 1 && record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return;
  }
}

}  // namespace

int main() {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO found{};
  if (!GetConsoleScreenBufferInfo(output, &found)) return 1;
  const SMALL_RECT& window = found.srWindow;
  Paint(output, window, DEMO_TITLE);
  WaitForKey();
  BlankWindow(output, window, found.wAttributes);
  return 0;
}

#include "platform/seam/terminal.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "platform/dos_codes.h"
#include "platform/engine/console_key_mapper.h"
#include "platform/engine/cp437.h"
#include "platform/program_stop.h"
#include "platform/windows/console_output.h"
#include "platform/windows/terminal.h"
#include "platform/windows/terminal_signals.h"
#include "platform/windows/windows_api.h"

static_assert(kRightAltPressed == RIGHT_ALT_PRESSED && kLeftAltPressed == LEFT_ALT_PRESSED &&
              kRightCtrlPressed == RIGHT_CTRL_PRESSED && kLeftCtrlPressed == LEFT_CTRL_PRESSED &&
              kShiftPressed == SHIFT_PRESSED);

namespace {

constexpr wchar_t kEnlargeRequest[] = L"The Kiro*Vex menu needs a console of 80 x 25. Please enlarge it.";
constexpr char kCloseRequest[] = "Press any key to close this window . . .";

HANDLE input = INVALID_HANDLE_VALUE;
HANDLE output = INVALID_HANDLE_VALUE;
bool inputIsConsole = false;  // otherwise a pipe or file: each byte a key code
HANDLE breakEvent = nullptr;  // wakes the key wait on Ctrl-Break
volatile LONG breakNoted = 0;
volatile LONG consoleClosing = 0;

// The console as it was found, given back at every stop and to a child.
DWORD userInputMode = 0;
DWORD userOutputMode = 0;
CONSOLE_SCREEN_BUFFER_INFO userBuffer{};
CONSOLE_CURSOR_INFO userCursor{};
bool haveUserConsole = false;

// The menu's modes: keys one by one, Ctrl-C to the control handler, resizes reported.
constexpr DWORD kMenuInputMode = ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT;

// What the console shows, as far as the system knows.
Cell shown[kScreenRows][kScreenColumns];
bool shownValid = false;
COORD origin{0, 0};  // the screen's top-left cell in the buffer
bool screenFits = true;
bool requestShown = false;

PcKey repeatedKey{};
unsigned repeatsLeft = 0;

// A standard handle closed at the start names nothing, and a handle the
// system opens later could take its value: NUL takes its place, as /dev/null
// does on Unix, for the system and for its children.
void OpenClosedStandardHandles() {
  for (const DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    const HANDLE handle = GetStdHandle(which);
    SetLastError(NO_ERROR);
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE &&
        (GetFileType(handle) != FILE_TYPE_UNKNOWN || GetLastError() == NO_ERROR))
      continue;
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const HANDLE nul = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   &inherited, OPEN_EXISTING, 0, nullptr);
    if (nul != INVALID_HANDLE_VALUE) SetStdHandle(which, nul);
  }
}

// Blanks the rows of the buffer from first to last, columns left to right.
bool FillRows(SHORT first, SHORT last, SHORT left, SHORT right, WORD attribute) {
  const auto width = static_cast<DWORD>(right - left + 1);
  for (SHORT row = first; row <= last; ++row) {
    DWORD done = 0;
    const COORD start{left, row};
    if (!FillConsoleOutputCharacterW(output, L' ', width, start, &done) ||
        !FillConsoleOutputAttribute(output, attribute, width, start, &done))
      return false;
  }
  return true;
}

// A console smaller than 80 x 25 is enlarged if the console allows it; the
// screen stands at the window's top-left corner, and the rest of the window
// is the menu's blank, so that nothing of earlier output shows beside or
// below it.
void MeasureConsole() {
  shownValid = false;
  requestShown = false;
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(output, &info)) return;
  if (info.dwSize.X < kScreenColumns || info.dwSize.Y < kScreenRows) {
    const COORD size{std::max<SHORT>(info.dwSize.X, kScreenColumns),
                     std::max<SHORT>(info.dwSize.Y, kScreenRows)};
    SetConsoleScreenBufferSize(output, size);
  }
  const SMALL_RECT& window = info.srWindow;
  if (window.Right - window.Left + 1 < kScreenColumns || window.Bottom - window.Top + 1 < kScreenRows) {
    const SMALL_RECT wanted{window.Left, window.Top, static_cast<SHORT>(window.Left + kScreenColumns - 1),
                            static_cast<SHORT>(window.Top + kScreenRows - 1)};
    SetConsoleWindowInfo(output, TRUE, &wanted);
  }
  if (!GetConsoleScreenBufferInfo(output, &info)) return;
  origin = {info.srWindow.Left, info.srWindow.Top};
  screenFits = info.srWindow.Right - info.srWindow.Left + 1 >= kScreenColumns &&
               info.srWindow.Bottom - info.srWindow.Top + 1 >= kScreenRows &&
               info.dwSize.X - origin.X >= kScreenColumns && info.dwSize.Y - origin.Y >= kScreenRows;
  if (screenFits && !FillRows(info.srWindow.Top, info.srWindow.Bottom, info.srWindow.Left,
                              info.srWindow.Right, Cell{}.attribute))
    PendingIoError = kWriteFault;
}

// On the window alone: the user's scrollback stays.
void ShowEnlargeRequest() {
  requestShown = true;
  CONSOLE_SCREEN_BUFFER_INFO info;
  DWORD done = 0;
  if (!GetConsoleScreenBufferInfo(output, &info) ||
      !FillRows(info.srWindow.Top, info.srWindow.Bottom, info.srWindow.Left, info.srWindow.Right,
                userBuffer.wAttributes) ||
      !SetConsoleCursorPosition(output, COORD{info.srWindow.Left, info.srWindow.Top}) ||
      !WriteConsoleW(output, kEnlargeRequest, sizeof kEnlargeRequest / sizeof kEnlargeRequest[0] - 1, &done,
                     nullptr))
    PendingIoError = kWriteFault;
}

// The rectangle of cells that differ from what the console shows, painted in one call.
bool PaintChanges(const ConsoleModel& model) {
  int top = kScreenRows, bottom = -1, left = kScreenColumns, right = -1;
  for (int row = 0; row < kScreenRows; ++row)
    for (int column = 0; column < kScreenColumns; ++column) {
      if (shownValid && shown[row][column] == model.At(column + 1, row + 1)) continue;
      top = std::min(top, row);
      bottom = std::max(bottom, row);
      left = std::min(left, column);
      right = std::max(right, column);
    }
  if (bottom < 0) return true;
  static CHAR_INFO cells[kScreenRows][kScreenColumns];
  for (int row = top; row <= bottom; ++row)
    for (int column = left; column <= right; ++column) {
      const Cell& cell = model.At(column + 1, row + 1);
      // The console's attribute has the PC's layout.
      cells[row][column].Char.UnicodeChar = static_cast<WCHAR>(kCp437Unicode[cell.code]);
      cells[row][column].Attributes = cell.attribute;
      shown[row][column] = cell;
    }
  SMALL_RECT region{static_cast<SHORT>(origin.X + left), static_cast<SHORT>(origin.Y + top),
                    static_cast<SHORT>(origin.X + right), static_cast<SHORT>(origin.Y + bottom)};
  const bool painted =
      WriteConsoleOutputW(output, &cells[0][0], COORD{kScreenColumns, kScreenRows},
                          COORD{static_cast<SHORT>(left), static_cast<SHORT>(top)}, &region) != 0;
  shownValid = painted;
  return painted;
}

// The buffer and the window as they were found. The window goes back first,
// within the buffer of now (never smaller than the one found, unless the user
// has made it so), so that the buffer can shrink under it.
void PutBackBufferAndWindow() {
  CONSOLE_SCREEN_BUFFER_INFO now;
  if (!GetConsoleScreenBufferInfo(output, &now)) return;
  const SMALL_RECT& window = userBuffer.srWindow;
  const bool sameSize = now.dwSize.X == userBuffer.dwSize.X && now.dwSize.Y == userBuffer.dwSize.Y;
  const bool sameWindow = now.srWindow.Left == window.Left && now.srWindow.Top == window.Top &&
                          now.srWindow.Right == window.Right && now.srWindow.Bottom == window.Bottom;
  if (sameSize && sameWindow) return;
  SetConsoleWindowInfo(output, TRUE, &window);
  if (!sameSize) {
    SetConsoleScreenBufferSize(output, userBuffer.dwSize);
    SetConsoleWindowInfo(output, TRUE, &window);
  }
}

void GiveConsoleBack() {
  if (inputIsConsole) SetConsoleMode(input, userInputMode);
  if (!haveUserConsole) return;
  SetConsoleMode(output, userOutputMode);
  SetConsoleCursorInfo(output, &userCursor);
  SetConsoleTextAttribute(output, userBuffer.wAttributes);
  PutBackBufferAndWindow();
}

void TakeConsole() {
  if (inputIsConsole) SetConsoleMode(input, kMenuInputMode);
  if (!haveUserConsole) return;
  // A child may have left other modes, colours or a hidden cursor behind.
  SetConsoleMode(output, userOutputMode);
  const CONSOLE_CURSOR_INFO visible{userCursor.dwSize, TRUE};
  SetConsoleCursorInfo(output, &visible);
  MeasureConsole();
}

ConsoleKeyEvent KeyEventOf(const KEY_EVENT_RECORD& event) {
  return {event.bKeyDown != 0, event.wVirtualKeyCode, static_cast<char16_t>(event.uChar.UnicodeChar),
          event.dwControlKeyState, event.wVirtualScanCode};
}

// One input record, so that keys typed ahead of a child stay for the child.
// False when the keyboard is gone; key is kNone for anything but a key.
bool ReadConsoleKey(ConsoleModel& model, PcKey& key) {
  key = {};
  INPUT_RECORD record;
  DWORD count = 0;
  if (!ReadConsoleInputW(input, &record, 1, &count)) return false;
  if (count == 0) return true;
  if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
    MeasureConsole();
    ShowOnTerminal(model);
    return true;
  }
  if (record.EventType != KEY_EVENT) return true;
  const KEY_EVENT_RECORD& event = record.Event.KeyEvent;
  key = MapKeyEvent(KeyEventOf(event));
  if (key.kind != PcKey::Kind::kNone && event.wRepeatCount > 1) {
    repeatedKey = key;
    repeatsLeft = event.wRepeatCount - 1u;
  }
  return true;
}

bool ReadPipedKey(PcKey& key) {
  unsigned char byte = 0;
  DWORD got = 0;
  if (!ReadFile(input, &byte, 1, &got, nullptr) || got == 0) return false;
  key = CharacterKey(byte);
  return true;
}

// After the system's last text: the rest of the window below it (and the
// rows the screen took) in the console's own colours, for what comes next.
void EraseBelowTheCursor() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(output, &info)) return;
  const SHORT lastRow = std::min<SHORT>(static_cast<SHORT>(info.dwSize.Y - 1),
                                        std::max<SHORT>(info.srWindow.Bottom, origin.Y + kScreenRows - 1));
  const COORD cursor = info.dwCursorPosition;
  if (cursor.Y > lastRow) return;
  const DWORD cells = static_cast<DWORD>(lastRow - cursor.Y) * static_cast<DWORD>(info.dwSize.X) +
                      static_cast<DWORD>(info.dwSize.X - cursor.X);
  DWORD done = 0;
  FillConsoleOutputCharacterW(output, L' ', cells, cursor, &done);
  FillConsoleOutputAttribute(output, userBuffer.wAttributes, cells, cursor, &done);
}

// The window closes when its last process ends: started from Explorer or a
// shortcut, the menu is alone on its console.
bool WindowClosesWithTheSystem() {
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1;
}

// Keys typed before the request do not answer it; Ctrl-C or Ctrl-Break does.
// The keyboard is the console's even when standard input is not.
void WaitForAnyKey() {
  const HANDLE keyboard = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (keyboard == INVALID_HANDLE_VALUE) return;
  DWORD found = 0;
  const bool modeFound = GetConsoleMode(keyboard, &found) != 0;
  SetConsoleMode(keyboard, kMenuInputMode);
  FlushConsoleInputBuffer(keyboard);
  if (breakEvent != nullptr) ResetEvent(breakEvent);
  for (;;) {
    const HANDLE waits[2] = {keyboard, breakEvent};
    if (WaitForMultipleObjects(breakEvent != nullptr ? 2 : 1, waits, FALSE, INFINITE) != WAIT_OBJECT_0) break;
    INPUT_RECORD record;
    DWORD count = 0;
    if (!ReadConsoleInputW(keyboard, &record, 1, &count)) break;
    if (count == 1 && record.EventType == KEY_EVENT && IsPressOfAKey(KeyEventOf(record.Event.KeyEvent)))
      break;
  }
  if (modeFound) SetConsoleMode(keyboard, found);
  CloseHandle(keyboard);
}

// Every stop ends through exit, after its last text.
void EndTheStop() {
  if (consoleClosing) return;
  if (haveUserConsole) EraseBelowTheCursor();
  if (!WindowClosesWithTheSystem()) return;
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (GetConsoleScreenBufferInfo(output, &info) && info.dwCursorPosition.X != 0)
    WriteOnRestoredTerminal(RestoredLineEnd());
  WriteOnRestoredTerminal(kCloseRequest);
  WaitForAnyKey();
  WriteOnRestoredTerminal(RestoredLineEnd());
}

}  // namespace

HANDLE PaintedConsole() { return output; }

void StartTerminal() {
  OpenClosedStandardHandles();
  input = GetStdHandle(STD_INPUT_HANDLE);
  output = OpenConsoleOutput();
  breakEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  inputIsConsole = GetConsoleMode(input, &userInputMode) != 0;
  haveUserConsole = GetConsoleMode(output, &userOutputMode) &&
                    GetConsoleScreenBufferInfo(output, &userBuffer) &&
                    GetConsoleCursorInfo(output, &userCursor);
  std::atexit(EndTheStop);
  TakeConsole();
}

void ShowOnTerminal(ConsoleModel& model) {
  if (!screenFits) {
    if (!requestShown) ShowEnlargeRequest();
    return;
  }
  for (unsigned beeps = model.TakeBeeps(); beeps > 0; --beeps) MessageBeep(MB_OK);
  const COORD cursor{static_cast<SHORT>(origin.X + model.ScreenCursorColumn() - 1),
                     static_cast<SHORT>(origin.Y + model.ScreenCursorRow() - 1)};
  if (!PaintChanges(model) || !SetConsoleCursorPosition(output, cursor)) PendingIoError = kWriteFault;
}

KeyRead ReadKeyShowingScreen(ConsoleModel& model) {
  for (;;) {
    if (breakNoted) return {KeyRead::Kind::kBreak};
    PcKey key = repeatedKey;
    if (repeatsLeft > 0) {
      --repeatsLeft;
    } else {
      ShowOnTerminal(model);
      if (PendingIoError != 0) return {KeyRead::Kind::kFault};
      if (inputIsConsole) {
        const HANDLE waits[2] = {input, breakEvent};
        const DWORD ready = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
        if (ready == WAIT_OBJECT_0 + 1) continue;
        if (ready != WAIT_OBJECT_0) {
          PendingIoError = kReadFault;
          return {KeyRead::Kind::kFault};
        }
      }
      if (!(inputIsConsole ? ReadConsoleKey(model, key) : ReadPipedKey(key))) {
        PendingIoError = kReadFault;
        return {KeyRead::Kind::kFault};
      }
    }
    // Too small a screen acts on no key but Ctrl-Break.
    if (IsCtrlBreak(key)) {
      breakNoted = 1;
      return {KeyRead::Kind::kBreak};
    }
    if (screenFits && key.kind != PcKey::Kind::kNone) return {KeyRead::Kind::kKey, key};
  }
}

bool BreakRequested() { return breakNoted != 0; }

// A key repeated by holding it down is not typed again after the child.
void HandOverTerminal() {
  repeatsLeft = 0;
  GiveConsoleBack();
}

void TakeBackTerminal() { TakeConsole(); }

void RestoreTerminal() { GiveConsoleBack(); }

// The console takes the last screen as it is; then it is given back.
void RestoreTerminalShowing(ConsoleModel& model) {
  ShowOnTerminal(model);
  RestoreTerminal();
}

// Windows ends a line of text with CR LF.
std::string_view RestoredLineEnd() { return "\r\n"; }

void WriteOnRestoredTerminal(std::string_view text) {
  DWORD written = 0;
  WriteFile(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

void NoteBreakSignal() {
  breakNoted = 1;
  if (breakEvent != nullptr) SetEvent(breakEvent);
}

void NoteConsoleClosing() { consoleClosing = 1; }

#include "platform/terminal.h"

#include <algorithm>
#include <cstddef>

#include "platform/engine/cp437.h"
#include "platform/dos_codes.h"
#include "platform/program_stop.h"
#include "platform/windows/terminal_signals.h"
#include "platform/engine/console_key_mapper.h"
#include "platform/windows/windows_api.h"

static_assert(kRightAltPressed == RIGHT_ALT_PRESSED && kLeftAltPressed == LEFT_ALT_PRESSED &&
              kRightCtrlPressed == RIGHT_CTRL_PRESSED && kLeftCtrlPressed == LEFT_CTRL_PRESSED &&
              kShiftPressed == SHIFT_PRESSED);

namespace {

constexpr wchar_t kEnlargeRequest[] = L"The Kiro*Vex menu needs a console of 80 x 25. Please enlarge it.";

HANDLE input = INVALID_HANDLE_VALUE;
HANDLE output = INVALID_HANDLE_VALUE;
bool inputIsConsole = false;  // otherwise a pipe or file: each byte a key code
HANDLE breakEvent = nullptr;  // wakes the key wait on Ctrl-Break
volatile LONG breakNoted = 0;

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

// A console smaller than 80 x 25 is enlarged if the console allows it; the
// screen stands at the window's top-left corner.
void MeasureConsole() {
  shownValid = false;
  requestShown = false;
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(output, &info)) return;
  if (info.dwSize.X < kScreenColumns || info.dwSize.Y < kScreenRows) {
    const COORD size{std::max<SHORT>(info.dwSize.X, kScreenColumns), std::max<SHORT>(info.dwSize.Y, kScreenRows)};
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
}

void ShowEnlargeRequest() {
  requestShown = true;
  const DWORD cells = static_cast<DWORD>(userBuffer.dwSize.X) * static_cast<DWORD>(userBuffer.dwSize.Y);
  DWORD done = 0;
  const COORD start{0, 0};
  FillConsoleOutputCharacterW(output, L' ', cells, start, &done);
  FillConsoleOutputAttribute(output, userBuffer.wAttributes, cells, start, &done);
  SetConsoleCursorPosition(output, start);
  if (!WriteConsoleW(output, kEnlargeRequest, sizeof kEnlargeRequest / sizeof kEnlargeRequest[0] - 1, &done, nullptr))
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
  const bool painted = WriteConsoleOutputW(output, &cells[0][0], COORD{kScreenColumns, kScreenRows},
                                           COORD{static_cast<SHORT>(left), static_cast<SHORT>(top)}, &region) != 0;
  shownValid = painted;
  return painted;
}

void GiveConsoleBack() {
  if (!haveUserConsole) return;
  if (inputIsConsole) SetConsoleMode(input, userInputMode);
  SetConsoleMode(output, userOutputMode);
  SetConsoleCursorInfo(output, &userCursor);
  SetConsoleTextAttribute(output, userBuffer.wAttributes);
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
  key = MapKeyEvent({event.bKeyDown != 0, event.wVirtualKeyCode, static_cast<char16_t>(event.uChar.UnicodeChar),
                     event.dwControlKeyState});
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

}  // namespace

void StartTerminal() {
  input = GetStdHandle(STD_INPUT_HANDLE);
  output = GetStdHandle(STD_OUTPUT_HANDLE);
  breakEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  inputIsConsole = GetConsoleMode(input, &userInputMode) != 0;
  haveUserConsole = GetConsoleMode(output, &userOutputMode) && GetConsoleScreenBufferInfo(output, &userBuffer) &&
                    GetConsoleCursorInfo(output, &userCursor);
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

void HandOverTerminal() { GiveConsoleBack(); }

void TakeBackTerminal() { TakeConsole(); }

void RestoreTerminal() { GiveConsoleBack(); }

// Windows ends a line of text with CR LF.
std::string_view RestoredLineEnd() { return "\r\n"; }

void WriteOnRestoredTerminal(std::string_view text) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

void NoteBreakSignal() {
  breakNoted = 1;
  if (breakEvent != nullptr) SetEvent(breakEvent);
}

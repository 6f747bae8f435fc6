#pragma once
// Turns a Windows console key event into the codes a PC keyboard gives: a key
// with a character gives its code page 437 code, a key without one gives its
// scan code (read as 0 and then the code). Pure and in plain ints, so that it
// is tested on any system.
#include <cstdint>

#include "platform/engine/pc_keys.h"

// The control-key state bits of a key event.
constexpr std::uint32_t kRightAltPressed = 0x0001;
constexpr std::uint32_t kLeftAltPressed = 0x0002;
constexpr std::uint32_t kRightCtrlPressed = 0x0004;
constexpr std::uint32_t kLeftCtrlPressed = 0x0008;
constexpr std::uint32_t kShiftPressed = 0x0010;

// A key event as ReadConsoleInputW reports it.
struct ConsoleKeyEvent {
  bool down = true;
  std::uint16_t virtualKey = 0;
  char16_t character = 0;
  std::uint32_t controlKeyState = 0;
  std::uint16_t scanCode = 0;  // the key's place on the keyboard, whatever its layout
};

// kNone for a release, a modifier alone, a character outside code page 437,
// and Alt with a key that has no Alt code (as on a PC, where it gives nothing).
// Alt codes follow the key's place, as a PC's scan codes do; the release of
// Alt that ends an Alt+keypad entry brings the character entered.
PcKey MapKeyEvent(const ConsoleKeyEvent& event);

// A key pressed, not a modifier or lock key alone: what "press any key" waits for.
bool IsPressOfAKey(const ConsoleKeyEvent& event);

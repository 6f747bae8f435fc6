#include "platform/engine/console_key_mapper.h"

#include <optional>
#include <string_view>

#include "platform/engine/cp437.h"

namespace {

// Virtual-key codes.
constexpr std::uint16_t kVkTab = 0x09;
constexpr std::uint16_t kVkShift = 0x10;
constexpr std::uint16_t kVkControl = 0x11;
constexpr std::uint16_t kVkMenu = 0x12;  // Alt
constexpr std::uint16_t kVkPause = 0x13;
constexpr std::uint16_t kVkCapital = 0x14;
constexpr std::uint16_t kVkPageUp = 0x21;
constexpr std::uint16_t kVkPageDown = 0x22;
constexpr std::uint16_t kVkEnd = 0x23;
constexpr std::uint16_t kVkHome = 0x24;
constexpr std::uint16_t kVkLeft = 0x25;
constexpr std::uint16_t kVkUp = 0x26;
constexpr std::uint16_t kVkRight = 0x27;
constexpr std::uint16_t kVkDown = 0x28;
constexpr std::uint16_t kVkInsert = 0x2D;
constexpr std::uint16_t kVkDelete = 0x2E;
constexpr std::uint16_t kVkLeftWindows = 0x5B;
constexpr std::uint16_t kVkApplications = 0x5D;
constexpr std::uint16_t kVkF1 = 0x70;
constexpr std::uint16_t kVkF12 = 0x7B;
constexpr std::uint16_t kVkNumLock = 0x90;
constexpr std::uint16_t kVkScroll = 0x91;
constexpr std::uint16_t kVkLeftShift = 0xA0;
constexpr std::uint16_t kVkRightMenu = 0xA5;
constexpr std::uint16_t kVkOemPlus = 0xBB;   // = on the main keys
constexpr std::uint16_t kVkOemMinus = 0xBD;  // - on the main keys

// The keys without a character; with NumLock off the keypad sends the same.
std::optional<ScanCodes> NamedKey(std::uint16_t virtualKey) {
  switch (virtualKey) {
    case kVkHome: return kHomeKey;
    case kVkUp: return kUpKey;
    case kVkPageUp: return kPageUpKey;
    case kVkLeft: return kLeftKey;
    case kVkRight: return kRightKey;
    case kVkEnd: return kEndKey;
    case kVkDown: return kDownKey;
    case kVkPageDown: return kPageDownKey;
    case kVkInsert: return kInsertKey;
    case kVkDelete: return kDeleteKey;
    default: break;
  }
  if (virtualKey >= kVkF1 && virtualKey <= kVkF12) return FunctionKey(virtualKey - kVkF1 + 1);
  return std::nullopt;
}

// The key of a US keyboard in a place of the main keys, by the scan code of
// the place: the Alt codes are those keys' codes on any layout.
char MainKeyAt(std::uint16_t scanCode) {
  struct Row {
    std::string_view keys;
    std::uint16_t firstScanCode;
  };
  constexpr Row kRows[] = {{"1234567890-=", 0x02},
                           {"qwertyuiop", 0x10},
                           {"asdfghjkl", 0x1E},
                           {"zxcvbnm", 0x2C}};
  for (const Row& row : kRows)
    if (scanCode >= row.firstScanCode && scanCode < row.firstScanCode + row.keys.size())
      return row.keys[scanCode - row.firstScanCode];
  return 0;
}

// An event made up without a scan code (injected input) has only its
// virtual key: Windows gives the letter and digit keys their ASCII capitals
// and digits.
char MainKeyOf(std::uint16_t virtualKey) {
  if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z'))
    return static_cast<char>(virtualKey);
  if (virtualKey == kVkOemMinus) return '-';
  if (virtualKey == kVkOemPlus) return '=';
  return 0;
}

unsigned ModifiersOf(std::uint32_t state) {
  unsigned modifiers = 0;
  if (state & kShiftPressed) modifiers |= kShiftModifier;
  if (state & (kLeftAltPressed | kRightAltPressed)) modifiers |= kAltModifier;
  if (state & (kLeftCtrlPressed | kRightCtrlPressed)) modifiers |= kCtrlModifier;
  return modifiers;
}

// ASCII is its own code, controls (Enter, Tab, Ctrl-A ...) included: the
// glyphs of codes below 32 stand for the codes only on the screen.
PcKey Character(char16_t character) {
  const int code = character < 0x80 ? character : Cp437FromUnicode(character);
  if (code < 0) return {};
  return CharacterKey(static_cast<std::uint8_t>(code));
}

}  // namespace

PcKey MapKeyEvent(const ConsoleKeyEvent& event) {
  if (!event.down)
    return event.virtualKey == kVkMenu && event.character != 0 ? Character(event.character) : PcKey{};
  const unsigned modifiers = ModifiersOf(event.controlKeyState);
  if (const auto key = NamedKey(event.virtualKey)) return ScanCodeKey(key->With(modifiers));
  if (event.virtualKey == kVkTab && modifiers == kShiftModifier) return ScanCodeKey(kShiftTabKey.shift);

  const bool alt = (modifiers & kAltModifier) != 0;
  const bool ctrl = (modifiers & kCtrlModifier) != 0;
  // AltGr reports itself as Ctrl with Alt and brings its character.
  if (alt && ctrl && event.character != 0) return Character(event.character);
  if (alt) {
    const char key = event.scanCode != 0 ? MainKeyAt(event.scanCode) : MainKeyOf(event.virtualKey);
    if (const std::uint8_t code = AltCode(key)) return ScanCodeKey(code);
    return {};
  }
  if (event.character != 0) return Character(event.character);
  if (ctrl && event.virtualKey == '2') return ScanCodeKey(kCtrlAtCode);
  return {};  // a modifier or lock key alone, or a key a PC gives nothing for
}

bool IsPressOfAKey(const ConsoleKeyEvent& event) {
  if (!event.down) return false;
  switch (event.virtualKey) {
    case kVkShift:
    case kVkControl:
    case kVkMenu:
    case kVkPause:
    case kVkCapital:
    case kVkNumLock:
    case kVkScroll: return false;
    default: break;
  }
  const bool windowsKey = event.virtualKey >= kVkLeftWindows && event.virtualKey <= kVkApplications;
  const bool sidedModifier = event.virtualKey >= kVkLeftShift && event.virtualKey <= kVkRightMenu;
  return !windowsKey && !sidedModifier;
}

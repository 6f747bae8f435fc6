#include "platform/engine/console_key_mapper.h"

#include <optional>

#include "platform/engine/cp437.h"

namespace {

// Virtual-key codes.
constexpr std::uint16_t kVkTab = 0x09;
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
constexpr std::uint16_t kVkF1 = 0x70;
constexpr std::uint16_t kVkF12 = 0x7B;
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

// The main-keyboard key of a virtual-key code, for the Alt codes: Windows
// gives the letter keys and digit keys their ASCII capitals and digits.
char MainKey(std::uint16_t virtualKey) {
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
  if (!event.down) return {};
  const unsigned modifiers = ModifiersOf(event.controlKeyState);
  if (const auto key = NamedKey(event.virtualKey)) return ScanCodeKey(key->With(modifiers));
  if (event.virtualKey == kVkTab && modifiers == kShiftModifier) return ScanCodeKey(kShiftTabKey.shift);

  const bool alt = (modifiers & kAltModifier) != 0;
  const bool ctrl = (modifiers & kCtrlModifier) != 0;
  // AltGr reports itself as Ctrl with Alt and brings its character.
  if (alt && ctrl && event.character != 0) return Character(event.character);
  if (alt) {
    if (const std::uint8_t code = AltCode(MainKey(event.virtualKey))) return ScanCodeKey(code);
    return {};
  }
  if (event.character != 0) return Character(event.character);
  if (ctrl && event.virtualKey == '2') return ScanCodeKey(kCtrlAtCode);
  return {};  // a modifier or lock key alone, or a key a PC gives nothing for
}

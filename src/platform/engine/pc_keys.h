#pragma once
// The keys a PC keyboard gives, and the scan codes of those without a
// character: one row a key, with each modifier. Pure, for every system's key
// reader.
#include <cstdint>
#include <string_view>

// A key as a PC keyboard gives it: a key with a character gives its code page
// 437 code, a key without one its scan code (read as 0 and then the code).
struct PcKey {
  enum class Kind : std::uint8_t { kNone, kCharacter, kScanCode };
  Kind kind = Kind::kNone;
  std::uint8_t code = 0;
  friend bool operator==(const PcKey&, const PcKey&) = default;
};

constexpr PcKey CharacterKey(std::uint8_t code) { return {PcKey::Kind::kCharacter, code}; }
constexpr PcKey ScanCodeKey(std::uint8_t code) { return {PcKey::Kind::kScanCode, code}; }

// Ctrl-C typed is Ctrl-Break; the scan code 3 of Ctrl-@ is not.
constexpr bool IsCtrlBreak(PcKey key) { return key == CharacterKey(3); }

// The modifiers held with a key, as bits.
constexpr unsigned kShiftModifier = 1;
constexpr unsigned kAltModifier = 2;
constexpr unsigned kCtrlModifier = 4;

// The scan codes of one key alone and with each modifier.
struct ScanCodes {
  std::uint8_t plain, shift, ctrl, alt;

  // A PC reports only one modifier with a key.
  constexpr std::uint8_t With(unsigned modifiers) const {
    if (modifiers & kAltModifier) return alt;
    if (modifiers & kCtrlModifier) return ctrl;
    if (modifiers & kShiftModifier) return shift;
    return plain;
  }
};

// Shift with a cursor key gives the same code as the key alone.
constexpr ScanCodes kHomeKey{71, 71, 119, 151};
constexpr ScanCodes kUpKey{72, 72, 141, 152};
constexpr ScanCodes kPageUpKey{73, 73, 132, 153};
constexpr ScanCodes kLeftKey{75, 75, 115, 155};
constexpr ScanCodes kRightKey{77, 77, 116, 157};
constexpr ScanCodes kEndKey{79, 79, 117, 159};
constexpr ScanCodes kDownKey{80, 80, 145, 160};
constexpr ScanCodes kPageDownKey{81, 81, 118, 161};
constexpr ScanCodes kInsertKey{82, 82, 146, 162};
constexpr ScanCodes kDeleteKey{83, 83, 147, 163};
// Shift+Tab, whatever else is held.
constexpr ScanCodes kShiftTabKey{15, 15, 15, 15};
// Ctrl-@: a key without a character.
constexpr std::uint8_t kCtrlAtCode = 3;

// F1 to F12.
constexpr ScanCodes FunctionKey(int number) {
  if (number == 11) return {133, 135, 137, 139};
  if (number == 12) return {134, 136, 138, 140};
  const auto offset = static_cast<std::uint8_t>(number - 1);
  return {static_cast<std::uint8_t>(59 + offset), static_cast<std::uint8_t>(84 + offset),
          static_cast<std::uint8_t>(94 + offset), static_cast<std::uint8_t>(104 + offset)};
}

// The Alt code of a letter (either case), a digit, - or =; 0 when a PC has none.
constexpr std::uint8_t AltCode(char key) {
  struct Row {
    std::string_view keys;
    std::uint8_t firstCode;
  };
  constexpr Row kRows[] = {{"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}, {"1234567890-=", 120}};
  const char lower = key >= 'A' && key <= 'Z' ? static_cast<char>(key - 'A' + 'a') : key;
  for (const Row& row : kRows) {
    const auto at = row.keys.find(lower);
    if (at != std::string_view::npos) return static_cast<std::uint8_t>(row.firstCode + at);
  }
  return 0;
}

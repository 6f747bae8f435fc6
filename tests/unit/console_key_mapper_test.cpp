/*
 * Feeds console key records, as Windows reports them, to MapKeyEvent and checks the PC key that
 * comes out. Two tables of named cases, one with plain records and one with an AZERTY keyboard's,
 * run through the same parameterized test, and a separate table checks which records IsPressOfAKey
 * accepts. The last tests need no expected codes: they build a record and the xterm bytes of the
 * same key press, send one through the mapper and the other through KeyDecoder, and require equal
 * lists of keys. A change to the codes of one side therefore shows up here unless the other side
 * changes with it.
 */
#include "platform/engine/console_key_mapper.h"
#include "case_name.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/key_decoder.h"

namespace {

using ::PrintTo;

// Virtual-key codes as Windows numbers them.
constexpr std::uint16_t kVkBack = 0x08, kVkTab = 0x09, kVkReturn = 0x0D, kVkShift = 0x10, kVkControl = 0x11,
                        kVkMenu = 0x12, kVkCapital = 0x14, kVkEscape = 0x1B, kVkPageUp = 0x21,
                        kVkPageDown = 0x22, kVkEnd = 0x23, kVkHome = 0x24, kVkLeft = 0x25, kVkUp = 0x26,
                        kVkRight = 0x27, kVkDown = 0x28, kVkInsert = 0x2D, kVkDelete = 0x2E,
                        kVkNumpad7 = 0x67, kVkF1 = 0x70, kVkOemPlus = 0xBB, kVkOemMinus = 0xBD,
                        kVkOem1 = 0xBA;
// State bits that accompany a key without being Shift, Ctrl or Alt. The tables expect the same
// code with and without kEnhanced: End gives 79 from the cursor block and from the keypad.
constexpr std::uint32_t kEnhanced = 0x0100, kNumLock = 0x0020;
constexpr std::uint32_t kAlt = kLeftAltPressed, kCtrl = kLeftCtrlPressed, kShift = kShiftPressed;
// Windows reports AltGr as right Alt together with left Ctrl. The pair has to be told apart from a
// real Alt: with it the Q key gives its character '@', while right Alt alone on N gives Alt code
// 49.
constexpr std::uint32_t kAltGr = kRightAltPressed | kLeftCtrlPressed;

// Builds the record of a key going down. The scan code is left to its default, so an Alt case made
// here has to be resolved from the virtual key; AzertyAlt fills the scan code in.
ConsoleKeyEvent Key(std::uint16_t virtualKey, char16_t character = 0, std::uint32_t state = 0) {
  return {true, virtualKey, character, state};
}

constexpr PcKey Char(std::uint8_t code) { return CharacterKey(code); }
constexpr PcKey Scan(std::uint8_t code) { return ScanCodeKey(code); }
// A value-initialized key, expected wherever an event gives no code. The test compares the code as
// well as the kind, so the mapper has to leave both at their defaults.
constexpr PcKey kNothing{};

// One event and the key it must give. The name also becomes part of the test's name through
// CaseName, so two names in a table may not differ in punctuation alone: "Alt+N" and "Alt-N" would
// both turn into Alt_N, and gtest refuses duplicates.
struct Case {
  const char* name;
  ConsoleKeyEvent event;
  PcKey expected;
};

// Function keys run in two blocks for each modifier. F1 to F10 are consecutive, so kVkF1 + 9 gives
// 59 + 9 = 68, but F11 jumps to 133. With Alt, F1 is 104 and F4 is 104 + 3 = 107. When several
// modifiers are down, Alt is looked at first, then Ctrl, then Shift.
const Case kCases[] = {
    // Characters: ASCII and controls as they are, the rest in code page 437.
    {"letter", Key('A', u'a'), Char('a')},
    {"capital with Shift", Key('A', u'A', kShift), Char('A')},
    {"Enter", Key(kVkReturn, u'\r'), Char(13)},
    {"Escape", Key(kVkEscape, 0x1B), Char(27)},
    {"Backspace", Key(kVkBack, u'\b'), Char(8)},
    {"Tab", Key(kVkTab, u'\t'), Char(9)},
    {"Ctrl+A", Key('A', 0x01, kCtrl), Char(1)},
    {"Ctrl+C", Key('C', 0x03, kCtrl), Char(3)},
    {"e acute", Key(0xDE, u'\u00E9'), Char(130)},
    {"light shade", Key(0, u'\u2591'), Char(176)},
    {"outside code page 437", Key(0, u'\u20AC'), kNothing},
    {"half of a surrogate pair", Key(0, u'\xD83D'), kNothing},
    {"keypad digit with NumLock", Key(kVkNumpad7, u'7', kNumLock), Char('7')},
    {"AltGr character", Key('Q', u'@', kAltGr), Char('@')},

    // Keys without a character.
    {"F1", Key(kVkF1), Scan(59)},
    {"F10", Key(kVkF1 + 9), Scan(68)},
    {"F11", Key(kVkF1 + 10), Scan(133)},
    {"F12", Key(kVkF1 + 11), Scan(134)},
    {"Shift+F1", Key(kVkF1, 0, kShift), Scan(84)},
    {"Shift+F12", Key(kVkF1 + 11, 0, kShift), Scan(136)},
    {"Ctrl+F8", Key(kVkF1 + 7, 0, kCtrl), Scan(101)},
    {"right Ctrl+F8", Key(kVkF1 + 7, 0, kRightCtrlPressed), Scan(101)},
    {"Alt+F4", Key(kVkF1 + 3, 0, kAlt), Scan(107)},
    {"Alt wins over Ctrl and Shift", Key(kVkF1, 0, kAlt | kCtrl | kShift), Scan(104)},
    {"Ctrl wins over Shift", Key(kVkF1 + 11, 0, kCtrl | kShift), Scan(138)},
    {"Home", Key(kVkHome, 0, kEnhanced), Scan(71)},
    {"End", Key(kVkEnd, 0, kEnhanced), Scan(79)},
    {"End on the keypad", Key(kVkEnd), Scan(79)},
    {"Insert", Key(kVkInsert, 0, kEnhanced), Scan(82)},
    {"Delete", Key(kVkDelete, 0, kEnhanced), Scan(83)},
    {"PgUp", Key(kVkPageUp, 0, kEnhanced), Scan(73)},
    {"PgDn", Key(kVkPageDown, 0, kEnhanced), Scan(81)},
    {"Up", Key(kVkUp, 0, kEnhanced), Scan(72)},
    {"Shift+Left as Left", Key(kVkLeft, 0, kEnhanced | kShift), Scan(75)},
    {"Ctrl+Right", Key(kVkRight, 0, kEnhanced | kCtrl), Scan(116)},
    {"Ctrl+PgUp", Key(kVkPageUp, 0, kEnhanced | kCtrl), Scan(132)},
    {"Ctrl+Down", Key(kVkDown, 0, kEnhanced | kCtrl), Scan(145)},
    {"Alt+Delete", Key(kVkDelete, 0, kEnhanced | kAlt), Scan(163)},
    {"Shift+Tab", Key(kVkTab, u'\t', kShift), Scan(15)},
    {"Ctrl+2 as Ctrl-@", Key('2', 0, kCtrl), Scan(3)},

    // Alt codes, by the key whatever its character.
    {"Alt+N", Key('N', u'n', kAlt), Scan(49)},
    {"right Alt+N", Key('N', u'n', kRightAltPressed), Scan(49)},
    {"Alt+Shift+N", Key('N', u'N', kAlt | kShift), Scan(49)},
    {"Alt+Q", Key('Q', u'q', kAlt), Scan(16)},
    {"Alt+M", Key('M', u'm', kAlt), Scan(50)},
    {"Alt+1", Key('1', u'1', kAlt), Scan(120)},
    {"Alt+0", Key('0', u'0', kAlt), Scan(129)},
    {"Alt+minus", Key(kVkOemMinus, u'-', kAlt), Scan(130)},
    {"Alt+equals", Key(kVkOemPlus, u'=', kAlt), Scan(131)},
    {"Alt with a key without an Alt code", Key(kVkOem1, u';', kAlt), kNothing},
    {"Alt+Enter", Key(kVkReturn, u'\r', kAlt), kNothing},

    // Alt+keypad: the digits give nothing, the release of Alt the character.
    {"Alt with a keypad digit", Key(kVkNumpad7, 0, kAlt | kNumLock), kNothing},
    {"Alt released after Alt+keypad 130", {false, kVkMenu, u'\u00E9', kNumLock}, Char(130)},
    {"Alt released after Alt+keypad 65", {false, kVkMenu, u'A', 0}, Char('A')},
    {"Alt released after a non-CP437 character", {false, kVkMenu, u'\u20AC', 0}, kNothing},
    {"Alt released alone", {false, kVkMenu, 0, 0}, kNothing},

    // Nothing.
    {"release", {false, 'A', u'a', 0}, kNothing},
    {"release of F1", {false, kVkF1, 0, 0}, kNothing},
    {"Shift alone", Key(kVkShift, 0, kShift), kNothing},
    {"Ctrl alone", Key(kVkControl, 0, kCtrl), kNothing},
    {"Alt alone", Key(kVkMenu, 0, kAlt), kNothing},
    {"CapsLock", Key(kVkCapital), kNothing},
};

// A French (AZERTY) keyboard's records, as Windows reports them: Alt codes
// come from the key's place (its scan code), as on a PC, not from its letter.
constexpr std::uint16_t kVkOemComma = 0xBC, kVkOem4 = 0xDB;

// Builds a press with left Alt held and the scan code given, so that the key's place and its
// virtual key can disagree.
ConsoleKeyEvent AzertyAlt(std::uint16_t virtualKey, std::uint16_t scanCode, char16_t character) {
  return {true, virtualKey, character, kAlt, scanCode};
}

// For the letter places the Alt code equals the scan code: virtual key 'A' at 0x10 gives 16, not
// the 30 of the A place on a US keyboard. The digit row is offset by 118 instead, so 0x02 gives
// 120 and 0x0B gives 129. Place 0x27 has no Alt code, even though the letter M has one elsewhere.
// In the last row AltGr yields the character and the scan code is not consulted for an Alt code.
const Case kAzertyCases[] = {
    {"A in the place of Q", AzertyAlt('A', 0x10, u'a'), Scan(16)},
    {"Z in the place of W", AzertyAlt('Z', 0x11, u'z'), Scan(17)},
    {"Q in the place of A", AzertyAlt('Q', 0x1E, u'q'), Scan(30)},
    {"M in the place of semicolon", AzertyAlt('M', 0x27, u'm'), kNothing},
    {"W in the place of Z", AzertyAlt('W', 0x2C, u'w'), Scan(44)},
    {"N in its own place", AzertyAlt('N', 0x31, u'n'), Scan(49)},
    {"comma in the place of M", AzertyAlt(kVkOemComma, 0x32, u','), Scan(50)},
    {"ampersand in the place of 1", AzertyAlt('1', 0x02, u'&'), Scan(120)},
    {"a grave in the place of 0", AzertyAlt('0', 0x0B, u'\u00E0'), Scan(129)},
    {"parenthesis in the place of minus", AzertyAlt(kVkOem4, 0x0C, u')'), Scan(130)},
    {"equals in its own place", AzertyAlt(kVkOemPlus, 0x0D, u'='), Scan(131)},
    {"AltGr with the key of 0", {true, '0', u'@', kAltGr, 0x0B}, Char('@')},
};

// Turns a case's name into one gtest accepts, which allows letters, digits and underscores.
std::string CaseName(const testing::TestParamInfo<Case>& info) {
  std::string name = info.param.name;
  // The cast matters because std::isalnum is undefined for negative values, which a plain char can
  // hold.
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

class ConsoleKeys : public testing::TestWithParam<Case> {};

// Kind and code are compared separately and as int, so a failure prints two numbers and shows
// which half is wrong.
TEST_P(ConsoleKeys, GivePcCodes) {
  const PcKey got = MapKeyEvent(GetParam().event);
  EXPECT_EQ(static_cast<int>(got.kind), static_cast<int>(GetParam().expected.kind));
  EXPECT_EQ(static_cast<int>(got.code), static_cast<int>(GetParam().expected.code));
}

// The two instantiations share a fixture and need different prefixes; one of them can be empty.
INSTANTIATE_TEST_SUITE_P(, ConsoleKeys, testing::ValuesIn(kCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Azerty, ConsoleKeys, testing::ValuesIn(kAzertyCases), CaseName);

// What a "press any key" wait takes.
TEST(ConsoleKeyMapper, AnyKeyIsAKeyGoingDownButNoModifierOrLock) {
  // The modifier and lock rows are key presses too, so the down flag alone cannot decide; the
  // virtual key has to be checked as well.
  const struct {
    ConsoleKeyEvent event;
    bool closes;
  } cases[] = {
      {Key('A', u'a'), true},
      {Key(kVkReturn, u'\r'), true},
      {Key(kVkF1), true},
      {Key(kVkEscape, 0x1B), true},
      {{false, 'A', u'a', 0}, false},
      {Key(kVkShift, 0, kShift), false},
      {Key(kVkControl, 0, kCtrl), false},
      {Key(kVkMenu, 0, kAlt), false},
      {Key(kVkCapital), false},
      {Key(0x90), false} /* NumLock */,
      {Key(0xA1, 0, kShift), false} /* right Shift */,
      {Key(0x5B), false} /* Windows */,
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsPressOfAKey(c.event), c.closes) << "virtual key " << c.event.virtualKey;
}

// The same key with the same modifiers gives the same keys as the terminal
// decoder does for xterm's sequence of it.
std::vector<PcKey> Decoded(const std::string& bytes) {
  // Feeds the whole string before taking any key and never signals a timeout. The bytes must
  // therefore form finished sequences, or the pending part would be missing from the result.
  KeyDecoder decoder;
  for (const char byte : bytes) decoder.Feed(static_cast<std::uint8_t>(byte));
  std::vector<PcKey> keys;
  while (const auto key = decoder.Take()) keys.push_back(*key);
  return keys;
}

// Puts the mapper's single key in the decoder's form. No key becomes an empty list, which equals
// what Decoded returns for a sequence it drops.
std::vector<PcKey> Mapped(const ConsoleKeyEvent& event) {
  const PcKey key = MapKeyEvent(event);
  if (key.kind == PcKey::Kind::kNone) return {};
  return {key};
}

// How xterm spells a key. Keys with a letter as final byte carry the number 1, and those ending in
// '~' are told apart by the number: Home with Shift is ESC [ 1 ; 2 H, F5 with Shift is ESC [ 15 ;
// 2 ~.
struct XtermKey {
  std::uint16_t virtualKey;
  std::string number;  // ESC [ number ; modifier final
  char finalByte;
};

// The numbers have gaps, so they are listed rather than computed: F5 is 15 but F6 is 17, and F10
// is 21 but F11 is 23.
const XtermKey kXtermKeys[] = {
    {kVkF1, "1", 'P'},      {kVkF1 + 1, "1", 'Q'},   {kVkF1 + 2, "1", 'R'},   {kVkF1 + 3, "1", 'S'},
    {kVkF1 + 4, "15", '~'}, {kVkF1 + 5, "17", '~'},  {kVkF1 + 6, "18", '~'},  {kVkF1 + 7, "19", '~'},
    {kVkF1 + 8, "20", '~'}, {kVkF1 + 9, "21", '~'},  {kVkF1 + 10, "23", '~'}, {kVkF1 + 11, "24", '~'},
    {kVkHome, "1", 'H'},    {kVkEnd, "1", 'F'},      {kVkUp, "1", 'A'},       {kVkDown, "1", 'B'},
    {kVkRight, "1", 'C'},   {kVkLeft, "1", 'D'},     {kVkInsert, "2", '~'},   {kVkDelete, "3", '~'},
    {kVkPageUp, "5", '~'},  {kVkPageDown, "6", '~'},
};

TEST(ConsoleKeyMapper, AgreesWithTheTerminalDecoderOnEveryModifiedKey) {
  for (const XtermKey& key : kXtermKeys) {
    // The three bits run through the eight combinations of Shift, Alt and Ctrl. xterm sends the
    // sum plus one, so bits 5, Shift and Ctrl, becomes modifier 6, and bits 0 becomes an explicit
    // 1 for no modifier.
    for (unsigned bits = 0; bits < 8; ++bits) {
      std::uint32_t state = 0;
      if (bits & 1) state |= kShift;
      if (bits & 2) state |= kAlt;
      if (bits & 4) state |= kCtrl;
      const std::string sequence = "\x1b[" + key.number + ";" + std::to_string(bits + 1) + key.finalByte;
      EXPECT_EQ(Mapped(Key(key.virtualKey, 0, state)), Decoded(sequence))
          << "virtual key " << key.virtualKey << ", xterm modifier " << bits + 1;
    }
  }
}

TEST(ConsoleKeyMapper, AgreesWithTheTerminalDecoderOnAltWithEveryKey) {
  for (char key = ' '; key < 0x7F; ++key) {
    // Decoded gives no timeout, so after either of these the decoder would still be waiting for
    // more bytes.
    if (key == '[' || key == 'O') continue;  // they begin sequences
    const bool letter = std::isalpha(static_cast<unsigned char>(key)) != 0;
    const bool digit = key >= '0' && key <= '9';
    std::uint16_t virtualKey = 0;
    // The virtual key of a letter is its capital's ASCII code, so 'n' and 'N' both become 'N' and
    // must give the same Alt code.
    if (letter) virtualKey = static_cast<std::uint16_t>(std::toupper(static_cast<unsigned char>(key)));
    if (digit) virtualKey = static_cast<std::uint16_t>(key);
    if (key == '-') virtualKey = kVkOemMinus;
    if (key == '=') virtualKey = kVkOemPlus;
    // Zero means that no rule above matched, as for ';' or a space. Both sides then have to return
    // an empty list.
    if (virtualKey == 0) virtualKey = kVkOem1;  // some key without an Alt code
    EXPECT_EQ(Mapped(Key(virtualKey, static_cast<char16_t>(key), kAlt)), Decoded(std::string("\x1b") + key))
        << "Alt+" << key;
  }
}

}  // namespace

/*
 * Pairs each key press with the text and place of the screen it must lead to. The table is built
 * on the first call and kept, so the returned reference stays valid.
 */
#include "session/menu_keys.h"

const std::vector<KeyCase>& MenuEdgeKeys() {
  static const std::string registration = "REGISTRATION AND COPYRIGHT INFORMATION";
  static const std::string support = "Kiro*Vex Technical Support";
  static const std::string output = " Print Documentation to S)creen or P)rinter?  ";
  // PC scan codes explain the special keys: End is 0x4F, the code of O, F10 is 0x44 (D), Insert
  // 0x52 (R) and Shift+F1 0x54 (T).
  static const std::vector<KeyCase> keys = {
      {"LowerR", [](auto& s) { s.TypeChar('r'); }, Place{22, 5}, registration},
      {"LowerT", [](auto& s) { s.TypeChar('t'); }, Place{27, 5}, support},
      {"LowerO", [](auto& s) { s.TypeChar('o'); }, Place{18, 10}, output},
      {"LowerD", [](auto& s) { s.TypeChar('d'); }, Place{18, 10}, output},
      {"EndIsO", [](auto& s) { s.TypeKey(VTERM_KEY_END); }, Place{18, 10}, output},
      {"F10IsD", [](auto& s) { s.TypeKey(VTermFunctionKey(10)); }, Place{18, 10}, output},
      {"InsertIsR", [](auto& s) { s.TypeKey(VTERM_KEY_INS); }, Place{22, 5}, registration},
      {"ShiftF1IsT", [](auto& s) { s.TypeKey(VTermFunctionKey(1), VTERM_MOD_SHIFT); }, Place{27, 5}, support},
  };
  return keys;
}

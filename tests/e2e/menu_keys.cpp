/*
 * Feeds a parameterised menu test with keys that reach a screen indirectly: lower-case letters,
 * and special keys whose scan code equals a menu letter's code.
 */
#include "menu_keys.h"

// End has scan code 79, the code of O; likewise F10 is 68 (D), Insert 82 (R) and Shift+F1 84 (T).
const std::vector<KeyCase>& MenuEdgeKeys() {
  static const std::string registration = "REGISTRATION AND COPYRIGHT INFORMATION";
  static const std::string support = "Kiro*Vex Technical Support";
  static const std::string output = " Print Documentation to S)creen or P)rinter?  ";
  static const std::vector<KeyCase> keys = {
      {"LowerR", [](auto& s) { s.TypeChar('r'); }, 5, 22, registration},
      {"LowerT", [](auto& s) { s.TypeChar('t'); }, 5, 27, support},
      {"LowerO", [](auto& s) { s.TypeChar('o'); }, 10, 18, output},
      {"LowerD", [](auto& s) { s.TypeChar('d'); }, 10, 18, output},
      {"EndIsO", [](auto& s) { s.TypeKey(VTERM_KEY_END); }, 10, 18, output},
      {"F10IsD", [](auto& s) { s.TypeKey(FunctionKey(10)); }, 10, 18, output},
      {"InsertIsR", [](auto& s) { s.TypeKey(VTERM_KEY_INS); }, 5, 22, registration},
      {"ShiftF1IsT", [](auto& s) { s.TypeKey(FunctionKey(1), VTERM_MOD_SHIFT); }, 5, 27, support},
  };
  // Built on the first call and kept until the program ends, so the reference stays valid.
  return keys;
}

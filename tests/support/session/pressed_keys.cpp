/*
 * Turns the keys of a case into calls on the session, in the order of the table. Press does not
 * wait for the program's answer, so the caller has to wait for the screen it expects.
 */
#include "session/pressed_keys.h"

#include "session/expected_screen.h"

namespace {

void PressNamed(TerminalSession& session, NamedKey key) {
  // There is no default, so that a compiler's switch warning can point at a NamedKey without a
  // line here.
  switch (key) {
    case NamedKey::kEnter: return session.TypeKey(VTERM_KEY_ENTER);
    case NamedKey::kEscape: return session.TypeKey(VTERM_KEY_ESCAPE);
    case NamedKey::kUp: return session.TypeKey(VTERM_KEY_UP);
    case NamedKey::kDown: return session.TypeKey(VTERM_KEY_DOWN);
    case NamedKey::kHome: return session.TypeKey(VTERM_KEY_HOME);
    case NamedKey::kEnd: return session.TypeKey(VTERM_KEY_END);
    case NamedKey::kPageDown: return session.TypeKey(VTERM_KEY_PAGEDOWN);
    case NamedKey::kInsert: return session.TypeKey(VTERM_KEY_INS);
    case NamedKey::kDelete: return session.TypeKey(VTERM_KEY_DEL);
    case NamedKey::kF1: return session.TypeKey(VTermFunctionKey(1));
    case NamedKey::kF2: return session.TypeKey(VTermFunctionKey(2));
    case NamedKey::kF10: return session.TypeKey(VTermFunctionKey(10));
    case NamedKey::kShiftF1: return session.TypeKey(VTermFunctionKey(1), VTERM_MOD_SHIFT);
    case NamedKey::kAltF7: return session.TypeKey(VTermFunctionKey(7), VTERM_MOD_ALT);
    case NamedKey::kCtrlC: return session.TypeChar('c', VTERM_MOD_CTRL);
  }
}

}  // namespace

void Press(TerminalSession& session, const CaseKeys& keys) {
  for (const CaseKey& key : keys) {
    // Codes above 127 differ from Unicode: 0x82 in code page 437 is U+00E9, and that glyph is
    // typed.
    if (key.named)
      PressNamed(session, key.key);
    else
      session.TypeChar(GlyphOfCode(key.character));
  }
}

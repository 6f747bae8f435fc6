/*
 * Builds key sequences that can be joined with + and translates them into the bytes a PC program
 * reads, one for a character and two for a key without one.
 */
#include "cases/keys.h"

namespace {

// The codes of a named key: a character, or 0 and its scan code.
std::string PcCodesOf(NamedKey key) {
  // Built from a list of characters, because a string literal starting with a zero byte would give
  // an empty string.
  const auto scan = [](int code) { return std::string{'\0', static_cast<char>(code)}; };
  switch (key) {
    case NamedKey::kEnter: return "\r";
    case NamedKey::kEscape: return "\x1b";
    case NamedKey::kUp: return scan(72);
    case NamedKey::kDown: return scan(80);
    case NamedKey::kHome: return scan(71);
    case NamedKey::kEnd: return scan(79);
    case NamedKey::kPageDown: return scan(81);
    case NamedKey::kInsert: return scan(82);
    case NamedKey::kDelete: return scan(83);
    case NamedKey::kF1: return scan(59);
    case NamedKey::kF2: return scan(60);
    case NamedKey::kF10: return scan(68);
    case NamedKey::kShiftF1: return scan(84);
    case NamedKey::kAltF7: return scan(110);
    case NamedKey::kCtrlC: return "\x03";
  }
  return {};
}

}  // namespace

CaseKeys Typed(std::string_view characters) {
  CaseKeys keys;
  // The cast keeps codes from 128 on positive where char is signed: "\x80" is stored as 128.
  for (const char c : characters) keys.push_back({false, static_cast<std::uint8_t>(c)});
  return keys;
}

CaseKeys Named(NamedKey key) { return {CaseKey{true, 0, key}}; }

CaseKeys operator+(CaseKeys keys, const CaseKeys& more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

// The result may contain zero bytes, so its size counts: P followed by Down gives three bytes,
// 'P', 0 and 80.
std::string PcCodes(const CaseKeys& keys) {
  std::string codes;
  for (const CaseKey& key : keys)
    codes += key.named ? PcCodesOf(key.key) : std::string(1, static_cast<char>(key.character));
  return codes;
}

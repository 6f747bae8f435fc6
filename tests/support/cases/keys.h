#pragma once
// Keys as the tables of cases type them: characters by their code page 437
// code from 32 on, and the PC keys without one (and Ctrl-C) by name. Each
// tier presses them its own way: in-process as the codes the console gives,
// end to end as the keys of a terminal's keyboard.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class NamedKey : std::uint8_t {
  kEnter,
  kEscape,
  kUp,
  kDown,
  kHome,
  kEnd,
  kPageDown,
  kInsert,
  kDelete,
  kF1,
  kF2,
  kF10,
  kShiftF1,
  kAltF7,
  kCtrlC,
};

struct CaseKey {
  bool named = false;
  std::uint8_t character = 0;  // a code of code page 437 from 32 on
  NamedKey key{};
};
using CaseKeys = std::vector<CaseKey>;

// Keys of the characters, one each.
CaseKeys Typed(std::string_view characters);
CaseKeys Named(NamedKey key);
CaseKeys operator+(CaseKeys keys, const CaseKeys& more);

// What ReadKeyChar gives for the keys: a character's code, or 0 and the scan
// code for a key without one.
std::string PcCodes(const CaseKeys& keys);

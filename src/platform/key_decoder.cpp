#include "platform/key_decoder.h"

#include "platform/cp437.h"

#include <cstdlib>
#include <optional>
#include <string_view>

namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kCtrlC = 0x03;

// Bits of an xterm modifier parameter, less one.
constexpr unsigned kShift = 1;
constexpr unsigned kAlt = 2;
constexpr unsigned kCtrl = 4;

unsigned ModifiersFromParameter(unsigned parameter) {
  return parameter >= 2 ? (parameter - 1) & (kShift | kAlt | kCtrl) : 0;
}

// The scan codes of one key alone and with each modifier.
struct ScanCodes {
  std::uint8_t plain, shift, ctrl, alt;

  // A PC reports only one modifier with a key.
  std::uint8_t With(unsigned modifiers) const {
    if (modifiers & kAlt) return alt;
    if (modifiers & kCtrl) return ctrl;
    if (modifiers & kShift) return shift;
    return plain;
  }
};

constexpr ScanCodes kHome{71, 71, 119, 151};
constexpr ScanCodes kUp{72, 72, 141, 152};
constexpr ScanCodes kPageUp{73, 73, 132, 153};
constexpr ScanCodes kLeft{75, 75, 115, 155};
constexpr ScanCodes kRight{77, 77, 116, 157};
constexpr ScanCodes kEnd{79, 79, 117, 159};
constexpr ScanCodes kDown{80, 80, 145, 160};
constexpr ScanCodes kPageDown{81, 81, 118, 161};
constexpr ScanCodes kInsert{82, 82, 146, 162};
constexpr ScanCodes kDelete{83, 83, 147, 163};
constexpr ScanCodes kShiftTab{15, 15, 15, 15};

constexpr ScanCodes FunctionKey(int number) {
  if (number == 11) return {133, 135, 137, 139};
  if (number == 12) return {134, 136, 138, 140};
  const auto offset = static_cast<std::uint8_t>(number - 1);
  return {static_cast<std::uint8_t>(59 + offset), static_cast<std::uint8_t>(84 + offset),
          static_cast<std::uint8_t>(94 + offset), static_cast<std::uint8_t>(104 + offset)};
}

// The Alt code of a character typed after ESC, 0 when a PC has none.
std::uint8_t AltCode(std::uint8_t byte) {
  struct Row {
    std::string_view keys;
    std::uint8_t first_code;
  };
  static constexpr Row kRows[] = {
      {"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}, {"1234567890-=", 120}};
  const char key = (byte >= 'A' && byte <= 'Z') ? static_cast<char>(byte - 'A' + 'a')
                                                : static_cast<char>(byte);
  for (const Row& row : kRows) {
    const auto at = row.keys.find(key);
    if (at != std::string_view::npos) return static_cast<std::uint8_t>(row.first_code + at);
  }
  return 0;
}

// What a complete sequence stands for.
struct Decoded {
  enum class Kind { kNothing, kScanKey, kCharacter };
  Kind kind = Kind::kNothing;
  ScanCodes key{};
  unsigned modifiers = 0;
  std::uint8_t character = 0;
};

Decoded ScanKey(ScanCodes key, unsigned modifiers) {
  return {Decoded::Kind::kScanKey, key, modifiers, 0};
}

// The keys whose final byte names them, in both CSI and SS3 form.
std::optional<ScanCodes> LetterKey(std::uint8_t final_byte) {
  switch (final_byte) {
    case 'A': return kUp;
    case 'B': return kDown;
    case 'C': return kRight;
    case 'D': return kLeft;
    case 'H': return kHome;
    case 'F': return kEnd;
    case 'P': return FunctionKey(1);
    case 'Q': return FunctionKey(2);
    case 'R': return FunctionKey(3);
    case 'S': return FunctionKey(4);
    default: return std::nullopt;
  }
}

// rxvt's lower-case finals: a b c d are Up Down Right Left.
std::optional<ScanCodes> RxvtCursorKey(std::uint8_t final_byte) {
  switch (final_byte) {
    case 'a': return kUp;
    case 'b': return kDown;
    case 'c': return kRight;
    case 'd': return kLeft;
    default: return std::nullopt;
  }
}

// The keys of ESC [ n ~. 25 to 34 are what the Linux console and rxvt send
// for Shift with F3 to F10, so they carry Shift themselves. rxvt-unicode sends
// 23 and 24 for Shift with F1 and F2 as well, and for F11 and F12: its terminfo
// names them kf11 and kf12 (its kf13 is 25, Shift+F3), and every other
// terminal sends them for F11 and F12, so that is what they are here.
std::optional<Decoded> NumberedKey(unsigned number) {
  switch (number) {
    case 1: case 7: return ScanKey(kHome, 0);
    case 2: return ScanKey(kInsert, 0);
    case 3: return ScanKey(kDelete, 0);
    case 4: case 8: return ScanKey(kEnd, 0);
    case 5: return ScanKey(kPageUp, 0);
    case 6: return ScanKey(kPageDown, 0);
    case 11: case 12: case 13: case 14: case 15:
      return ScanKey(FunctionKey(static_cast<int>(number) - 10), 0);
    case 17: case 18: case 19: case 20: case 21:
      return ScanKey(FunctionKey(static_cast<int>(number) - 11), 0);
    case 23: return ScanKey(FunctionKey(11), 0);
    case 24: return ScanKey(FunctionKey(12), 0);
    case 25: return ScanKey(FunctionKey(3), kShift);
    case 26: return ScanKey(FunctionKey(4), kShift);
    case 28: return ScanKey(FunctionKey(5), kShift);
    case 29: return ScanKey(FunctionKey(6), kShift);
    case 31: return ScanKey(FunctionKey(7), kShift);
    case 32: return ScanKey(FunctionKey(8), kShift);
    case 33: return ScanKey(FunctionKey(9), kShift);
    case 34: return ScanKey(FunctionKey(10), kShift);
    default: return std::nullopt;
  }
}

Decoded DecodeCsi(std::uint8_t final_byte, unsigned first, unsigned second) {
  if (const auto key = LetterKey(final_byte)) {
    return ScanKey(*key, ModifiersFromParameter(second));
  }
  if (const auto key = RxvtCursorKey(final_byte)) return ScanKey(*key, kShift);
  if (final_byte == 'Z') return ScanKey(kShiftTab, 0);

  unsigned suffix_modifiers;
  switch (final_byte) {
    case '~': suffix_modifiers = ModifiersFromParameter(second); break;
    case '$': suffix_modifiers = kShift; break;
    case '^': suffix_modifiers = kCtrl; break;
    case '@': suffix_modifiers = kCtrl | kShift; break;
    default: return {};
  }
  auto decoded = NumberedKey(first);
  if (!decoded) return {};
  decoded->modifiers |= suffix_modifiers;
  return *decoded;
}

Decoded DecodeSs3(std::uint8_t final_byte, unsigned first, unsigned second) {
  // Old xterm puts the modifier first: ESC O 2 P.
  const unsigned modifiers = ModifiersFromParameter(second != 0 ? second : first);
  if (const auto key = LetterKey(final_byte)) return ScanKey(*key, modifiers);
  if (const auto key = RxvtCursorKey(final_byte)) return ScanKey(*key, kCtrl);
  // The application keypad: M is Enter, j to y are * + , - . / and 0 to 9,
  // each the final byte less 0x40.
  if (final_byte == 'M' || (final_byte >= 'j' && final_byte <= 'y')) {
    return {Decoded::Kind::kCharacter, {}, 0, static_cast<std::uint8_t>(final_byte - 0x40)};
  }
  return {};
}

bool IsFinalByte(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }

}  // namespace

void KeyDecoder::Feed(std::uint8_t byte) {
  switch (state_) {
    case State::kGround: FeedGround(byte); break;
    case State::kEscape: FeedEscape(byte); break;
    case State::kSequence: FeedSequence(byte); break;
    case State::kLinuxFunction: FeedLinuxFunction(byte); break;
    case State::kMouseReport: FeedMouseReport(byte); break;
    case State::kUtf8: FeedUtf8(byte); break;
  }
}

void KeyDecoder::Timeout() {
  switch (state_) {
    case State::kGround:
      return;
    case State::kEscape:
      PushHeldEscape();
      Push(kEsc);
      break;
    case State::kSequence:
      // Alt+O and the start of an SS3 sequence are the same two bytes.
      if (introducer_ == 'O' && length_ == 0) {
        PushAltO();
      } else {
        PushHeldEscape();
      }
      break;
    case State::kLinuxFunction:
      PushHeldEscape();
      break;
    case State::kMouseReport:
    case State::kUtf8:
      break;
  }
  state_ = State::kGround;
}

bool KeyDecoder::Incomplete() const { return state_ != State::kGround; }

bool KeyDecoder::Take(std::uint8_t& code) {
  if (count_ == 0) return false;
  code = queue_[head_];
  head_ = (head_ + 1) % kQueueSize;
  --count_;
  return true;
}

std::size_t KeyDecoder::Room() const {
  const std::size_t free = kQueueSize - count_;
  return free > kReserve ? free - kReserve : 0;
}

void KeyDecoder::FeedGround(std::uint8_t byte) {
  if (byte == kEsc) {
    state_ = State::kEscape;
    escape_held_ = false;
  } else if (byte == 0) {
    // Ctrl-@ is a key without a character on a PC.
    Push(0);
    Push(3);
  } else if (byte == 0x7F) {
    Push(8);
  } else if (byte < 0x80 || !utf8_) {
    Push(byte);
  } else {
    StartUtf8(byte, false);
  }
}

void KeyDecoder::FeedEscape(std::uint8_t byte) {
  if (byte == kEsc) {
    PushHeldEscape();
    escape_held_ = true;
    return;
  }
  if (byte == '[' || byte == 'O') {
    StartSequence(byte);
    return;
  }
  PushHeldEscape();
  state_ = State::kGround;
  if (const std::uint8_t alt = AltCode(byte)) {
    PushScan(alt);
  } else if (byte == kCtrlC) {
    // Ctrl-Break must come through even with Alt held.
    Push(kCtrlC);
  } else if (byte >= 0x80 && utf8_) {
    StartUtf8(byte, true);
  }
  // Any other key has no Alt code: it and the ESC are dropped.
}

void KeyDecoder::StartSequence(std::uint8_t introducer) {
  state_ = State::kSequence;
  introducer_ = introducer;
  params_ = {};
  param_index_ = 0;
  length_ = 0;
  foreign_ = false;
}

void KeyDecoder::FeedSequence(std::uint8_t byte) {
  const bool csi = introducer_ == '[';
  if (IsFinalByte(byte)) {
    if (csi && length_ == 0 && byte == '[') {
      state_ = State::kLinuxFunction;
    } else {
      FinishSequence(byte);
    }
    return;
  }
  // rxvt ends ESC [ n with $ for Shift, where ECMA-48 would see an
  // intermediate byte.
  if (csi && byte == '$' && length_ > 0 && param_index_ == 0 && !foreign_) {
    FinishSequence(byte);
    return;
  }
  const bool parameter = csi ? (byte >= 0x20 && byte <= 0x3F)
                             : ((byte >= '0' && byte <= '9') || byte == ';');
  if (parameter) {
    if (++length_ > kMaxSequenceLength) {
      DropSequence();
    } else {
      CollectParameter(byte);
    }
    return;
  }
  // This byte cannot belong to the sequence: what came so far was cut short.
  if (!csi && length_ == 0) {
    PushAltO();
    state_ = State::kGround;
  } else {
    DropSequence();
  }
  Feed(byte);
}

void KeyDecoder::CollectParameter(std::uint8_t byte) {
  if (byte >= '0' && byte <= '9') {
    if (param_index_ < params_.size()) {
      std::uint16_t& value = params_[param_index_];
      // Clamped: no key has a number this large, and it must not wrap to one.
      value = value >= 1000 ? 9999 : static_cast<std::uint16_t>(value * 10 + (byte - '0'));
    }
  } else if (byte == ';') {
    if (++param_index_ >= params_.size()) foreign_ = true;
  } else {
    foreign_ = true;
  }
}

void KeyDecoder::FinishSequence(std::uint8_t final_byte) {
  state_ = State::kGround;
  const bool csi = introducer_ == '[';
  if (csi && final_byte == 'M' && length_ == 0) {
    // An X10 mouse report: its three data bytes may look like anything.
    PushHeldEscape();
    state_ = State::kMouseReport;
    mouse_bytes_left_ = 3;
    return;
  }
  Decoded decoded;
  if (!foreign_) {
    decoded = csi ? DecodeCsi(final_byte, params_[0], params_[1])
                  : DecodeSs3(final_byte, params_[0], params_[1]);
  }
  switch (decoded.kind) {
    case Decoded::Kind::kNothing:
      PushHeldEscape();
      break;
    case Decoded::Kind::kCharacter:
      escape_held_ = false;
      Push(decoded.character);
      break;
    case Decoded::Kind::kScanKey:
      if (escape_held_) decoded.modifiers |= kAlt;
      escape_held_ = false;
      PushScan(decoded.key.With(decoded.modifiers));
      break;
  }
}

void KeyDecoder::FeedLinuxFunction(std::uint8_t byte) {
  if (byte >= 'A' && byte <= 'E') {
    state_ = State::kGround;
    const unsigned modifiers = escape_held_ ? kAlt : 0;
    escape_held_ = false;
    PushScan(FunctionKey(byte - 'A' + 1).With(modifiers));
    return;
  }
  DropSequence();
  if (!IsFinalByte(byte)) Feed(byte);
}

void KeyDecoder::FeedMouseReport(std::uint8_t byte) {
  // Report bytes are 32 and up; a control byte means the report was cut.
  if (byte < 0x20) {
    state_ = State::kGround;
    Feed(byte);
    return;
  }
  if (--mouse_bytes_left_ == 0) state_ = State::kGround;
}

void KeyDecoder::StartUtf8(std::uint8_t lead, bool discard) {
  // The second byte's range excludes overlong forms, which would let one
  // character in under two encodings. Surrogates and code points above
  // U+10FFFF need no check: none of them is in code page 437.
  utf8_low_ = 0x80;
  if (lead >= 0xC2 && lead <= 0xDF) {
    utf8_left_ = 1;
    utf8_code_ = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    utf8_left_ = 2;
    utf8_code_ = lead & 0x0F;
    if (lead == 0xE0) utf8_low_ = 0xA0;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    utf8_left_ = 3;
    utf8_code_ = lead & 0x07;
    if (lead == 0xF0) utf8_low_ = 0x90;
  } else {
    state_ = State::kGround;  // not a lead byte: dropped
    return;
  }
  utf8_discard_ = discard;
  state_ = State::kUtf8;
}

void KeyDecoder::FeedUtf8(std::uint8_t byte) {
  if (byte < utf8_low_ || byte > 0xBF) {
    // The character is broken; the byte may well start the next key.
    state_ = State::kGround;
    Feed(byte);
    return;
  }
  utf8_code_ = (utf8_code_ << 6) | (byte & 0x3F);
  utf8_low_ = 0x80;
  if (--utf8_left_ > 0) return;
  state_ = State::kGround;
  if (utf8_discard_) return;
  // Only code points from 0x80 up come here (shorter forms are overlong).
  if (const int code = Cp437FromUnicode(utf8_code_); code >= 0) Push(static_cast<std::uint8_t>(code));
}

void KeyDecoder::PushAltO() {
  PushHeldEscape();
  PushScan(AltCode('O'));
}

void KeyDecoder::PushHeldEscape() {
  if (escape_held_) Push(kEsc);
  escape_held_ = false;
}

void KeyDecoder::DropSequence() {
  PushHeldEscape();
  state_ = State::kGround;
}

void KeyDecoder::Push(std::uint8_t code) {
  // An abort, not an exception: a throw would link the whole C++ exception
  // runtime into the program for a fault that only a wrong caller can cause.
  if (count_ == kQueueSize) std::abort();
  queue_[(head_ + count_) % kQueueSize] = code;
  ++count_;
}

void KeyDecoder::PushScan(std::uint8_t scan) {
  Push(0);
  Push(scan);
}

#include "platform/engine/key_decoder.h"

#include <algorithm>

#include "platform/engine/cp437.h"

namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kCtrlC = 0x03;
constexpr std::uint8_t kDel = 0x7F;

// The bits of an xterm modifier parameter, less one.
unsigned ModifiersFromParameter(unsigned parameter) {
  if (parameter < 2) return 0;
  const unsigned bits = parameter - 1;
  return (bits & 1 ? kShiftModifier : 0) | (bits & 2 ? kAltModifier : 0) | (bits & 4 ? kCtrlModifier : 0);
}

// The three ways a key sequence begins.
enum class Form : std::uint8_t {
  kCsi,    // ESC [
  kSs3,    // ESC O
  kLinux,  // ESC [ [, the Linux console's F1 to F5
};

// Stands for any first parameter: xterm puts 1 there only to make room for a
// modifier, old xterm its modifier in SS3 form, and rxvt nothing.
constexpr std::uint16_t kAnyNumber = 0xFFFF;
// A row whose key is a scan code or a fixed character, not a parameter.
constexpr std::uint8_t kNoCodeParameter = 0xFF;

// One sequence and the key it stands for.
struct KeyRow {
  Form form;
  std::uint8_t finalByte;
  std::uint16_t number;  // the first parameter, or kAnyNumber
  ScanCodes key;
  std::uint8_t character;  // not 0: the key has this character, and no modifier counts
  unsigned modifiers;      // held by the sequence itself
  bool modifierParameter;  // xterm's modifier parameter counts as well
  // Where the sequence names its key by its character's code point (with the
  // modifier parameter second); kNoCodeParameter in every other row.
  std::uint8_t codeParameter = kNoCodeParameter;
};

constexpr KeyRow Xterm(Form form, char finalByte, std::uint16_t number, ScanCodes key,
                       unsigned modifiers = 0) {
  return {form, static_cast<std::uint8_t>(finalByte), number, key, 0, modifiers, true};
}

constexpr KeyRow Rxvt(Form form, char finalByte, ScanCodes key, unsigned modifiers) {
  return {form, static_cast<std::uint8_t>(finalByte), kAnyNumber, key, 0, modifiers, false};
}

// The application keypad: each final byte less 0x40 is the key's character.
constexpr KeyRow Keypad(char finalByte) {
  const auto code = static_cast<std::uint8_t>(finalByte);
  return {Form::kSs3, code, kAnyNumber, {}, static_cast<std::uint8_t>(code - 0x40), 0, false};
}

constexpr KeyRow Linux(char finalByte, ScanCodes key) {
  return {Form::kLinux, static_cast<std::uint8_t>(finalByte), 0, key, 0, 0, false};
}

// A key named by its character's code point, in the parameter given.
constexpr KeyRow CodePoint(char finalByte, std::uint16_t number, std::uint8_t codeParameter) {
  return {Form::kCsi, static_cast<std::uint8_t>(finalByte), number, {}, 0, 0, true, codeParameter};
}

constexpr KeyRow kKeyRows[] = {
    // xterm and its descendants: ESC [ final or ESC [ 1 ; modifier final.
    Xterm(Form::kCsi, 'A', kAnyNumber, kUpKey),
    Xterm(Form::kCsi, 'B', kAnyNumber, kDownKey),
    Xterm(Form::kCsi, 'C', kAnyNumber, kRightKey),
    Xterm(Form::kCsi, 'D', kAnyNumber, kLeftKey),
    Xterm(Form::kCsi, 'H', kAnyNumber, kHomeKey),
    Xterm(Form::kCsi, 'F', kAnyNumber, kEndKey),
    Xterm(Form::kCsi, 'P', kAnyNumber, FunctionKey(1)),
    Xterm(Form::kCsi, 'Q', kAnyNumber, FunctionKey(2)),
    Xterm(Form::kCsi, 'R', kAnyNumber, FunctionKey(3)),
    Xterm(Form::kCsi, 'S', kAnyNumber, FunctionKey(4)),
    // The same in SS3 form; old xterm puts the modifier first: ESC O 2 P.
    Xterm(Form::kSs3, 'A', kAnyNumber, kUpKey),
    Xterm(Form::kSs3, 'B', kAnyNumber, kDownKey),
    Xterm(Form::kSs3, 'C', kAnyNumber, kRightKey),
    Xterm(Form::kSs3, 'D', kAnyNumber, kLeftKey),
    Xterm(Form::kSs3, 'H', kAnyNumber, kHomeKey),
    Xterm(Form::kSs3, 'F', kAnyNumber, kEndKey),
    Xterm(Form::kSs3, 'P', kAnyNumber, FunctionKey(1)),
    Xterm(Form::kSs3, 'Q', kAnyNumber, FunctionKey(2)),
    Xterm(Form::kSs3, 'R', kAnyNumber, FunctionKey(3)),
    Xterm(Form::kSs3, 'S', kAnyNumber, FunctionKey(4)),
    // ESC [ n ~, and ESC [ n ; modifier ~.
    Xterm(Form::kCsi, '~', 1, kHomeKey),
    Xterm(Form::kCsi, '~', 2, kInsertKey),
    Xterm(Form::kCsi, '~', 3, kDeleteKey),
    Xterm(Form::kCsi, '~', 4, kEndKey),
    Xterm(Form::kCsi, '~', 5, kPageUpKey),
    Xterm(Form::kCsi, '~', 6, kPageDownKey),
    Xterm(Form::kCsi, '~', 7, kHomeKey),
    Xterm(Form::kCsi, '~', 8, kEndKey),
    Xterm(Form::kCsi, '~', 11, FunctionKey(1)),
    Xterm(Form::kCsi, '~', 12, FunctionKey(2)),
    Xterm(Form::kCsi, '~', 13, FunctionKey(3)),
    Xterm(Form::kCsi, '~', 14, FunctionKey(4)),
    Xterm(Form::kCsi, '~', 15, FunctionKey(5)),
    Xterm(Form::kCsi, '~', 17, FunctionKey(6)),
    Xterm(Form::kCsi, '~', 18, FunctionKey(7)),
    Xterm(Form::kCsi, '~', 19, FunctionKey(8)),
    Xterm(Form::kCsi, '~', 20, FunctionKey(9)),
    Xterm(Form::kCsi, '~', 21, FunctionKey(10)),
    // rxvt-unicode sends 23 and 24 for Shift with F1 and F2 as well, but its
    // terminfo names them kf11 and kf12 (its kf13 is 25, Shift+F3), and every
    // other terminal sends them for F11 and F12, so that is what they are.
    Xterm(Form::kCsi, '~', 23, FunctionKey(11)),
    Xterm(Form::kCsi, '~', 24, FunctionKey(12)),
    // What the Linux console and rxvt send for Shift with F3 to F10.
    Xterm(Form::kCsi, '~', 25, FunctionKey(3), kShiftModifier),
    Xterm(Form::kCsi, '~', 26, FunctionKey(4), kShiftModifier),
    Xterm(Form::kCsi, '~', 28, FunctionKey(5), kShiftModifier),
    Xterm(Form::kCsi, '~', 29, FunctionKey(6), kShiftModifier),
    Xterm(Form::kCsi, '~', 31, FunctionKey(7), kShiftModifier),
    Xterm(Form::kCsi, '~', 32, FunctionKey(8), kShiftModifier),
    Xterm(Form::kCsi, '~', 33, FunctionKey(9), kShiftModifier),
    Xterm(Form::kCsi, '~', 34, FunctionKey(10), kShiftModifier),
    Xterm(Form::kCsi, 'Z', kAnyNumber, kShiftTabKey),
    // rxvt's cursor keys: lower-case finals, Shift in CSI form, Ctrl in SS3 form.
    Rxvt(Form::kCsi, 'a', kUpKey, kShiftModifier),
    Rxvt(Form::kCsi, 'b', kDownKey, kShiftModifier),
    Rxvt(Form::kCsi, 'c', kRightKey, kShiftModifier),
    Rxvt(Form::kCsi, 'd', kLeftKey, kShiftModifier),
    Rxvt(Form::kSs3, 'a', kUpKey, kCtrlModifier),
    Rxvt(Form::kSs3, 'b', kDownKey, kCtrlModifier),
    Rxvt(Form::kSs3, 'c', kRightKey, kCtrlModifier),
    Rxvt(Form::kSs3, 'd', kLeftKey, kCtrlModifier),
    // The Linux console's F1 to F5.
    Linux('A', FunctionKey(1)),
    Linux('B', FunctionKey(2)),
    Linux('C', FunctionKey(3)),
    Linux('D', FunctionKey(4)),
    Linux('E', FunctionKey(5)),
    // The application keypad: Enter, * + , - . / and 0 to 9.
    // clang-format off
    Keypad('M'), Keypad('j'), Keypad('k'), Keypad('l'), Keypad('m'), Keypad('n'),
    Keypad('o'), Keypad('p'), Keypad('q'), Keypad('r'), Keypad('s'), Keypad('t'),
    Keypad('u'), Keypad('v'), Keypad('w'), Keypad('x'), Keypad('y'),
    // clang-format on
    // Keys that would otherwise send a control byte or lose a modifier, named
    // by their character: xterm's modifyOtherKeys, ESC [ 27 ; modifier ;
    // code ~, and the form of kitty's keyboard protocol and of fixterms (and
    // of xterm's formatOtherKeys), ESC [ code ; modifier u.
    CodePoint('~', 27, 2),
    CodePoint('u', kAnyNumber, 0),
};

// rxvt ends ESC [ n with these in place of ~ for its modifiers.
struct RxvtFinal {
  std::uint8_t finalByte;
  unsigned modifiers;
};

constexpr RxvtFinal kRxvtFinals[] = {{'$', kShiftModifier},
                                     {'^', kCtrlModifier},
                                     {'@', kCtrlModifier | kShiftModifier}};

// The control byte that Ctrl with a character sends in the terminals' plain
// form; the character itself where Ctrl changes nothing.
char32_t WithCtrl(char32_t code) {
  if ((code >= '@' && code <= '_') || (code >= 'a' && code <= 'z')) return code & 0x1F;
  if (code == ' ' || code == '2') return 0;
  if (code >= '3' && code <= '7') return code - '3' + kEsc;
  if (code == '/') return 0x1F;
  if (code == '?' || code == '8') return kDel;
  return code;
}

// The key of a character sent with its modifiers: the same key that the
// plain bytes of a terminal without these forms give.
PcKey KeyOfCodePoint(char32_t code, unsigned modifiers) {
  if (code == 0) return {};  // no key's code point
  if (modifiers & kShiftModifier) {
    if (code == '\t') return ScanCodeKey(kShiftTabKey.plain);
    if (code >= 'a' && code <= 'z') code -= 'a' - 'A';
  }
  if (modifiers & kCtrlModifier) code = WithCtrl(code);
  if (modifiers & kAltModifier) {
    // Ctrl-Break must come through even with Alt held.
    if (code == kCtrlC) return CharacterKey(kCtrlC);
    const std::uint8_t alt = code < 0x80 ? AltCode(static_cast<char>(code)) : 0;
    return alt != 0 ? ScanCodeKey(alt) : PcKey{};
  }
  if (code == 0) return ScanCodeKey(kCtrlAtCode);
  if (code == kDel) return CharacterKey(8);
  if (code < 0x80) return CharacterKey(static_cast<std::uint8_t>(code));
  const int cp437 = Cp437FromUnicode(code);
  return cp437 >= 0 ? CharacterKey(static_cast<std::uint8_t>(cp437)) : PcKey{};
}

const KeyRow* FindRow(Form form, std::uint8_t finalByte, unsigned number) {
  for (const KeyRow& row : kKeyRows) {
    if (row.form == form && row.finalByte == finalByte && (row.number == kAnyNumber || row.number == number))
      return &row;
  }
  return nullptr;
}

// A row takes at most a number and a modifier, or as many parameters as it
// needs to reach its code point.
bool TakesParameters(const KeyRow& row, std::size_t count) {
  if (row.codeParameter == kNoCodeParameter) return count <= 2;
  return count > row.codeParameter;
}

// The key a complete sequence stands for; kNone when it is no key.
PcKey KeyOfSequence(Form form, std::uint8_t finalByte, const KeyDecoder::Parameters& parameters,
                    std::size_t count, bool alt) {
  const unsigned first = parameters[0], second = parameters[1];
  const KeyRow* row = nullptr;
  unsigned modifiers = alt ? kAltModifier : 0;
  for (const RxvtFinal& rxvt : kRxvtFinals) {
    if (form == Form::kCsi && finalByte == rxvt.finalByte) {
      row = FindRow(Form::kCsi, '~', first);
      if (row != nullptr && row->codeParameter != kNoCodeParameter) return {};
      modifiers |= rxvt.modifiers;
      break;
    }
  }
  if (row == nullptr) {
    row = FindRow(form, finalByte, first);
    if (row != nullptr && row->modifierParameter)
      modifiers |= ModifiersFromParameter(form == Form::kSs3 && second == 0 ? first : second);
  }
  if (row == nullptr || !TakesParameters(*row, count)) return {};
  if (row->codeParameter != kNoCodeParameter)
    return KeyOfCodePoint(parameters[row->codeParameter], modifiers);
  if (row->character != 0) return CharacterKey(row->character);
  return ScanCodeKey(row->key.With(modifiers | row->modifiers));
}

bool IsFinalByte(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }

}  // namespace

void KeyDecoder::Feed(std::uint8_t byte) noexcept {
  switch (state_) {
    case State::kGround: FeedGround(byte); break;
    case State::kEscape: FeedEscape(byte); break;
    case State::kSequence: FeedSequence(byte); break;
    case State::kLinuxFunction: FeedLinuxFunction(byte); break;
    case State::kMouseReport: FeedMouseReport(byte); break;
    case State::kUtf8: FeedUtf8(byte); break;
  }
}

void KeyDecoder::Timeout() noexcept {
  switch (state_) {
    case State::kGround: return;
    case State::kEscape:
      PushHeldEscape();
      Push(CharacterKey(kEsc));
      break;
    case State::kSequence:
      // Alt+O and the start of an SS3 sequence are the same two bytes.
      if (introducer_ == 'O' && length_ == 0) {
        PushAltO();
      } else {
        PushHeldEscape();
      }
      break;
    case State::kLinuxFunction: PushHeldEscape(); break;
    case State::kMouseReport:
    case State::kUtf8: break;
  }
  state_ = State::kGround;
}

bool KeyDecoder::Incomplete() const noexcept { return state_ != State::kGround; }

std::optional<PcKey> KeyDecoder::Take() noexcept {
  if (count_ == 0) return std::nullopt;
  const PcKey key = queue_[head_];
  head_ = (head_ + 1) % kQueueSize;
  --count_;
  return key;
}

std::size_t KeyDecoder::Room() const noexcept {
  const std::size_t free = kQueueSize - count_;
  return free > kReserve ? free - kReserve : 0;
}

void KeyDecoder::FeedGround(std::uint8_t byte) {
  if (byte == kEsc) {
    state_ = State::kEscape;
    escapeHeld_ = false;
  } else if (byte == 0) {
    // Ctrl-@ is a key without a character on a PC.
    Push(ScanCodeKey(kCtrlAtCode));
  } else if (byte == 0x7F) {
    Push(CharacterKey(8));
  } else if (byte < 0x80 || !utf8_) {
    Push(CharacterKey(byte));
  } else {
    StartUtf8(byte, false);
  }
}

void KeyDecoder::FeedEscape(std::uint8_t byte) {
  if (byte == kEsc) {
    PushHeldEscape();
    escapeHeld_ = true;
    return;
  }
  if (byte == '[' || byte == 'O') {
    StartSequence(byte);
    return;
  }
  PushHeldEscape();
  state_ = State::kGround;
  if (const std::uint8_t alt = AltCode(static_cast<char>(byte))) {
    Push(ScanCodeKey(alt));
  } else if (byte == kCtrlC) {
    // Ctrl-Break must come through even with Alt held.
    Push(CharacterKey(kCtrlC));
  } else if (byte >= 0x80 && utf8_) {
    StartUtf8(byte, true);
  }
  // Any other key has no Alt code: it and the ESC are dropped.
}

void KeyDecoder::StartSequence(std::uint8_t introducer) {
  state_ = State::kSequence;
  introducer_ = introducer;
  params_ = {};
  paramIndex_ = 0;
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
  if (csi && byte == '$' && length_ > 0 && paramIndex_ == 0 && !foreign_) {
    FinishSequence(byte);
    return;
  }
  const bool parameter = csi ? (byte >= 0x20 && byte <= 0x3F) : ((byte >= '0' && byte <= '9') || byte == ';');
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
    if (paramIndex_ < params_.size()) {
      std::uint32_t& value = params_[paramIndex_];
      // Clamped past the last code point: no key has a number this large, and
      // it must not wrap to one.
      value = std::min<std::uint32_t>(value * 10 + (byte - '0'), kBeyondCodePoints);
    }
  } else if (byte == ';') {
    if (++paramIndex_ >= params_.size()) foreign_ = true;
  } else {
    foreign_ = true;
  }
}

void KeyDecoder::FinishSequence(std::uint8_t finalByte) {
  state_ = State::kGround;
  const bool csi = introducer_ == '[';
  if (csi && finalByte == 'M' && length_ == 0) {
    // An X10 mouse report: its three data bytes may look like anything.
    PushHeldEscape();
    state_ = State::kMouseReport;
    mouseBytesLeft_ = 3;
    return;
  }
  if (foreign_) {
    PushHeldEscape();
    return;
  }
  PushSequenceKey(
      KeyOfSequence(csi ? Form::kCsi : Form::kSs3, finalByte, params_, paramIndex_ + 1u, escapeHeld_));
}

void KeyDecoder::PushSequenceKey(PcKey key) {
  if (key.kind == PcKey::Kind::kNone) {
    PushHeldEscape();
    return;
  }
  // A held ESC is Alt with the key, or dropped with a character.
  escapeHeld_ = false;
  Push(key);
}

void KeyDecoder::FeedLinuxFunction(std::uint8_t byte) {
  if (!IsFinalByte(byte)) {
    DropSequence();
    Feed(byte);
    return;
  }
  state_ = State::kGround;
  PushSequenceKey(KeyOfSequence(Form::kLinux, byte, Parameters{}, 0, escapeHeld_));
}

void KeyDecoder::FeedMouseReport(std::uint8_t byte) {
  // Report bytes are 32 and up; a control byte means the report was cut.
  if (byte < 0x20) {
    state_ = State::kGround;
    Feed(byte);
    return;
  }
  if (--mouseBytesLeft_ == 0) state_ = State::kGround;
}

void KeyDecoder::StartUtf8(std::uint8_t lead, bool discard) {
  const std::optional<Utf8Lead> read = ReadUtf8Lead(lead);
  if (!read) {
    state_ = State::kGround;  // not a lead byte: dropped
    return;
  }
  utf8Left_ = read->following;
  utf8Code_ = read->bits;
  utf8Low_ = read->low;
  utf8High_ = read->high;
  utf8Discard_ = discard;
  state_ = State::kUtf8;
}

void KeyDecoder::FeedUtf8(std::uint8_t byte) {
  if (byte < utf8Low_ || byte > utf8High_) {
    // The character is broken; the byte may well start the next key.
    state_ = State::kGround;
    Feed(byte);
    return;
  }
  utf8Code_ = (utf8Code_ << 6) | (byte & 0x3F);
  utf8Low_ = 0x80;
  utf8High_ = 0xBF;
  if (--utf8Left_ > 0) return;
  state_ = State::kGround;
  if (utf8Discard_) return;
  // Only code points from 0x80 up come here (shorter forms are overlong).
  if (const int code = Cp437FromUnicode(utf8Code_); code >= 0)
    Push(CharacterKey(static_cast<std::uint8_t>(code)));
}

void KeyDecoder::PushAltO() {
  PushHeldEscape();
  Push(ScanCodeKey(AltCode('O')));
}

void KeyDecoder::PushHeldEscape() {
  if (escapeHeld_) Push(CharacterKey(kEsc));
  escapeHeld_ = false;
}

void KeyDecoder::DropSequence() {
  PushHeldEscape();
  state_ = State::kGround;
}

void KeyDecoder::Push(PcKey key) {
  if (count_ == kQueueSize) return;  // full: the newest key is the one dropped
  queue_[(head_ + count_) % kQueueSize] = key;
  ++count_;
}

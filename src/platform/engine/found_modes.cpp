#include "platform/engine/found_modes.h"

#include <charconv>

#include "platform/engine/terminal_reset.h"

namespace {

void AppendNumber(ModeBytes& out, int value) {
  char digits[8];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.Append({digits, static_cast<std::size_t>(end - digits)});
}

// The keypad by its own controls (DECKPAM, DECKPNM), which every terminal
// has; the others by DECSET and DECRST.
void AppendFoundModesIn(const FoundModeStates& found, ModeState state, ModeBytes& out) {
  for (std::size_t i = 0; i < kFoundModeCount; ++i) {
    if (found.states[i] != state) continue;
    if (kFoundModeNumbers[i] == 66) {
      out.Append(state == ModeState::kSet ? "\x1b=" : "\x1b>");
      continue;
    }
    out.Append("\x1b[?");
    AppendNumber(out, kFoundModeNumbers[i]);
    out.Append(state == ModeState::kSet ? "h" : "l");
  }
}

int IndexOf(int mode) {
  for (std::size_t i = 0; i < kFoundModeCount; ++i)
    if (kFoundModeNumbers[i] == mode) return static_cast<int>(i);
  return -1;
}

// The digits of text as a number; -1 when it is not one.
int NumberOf(std::string_view text) {
  int value = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? value : -1;
}

}  // namespace

bool ModeBytes::Append(std::string_view more) {
  if (more.size() > sizeof bytes - size) return false;
  for (char c : more) bytes[size++] = c;
  return true;
}

ModeState FoundModeStates::Of(int mode) const {
  const int index = IndexOf(mode);
  return index >= 0 ? states[index] : ModeState::kUnknown;
}

void AppendModeQueries(ModeBytes& out) {
  for (int mode : kFoundModeNumbers) {
    out.Append("\x1b[?");
    AppendNumber(out, mode);
    out.Append("$p");
  }
  out.Append("\x1b[c");
}

void AppendModeList(ModeBytes& out, char final) {
  out.Append("\x1b[?");
  for (std::size_t i = 0; i < kFoundModeCount; ++i) {
    if (i > 0) out.Append(";");
    AppendNumber(out, kFoundModeNumbers[i]);
  }
  out.Append({&final, 1});
}

// The resets first: xterm has one mouse mode, which a reset of 1002 or 1003
// turns off whatever it is.
void AppendFoundModes(const FoundModeStates& found, ModeBytes& out) {
  AppendFoundModesIn(found, ModeState::kReset, out);
  AppendFoundModesIn(found, ModeState::kSet, out);
}

void ModeAnswerReader::Feed(std::uint8_t byte) {
  const char c = static_cast<char>(byte);
  if (pendingSize_ == 0) {
    if (byte == 0x1B)
      pending_[pendingSize_++] = c;
    else
      keys_.Append({&c, 1});
    return;
  }
  const bool answerSoFar = pendingSize_ == 1 ? byte == '[' : pendingSize_ == 2 ? byte == '?' : true;
  if (!answerSoFar || pendingSize_ == sizeof pending_) {
    Finish();  // a key's sequence: the decoder reads it
    Feed(byte);
    return;
  }
  pending_[pendingSize_++] = c;
  if (pendingSize_ > 3 && byte >= 0x40 && byte <= 0x7E) Take();
}

void ModeAnswerReader::Finish() {
  keys_.Append({pending_, pendingSize_});
  pendingSize_ = 0;
}

// ESC [ ? Pn ; Ps $ y, or ESC [ ? ... c.
void ModeAnswerReader::Take() {
  std::string_view answer(pending_, pendingSize_);
  answer.remove_prefix(3);
  const char final = answer.back();
  if (final == 'c') {
    done_ = true;
  } else if (final == 'y' && answer.size() >= 2 && answer[answer.size() - 2] == '$') {
    answer.remove_suffix(2);
    const std::size_t semicolon = answer.find(';');
    if (semicolon != std::string_view::npos) {
      std::string_view mode = answer, state = answer;
      mode.remove_suffix(answer.size() - semicolon);
      state.remove_prefix(semicolon + 1);
      // 1 set, 2 reset; 0 unknown to it, 3 and 4 for good: nothing to give back.
      const int index = IndexOf(NumberOf(mode)), found = NumberOf(state);
      if (index >= 0)
        found_.states[index] = found == 1   ? ModeState::kSet
                               : found == 2 ? ModeState::kReset
                                            : ModeState::kUnknown;
    }
  } else {
    Finish();  // no answer of ours: a key's
    return;
  }
  pendingSize_ = 0;
}

namespace {

constexpr std::string_view kTitlePush = "\x1b[22;0t";
constexpr std::string_view kTitlePop = "\x1b[23;0t";
constexpr std::string_view kPaletteReset = "\x1b]104\x1b\\";
constexpr std::string_view kCursorShapeReset = "\x1b[0 q";
constexpr std::string_view kMetaSendsEscape = "\x1b[?1036h";

// The menu's own: cursor shown, autowrap, no reverse video, no reports; the
// cursor keys, keypad and meta modes are the key modes'.
bool MenuWants(int mode) { return mode == 25 || mode == 7; }
bool KeyMode(int mode) { return mode == 1 || mode == 66 || mode == 1036; }

void AppendMenuModes(const FoundModeStates& asked, bool allSaved, ModeBytes& out) {
  for (std::size_t i = 0; i < kFoundModeCount; ++i) {
    const int mode = kFoundModeNumbers[i];
    const ModeState wanted = MenuWants(mode) ? ModeState::kSet : ModeState::kReset;
    if (KeyMode(mode) || (!allSaved && (asked.states[i] == ModeState::kUnknown || asked.states[i] == wanted)))
      continue;
    out.Append("\x1b[?");
    AppendNumber(out, mode);
    out.Append(wanted == ModeState::kSet ? "h" : "l");
  }
}

}  // namespace

TerminalModeBytes BuildTerminalModes(const TerminalChoices& choices, const FoundModeStates& asked,
                                     std::string_view keypadOn, std::string_view keypadOff) {
  TerminalModeBytes modes;
  const bool saved = choices.savesModes;
  ModeBytes foundBack;
  if (saved) {
    AppendModeList(modes.firstTake, 's');
    AppendModeList(foundBack, 'r');
  }
  AppendFoundModes(asked, foundBack);
  if (choices.titleStack) modes.firstTake.Append(kTitlePush);
  AppendMenuModes(asked, saved, modes.take);
  // Set only where it is given back as found.
  if (choices.metaSendsEscape && (saved || asked.Of(1036) != ModeState::kUnknown))
    modes.take.Append(kMetaSendsEscape);
  // Both or neither: a keypad turned on must be turned off at every stop.
  ModeBytes keypadBack;
  if (choices.keypadTransmit) {
    ModeBytes on = modes.take;
    if (on.Append(keypadOn) && keypadBack.Append(keypadOff)) modes.take = on;
  }
  for (int held = 0; held < 2; ++held) {
    for (int found = 0; found < 2; ++found) {
      ModeBytes& back = modes.giveBack[held][found];
      back.Append(kTerminalReset);
      if (held) back.Append(keypadBack.View());
      if (found) back.Append(foundBack.View());
    }
  }
  modes.takeBackFromChild.Append(kChildModesReset);
  if (choices.titleStack) {
    modes.takeBackFromChild.Append(kTitlePop);
    modes.takeBackFromChild.Append(kTitlePush);
    modes.titleBack.Append(kTitlePop);
  }
  if (choices.cursorShapeReset) {
    modes.takeBackFromChild.Append(kCursorShapeReset);
    modes.childLeftovers.Append(kCursorShapeReset);
  }
  if (choices.paletteReset) {
    modes.takeBackFromChild.Append(kPaletteReset);
    modes.childLeftovers.Append(kPaletteReset);
  }
  return modes;
}

void AppendWindowSize(ModeBytes& out, int rows, int columns) {
  out.Append("\x1b[8;");
  AppendNumber(out, rows);
  out.Append(";");
  AppendNumber(out, columns);
  out.Append("t");
}

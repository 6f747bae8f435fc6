#include "platform/engine/dos_screen_stream.h"

#include <string_view>

namespace {

constexpr int kCells = kScreenColumns * kScreenRows;

// The argument bytes of each command; 0 for a command without any, and for
// one the stream does not have, which is read as having none.
constexpr std::uint8_t ArgumentsOf(std::uint8_t command) {
  switch (command) {
    case 'P': return 2;
    case 'A': return 1;
    case 'R': return 2;
    case 'C': return 3;
    case 'G': return 1;
    case 'K': return 1;
    default: return 0;
  }
}

}  // namespace

void DosScreenStream::Put(std::uint8_t code, ConsoleModel& model) {
  // Past the last cell nothing is written until the position is set again.
  if (position_ >= kCells) return;
  model.PutCell(position_ % kScreenColumns + 1, position_ / kScreenColumns + 1, Cell{code, attribute_});
  ++position_;
}

DosScreenStream::Event DosScreenStream::Feed(std::uint8_t byte, ConsoleModel& model) {
  switch (state_) {
    case State::kCharacter:
      if (byte == kStreamEscape)
        state_ = State::kCommand;
      else
        Put(byte, model);
      return Event::kNone;
    case State::kCommand:
      if (byte == kStreamEscape) {
        Put(byte, model);
        state_ = State::kCharacter;
        return Event::kNone;
      }
      command_ = byte;
      wanted_ = ArgumentsOf(byte);
      got_ = 0;
      if (wanted_ > 0) {
        state_ = State::kArguments;
        return Event::kNone;
      }
      return Finish(model);
    case State::kArguments: arguments_[got_++] = byte; return got_ < wanted_ ? Event::kNone : Finish(model);
  }
  return Event::kNone;
}

DosScreenStream::Event DosScreenStream::Finish(ConsoleModel& model) {
  state_ = State::kCharacter;
  switch (command_) {
    case 'P': {
      const int index = arguments_[0] | arguments_[1] << 8;
      position_ = index < kCells ? index : kCells;
      return Event::kNone;
    }
    case 'A': attribute_ = arguments_[0]; return Event::kNone;
    case 'R':
      for (int count = arguments_[0]; count > 0; --count) Put(arguments_[1], model);
      return Event::kNone;
    case 'C':
      // A cursor off the screen (the BIOS keeps any byte) is not moved.
      model.MoveCursor(arguments_[0] + 1, arguments_[1] + 1);
      model.ShowCursor(arguments_[2] != 0);
      return Event::kNone;
    case 'E': return Event::kTickEnded;
    case 'G': videoMode_ = arguments_[0]; return Event::kModeLeft;
    case 'K': keysTaken_ = arguments_[0]; return Event::kKeysTaken;
    default: return Event::kNone;
  }
}

BiosKeyBytes BiosKeyOf(PcKey key) {
  if (key.kind == PcKey::Kind::kScanCode) return {0, key.code};
  if (key.kind != PcKey::Kind::kCharacter) return {0, 0};
  const std::uint8_t code = key.code;
  // The rows of a US keyboard, each from its first scan code on.
  struct Row {
    std::string_view plain, shifted;
    std::uint8_t first;
  };
  constexpr Row kRows[] = {
      {"1234567890-=", "!@#$%^&*()_+", 0x02},
      {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
      {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
      {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B},
  };
  const auto scanOf = [&](char character) -> std::uint8_t {
    for (const Row& row : kRows) {
      if (const auto at = row.plain.find(character); at != std::string_view::npos)
        return static_cast<std::uint8_t>(row.first + at);
      if (const auto at = row.shifted.find(character); at != std::string_view::npos)
        return static_cast<std::uint8_t>(row.first + at);
    }
    return 0;
  };
  switch (code) {
    case 8: return {code, 0x0E};    // Backspace
    case 9: return {code, 0x0F};    // Tab
    case 13: return {code, 0x1C};   // Enter
    case 27: return {code, 0x01};   // Escape
    case 32: return {code, 0x39};   // the space bar
    case 127: return {code, 0x0E};  // Ctrl+Backspace
    case 28: return {code, 0x2B};   // Ctrl+backslash
    case 29: return {code, 0x1B};   // Ctrl+]
    case 30: return {code, 0x07};   // Ctrl+^ (Ctrl+6)
    case 31: return {code, 0x0C};   // Ctrl+_ (Ctrl+-)
    default: break;
  }
  // Ctrl with a letter gives the letter's scan code: Ctrl-C is 2E03h, which
  // DOS takes for its break.
  if (code >= 1 && code <= 26) return {code, scanOf(static_cast<char>('a' + code - 1))};
  // A character that no key gives (code page 437 past ASCII, typed as an Alt
  // number on a PC) comes with scan code 0.
  return {code, code < 128 ? scanOf(static_cast<char>(code)) : std::uint8_t{0}};
}

#pragma once
// The terminal modes that the system or a child may change, and what they
// were at the start: asked of a terminal that reports them (DECRQM, its
// answers read here), saved by xterm itself (XTSAVE), and the bytes that give
// them back. Pure: the terminal layer writes and reads.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "platform/engine/terminal_facts.h"

// Bytes of a fixed room, for what signal handlers write too.
struct ModeBytes {
  char bytes[512];
  std::size_t size = 0;
  // False, leaving the bytes as they were, when more does not fit.
  bool Append(std::string_view more);
  std::string_view View() const { return {bytes, size}; }
};

// Cursor keys (1), keypad (66), cursor shown (25), autowrap (7), reverse
// video (5), the mouse reports (1000, 1002, 1003, 1006), focus reports
// (1004), bracketed paste (2004), xterm's meta-sends-escape (1036). Not the
// alternate screen or origin mode: given back, they would move the shell's
// own screen.
inline constexpr int kFoundModeNumbers[] = {1, 66, 25, 7, 5, 1000, 1002, 1003, 1006, 1004, 2004, 1036};
inline constexpr std::size_t kFoundModeCount = std::size(kFoundModeNumbers);

enum class ModeState : std::uint8_t { kUnknown, kSet, kReset };

struct FoundModeStates {
  ModeState states[kFoundModeCount] = {};
  ModeState Of(int mode) const;
};

// CSI ? Pn $ p for each mode, then the device attributes (CSI c), which every
// terminal answers: its answer comes after the others and ends the wait.
void AppendModeQueries(ModeBytes& out);

// xterm's own save (final 's') or restore ('r') of all the modes at once.
void AppendModeList(ModeBytes& out, char final);

// What sets each mode known back to its state found; a mode unknown is left
// to the defaults given before these bytes.
void AppendFoundModes(const FoundModeStates& found, ModeBytes& out);

// Reads what the terminal sends after the queries: the answers (CSI ? Pn ; Ps
// $ y, and CSI ? ... c last) are taken; every other byte, a key typed ahead,
// is kept in order for the key decoder.
class ModeAnswerReader {
 public:
  void Feed(std::uint8_t byte);
  // The wait is over: a sequence begun is a key's after all.
  void Finish();
  // The device attributes have come: every answer is in.
  bool Done() const { return done_; }
  // The bytes that may be fed yet, whatever they are: keys typed ahead take
  // room, and the rest stays unread once it is gone.
  std::size_t Room() const {
    const std::size_t left = sizeof keys_.bytes - keys_.size;
    return left > sizeof pending_ ? left - sizeof pending_ : 0;
  }
  const FoundModeStates& Found() const { return found_; }
  std::string_view Keys() const { return keys_.View(); }

 private:
  void Take();  // an answer complete in pending_
  FoundModeStates found_;
  ModeBytes keys_;
  char pending_[24];
  std::size_t pendingSize_ = 0;
  bool done_ = false;
};

// What the system sends to take the terminal and to give it back, built at
// the start from the choices for the terminal and the modes found: written
// from signal handlers too, so filled before they may run.
struct TerminalModeBytes {
  // Once, with the first paint: xterm's save of the modes, the title pushed.
  ModeBytes firstTake;
  // With the paint after every taking: the menu's own modes where the found
  // ones can be given back, meta-sends-escape, keypad transmit.
  ModeBytes take;
  // At every hand-over and stop: the reset, [take sent and not yet given
  // back] the keypad off, [found modes known or saved] the modes as found.
  ModeBytes giveBack[2][2];
  // Taking the terminal back from a child: the modes it may leave reset, its
  // window title and, where the terminal puts the user's own back, its
  // cursor shape and palette undone.
  ModeBytes takeBackFromChild;
  // A stop while or after a child ran: the cursor shape and palette.
  ModeBytes childLeftovers;
  // The last stop: the window title as found.
  ModeBytes titleBack;
};

TerminalModeBytes BuildTerminalModes(const TerminalChoices& choices, const FoundModeStates& asked,
                                     std::string_view keypadOn, std::string_view keypadOff);

// xterm's request for a window of rows x columns (CSI 8 ; rows ; columns t).
void AppendWindowSize(ModeBytes& out, int rows, int columns);

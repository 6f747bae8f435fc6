#pragma once
// The DOS text screen as the resident helper inside the emulator sends it,
// decoded into a console model, and the keys sent back to it. Pure: the
// terminal bridge does the reading and the writing.
//
// The stream: a byte other than kStreamEscape is a character written at the
// stream's position in the stream's attribute, the position moving on by one
// (reading order, 80 cells a row); kStreamEscape starts a command:
//   escape escape                  the character kStreamEscape
//   escape 'P' low high            the position becomes the cell index (0 to 1999)
//   escape 'A' attribute           the attribute of the characters that follow
//   escape 'R' count code          count copies of the character
//   escape 'C' column row shown    the cursor, 0-based, shown 0 or 1
//   escape 'E'                     what came since the last may be shown (the
//                                  helper's tick ended)
//   escape 'G' mode                the program left the 80 x 25 text screen
//   escape 'K' count               count more keys went into the BIOS buffer
// It starts at position 0 in attribute 07h, on a blank screen in 07h.
#include <cstdint>

#include "platform/engine/console_model.h"
#include "platform/engine/pc_keys.h"

constexpr std::uint8_t kStreamEscape = 0xFF;

class DosScreenStream {
 public:
  enum class Event : std::uint8_t {
    kNone,
    kTickEnded,  // the helper's tick ended: time to show the model
    kModeLeft,   // graphics, or text of another size: VideoMode() says which
    kKeysTaken,  // KeysTaken() more keys went into the BIOS buffer
  };

  // Takes the next byte of the stream; the model changes as cells come.
  Event Feed(std::uint8_t byte, ConsoleModel& model);

  std::uint8_t VideoMode() const { return videoMode_; }
  int KeysTaken() const { return keysTaken_; }

 private:
  enum class State : std::uint8_t { kCharacter, kCommand, kArguments };

  void Put(std::uint8_t code, ConsoleModel& model);
  Event Finish(ConsoleModel& model);

  State state_ = State::kCharacter;
  std::uint8_t command_ = 0;
  std::uint8_t wanted_ = 0;  // argument bytes the command takes
  std::uint8_t got_ = 0;
  std::uint8_t arguments_[3] = {};
  int position_ = 0;
  std::uint8_t attribute_ = MakeAttribute(kLightGrey, kBlack);
  std::uint8_t videoMode_ = 3;
  std::uint8_t keysTaken_ = 0;
};

// The keys that may be on their way to the helper, not yet told taken: the
// UART's receive FIFO holds 16 bytes, and the emulator drops what overruns it
// while the program reads no key and the BIOS buffer is full.
constexpr int kKeysInFlight = 8;

// The two bytes that the helper puts into the BIOS keyboard buffer for a key
// (INT 16h, AH=05h): the character, then the scan code of the key of a US PC
// keyboard that gives it; for a key without a character, 0 and its scan code.
struct BiosKeyBytes {
  std::uint8_t character;
  std::uint8_t scanCode;
};
BiosKeyBytes BiosKeyOf(PcKey key);

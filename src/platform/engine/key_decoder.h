#pragma once
// Turns the bytes a terminal sends for keys into the keys a PC keyboard gives:
// a key with a character gives its code page 437 code, a key without one its
// scan code. Pure: no I/O, no allocation, nothing thrown.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/engine/pc_keys.h"

class KeyDecoder {
 public:
  // utf8: input characters come as UTF-8 and are mapped back to code page 437;
  // otherwise every byte above 127 is taken as a code page 437 code.
  explicit KeyDecoder(bool utf8 = true) : utf8_(utf8) {}

  // Takes one byte read from the terminal. A key that finds the queue full is
  // dropped, as a PC's full keyboard buffer drops it: the keys queued before
  // it stay, in order. Only a caller that ignores Room() fills it.
  void Feed(std::uint8_t byte) noexcept;

  // No byte came within the escape timeout: a lone Escape becomes 27, a lone
  // ESC O (what Alt+O sends) becomes Alt+O, any other incomplete sequence or
  // character is dropped.
  void Timeout() noexcept;

  // An escape or UTF-8 sequence is incomplete: the caller waits for its next
  // byte only as long as the escape timeout, then calls Timeout().
  bool Incomplete() const noexcept;

  // Hands out the next key, oldest first; nothing when none is ready.
  std::optional<PcKey> Take() noexcept;

  // Room left in the queue of decoded keys. The caller feeds no more bytes than
  // this before taking keys, so that no key is ever lost; a Timeout() after
  // them fits as well.
  std::size_t Room() const noexcept;

  // The numbers of a sequence's parameters: a key number or code point, a
  // modifier, and a code point after both (xterm's modifyOtherKeys).
  using Parameters = std::array<std::uint32_t, 3>;
  // Past every Unicode code point: where a parameter too long stops growing.
  static constexpr std::uint32_t kBeyondCodePoints = 0x110000;

 private:
  enum class State : std::uint8_t {
    kGround,
    kEscape,         // after ESC
    kSequence,       // after ESC [ or ESC O, reading parameters
    kLinuxFunction,  // after ESC [ [
    kMouseReport,    // after ESC [ M: three raw report bytes follow
    kUtf8,           // inside a multi-byte UTF-8 character
  };

  static constexpr std::size_t kQueueSize = 256;
  // A key per byte fed at most, plus up to two from bytes held back earlier
  // (ESC ESC O can still turn into Escape and Alt+O).
  static constexpr std::size_t kReserve = 2;
  // A sequence that runs longer than this is garbage, not a key.
  static constexpr std::uint8_t kMaxSequenceLength = 64;

  void FeedGround(std::uint8_t byte);
  void FeedEscape(std::uint8_t byte);
  void FeedSequence(std::uint8_t byte);
  void FeedLinuxFunction(std::uint8_t byte);
  void FeedMouseReport(std::uint8_t byte);
  void FeedUtf8(std::uint8_t byte);
  void StartSequence(std::uint8_t introducer);
  void CollectParameter(std::uint8_t byte);
  void FinishSequence(std::uint8_t final_byte);
  void PushSequenceKey(PcKey key);
  void StartUtf8(std::uint8_t lead, bool discard);
  void PushAltO();
  void PushHeldEscape();
  void DropSequence();
  void Push(PcKey key);

  std::array<PcKey, kQueueSize> queue_{};
  std::size_t head_ = 0;
  std::size_t count_ = 0;

  State state_ = State::kGround;
  // ESC ESC: the first one is an Escape key, unless a key sequence follows the
  // second, which makes it Alt with that key.
  bool escapeHeld_ = false;

  std::uint8_t introducer_ = 0;  // '[' or 'O'
  Parameters params_{};
  std::uint8_t paramIndex_ = 0;
  std::uint8_t length_ = 0;  // parameter bytes so far
  bool foreign_ = false;     // private marker, sub-parameter, intermediate: no key
  std::uint8_t mouseBytesLeft_ = 0;

  char32_t utf8Code_ = 0;
  std::uint8_t utf8Left_ = 0;
  // The next continuation byte's range: narrower after some leads.
  std::uint8_t utf8Low_ = 0;
  std::uint8_t utf8High_ = 0;
  bool utf8Discard_ = false;  // Alt with a character that has no Alt code

  bool utf8_;
};

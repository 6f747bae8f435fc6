// Feeds the key decoder any bytes, with escape timeouts among them, in two
// ways: one byte at a time with the queue emptied after each, and in chunks
// as large as Room() allows with the queue emptied only in part. Both must
// give the same codes, and no chunk may give more codes than Room() counts on.
//
// Input: a flags byte (bit 0: the terminal does not speak UTF-8; the others
// seed the chunk sizes and how much is taken), a marker byte (each later byte
// equal to it is an escape timeout, not a byte), then the bytes typed.
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "fuzz_check.h"
#include "platform/key_decoder.h"

namespace {

constexpr int kTimeout = -1;

// What Room() is built on: two codes for each byte fed, and up to three more
// from bytes held back earlier (ESC ESC O turns into 27, 0, 24 on a timeout).
constexpr std::size_t MostCodes(std::size_t bytes) { return 2 * bytes + 3; }

using Codes = std::vector<std::uint8_t>;

void TakeAll(KeyDecoder& decoder, Codes& codes) {
  std::uint8_t code;
  while (decoder.Take(code)) codes.push_back(code);
}

Codes OneAtATime(const std::vector<int>& events, bool utf8) {
  KeyDecoder decoder(utf8);
  Codes codes;
  for (const int event : events) {
    if (event == kTimeout) {
      decoder.Timeout();
      Require(!decoder.Incomplete(), "incomplete after a timeout");
    } else {
      decoder.Feed(static_cast<std::uint8_t>(event));
    }
    TakeAll(decoder, codes);
  }
  decoder.Timeout();
  TakeAll(decoder, codes);
  return codes;
}

// As the terminal layer does: at most Room()/2 bytes, perhaps ended by a
// timeout, then some codes taken before the next chunk.
Codes InChunks(const std::vector<int>& events, bool utf8, std::uint32_t seed) {
  KeyDecoder decoder(utf8);
  std::minstd_rand schedule(seed);
  Codes codes;
  std::size_t next = 0;
  while (next < events.size()) {
    const std::size_t room = decoder.Room();
    const std::size_t budget = room / 2;
    if (budget == 0) {
      std::uint8_t code;
      Require(decoder.Take(code), "no room, yet nothing to take");
      codes.push_back(code);
      continue;
    }
    const std::size_t chunk = 1 + schedule() % budget;
    std::size_t fed = 0;
    while (fed < chunk && next < events.size()) {
      const int event = events[next++];
      if (event == kTimeout) {
        decoder.Timeout();
        break;
      }
      decoder.Feed(static_cast<std::uint8_t>(event));
      ++fed;
    }
    // Room() no longer tells the count once the reserve is reached.
    if (decoder.Room() > 0)
      Require(room - decoder.Room() <= MostCodes(fed), "more codes than Room() allows for");
    for (std::size_t take = schedule() % 96; take > 0; --take) {
      std::uint8_t code;
      if (!decoder.Take(code)) break;
      codes.push_back(code);
    }
  }
  decoder.Timeout();
  TakeAll(decoder, codes);
  return codes;
}

// A 0 always comes with the scan code after it.
bool WholeKeys(const Codes& codes) {
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (codes[i] != 0) continue;
    if (++i == codes.size()) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const bool utf8 = (data[0] & 1) == 0;
  const std::uint8_t marker = data[1];
  std::vector<int> events;
  for (std::size_t i = 2; i < size; ++i) events.push_back(data[i] == marker ? kTimeout : data[i]);

  const Codes single = OneAtATime(events, utf8);
  Require(WholeKeys(single), "a 0 without its scan code");
  const Codes chunked = InChunks(events, utf8, (static_cast<std::uint32_t>(data[0]) << 8) | marker);
  Require(chunked == single, "chunks decode otherwise than single bytes");
  return 0;
}

// Feeds the key decoder any bytes, with escape timeouts among them, in two
// ways: one byte at a time with the queue emptied after each, and in chunks
// as large as Room() allows with the queue emptied only in part. Both must
// give the same keys, and no chunk may give more keys than Room() counts on.
//
// Input: a flags byte (bit 0: the terminal does not speak UTF-8; the others
// seed the chunk sizes and how much is taken), a marker byte (each later byte
// equal to it is an escape timeout, not a byte), then the bytes typed.
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "fuzz_check.h"
#include "platform/engine/key_decoder.h"

namespace {

constexpr int kTimeout = -1;

// What Room() is built on: a key for each byte fed, and up to two more from
// bytes held back earlier (ESC ESC O turns into Escape and Alt+O on a timeout).
constexpr std::size_t MostKeys(std::size_t bytes) { return bytes + 2; }

using Keys = std::vector<PcKey>;

void Keep(Keys& keys, PcKey key) {
  Require(key.kind != PcKey::Kind::kNone, "a key of no kind handed out");
  keys.push_back(key);
}

void TakeAll(KeyDecoder& decoder, Keys& keys) {
  while (const auto key = decoder.Take()) Keep(keys, *key);
}

Keys OneAtATime(const std::vector<int>& events, bool utf8) {
  KeyDecoder decoder(utf8);
  Keys keys;
  for (const int event : events) {
    if (event == kTimeout) {
      decoder.Timeout();
      Require(!decoder.Incomplete(), "incomplete after a timeout");
    } else {
      decoder.Feed(static_cast<std::uint8_t>(event));
    }
    TakeAll(decoder, keys);
  }
  decoder.Timeout();
  TakeAll(decoder, keys);
  return keys;
}

// At most Room() bytes, perhaps ended by a timeout, then some keys taken
// before the next chunk.
Keys InChunks(const std::vector<int>& events, bool utf8, std::uint32_t seed) {
  KeyDecoder decoder(utf8);
  std::minstd_rand schedule(seed);
  Keys keys;
  std::size_t next = 0;
  while (next < events.size()) {
    const std::size_t room = decoder.Room();
    if (room == 0) {
      const auto key = decoder.Take();
      Require(key.has_value(), "no room, yet nothing to take");
      Keep(keys, *key);
      continue;
    }
    const std::size_t chunk = 1 + schedule() % room;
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
      Require(room - decoder.Room() <= MostKeys(fed), "more keys than Room() allows for");
    for (std::size_t take = schedule() % 96; take > 0; --take) {
      const auto key = decoder.Take();
      if (!key) break;
      Keep(keys, *key);
    }
  }
  decoder.Timeout();
  TakeAll(decoder, keys);
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const bool utf8 = (data[0] & 1) == 0;
  const std::uint8_t marker = data[1];
  std::vector<int> events;
  for (std::size_t i = 2; i < size; ++i) events.push_back(data[i] == marker ? kTimeout : data[i]);

  const Keys single = OneAtATime(events, utf8);
  const Keys chunked = InChunks(events, utf8, (static_cast<std::uint32_t>(data[0]) << 8) | marker);
  Require(chunked == single, "chunks decode otherwise than single bytes");
  return 0;
}

#pragma once
// Texts that carry their length and live in place, so that texts never need
// the heap.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

// A text of at most Capacity characters.
template <std::size_t Capacity>
class BoundedText {
 public:
  static constexpr std::size_t kCapacity = Capacity;

  BoundedText() = default;
  explicit BoundedText(std::string_view text) { Assign(text); }

  // Characters past the capacity are dropped.
  void Assign(std::string_view text) {
    length_ = 0;
    Append(text);
  }
  void Append(std::string_view text) {
    const std::size_t count = std::min(text.size(), kCapacity - length_);
    if (count == 0) return;
    std::memcpy(text_ + length_, text.data(), count);
    length_ += count;
  }
  std::string_view View() const { return {text_, length_}; }
  std::size_t Length() const { return length_; }

 private:
  char text_[kCapacity];
  std::size_t length_ = 0;
};

// The system's texts: at most 255 characters.
using ShortString = BoundedText<255>;

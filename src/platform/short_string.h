#pragma once
// A text of at most 255 characters that carries its length and lives in place,
// so that texts never need the heap.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

class ShortString {
 public:
  static constexpr std::size_t kCapacity = 255;

  ShortString() = default;
  explicit ShortString(std::string_view text) { Assign(text); }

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

#pragma once
// A text of at most 255 characters that carries its length and lives in place,
// so that texts never need the heap.
#include <cstddef>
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
    for (char c : text) {
      if (length_ == kCapacity) return;
      text_[length_++] = c;
    }
  }
  std::string_view View() const { return {text_, length_}; }
  std::size_t Length() const { return length_; }

 private:
  char text_[kCapacity];
  std::size_t length_ = 0;
};

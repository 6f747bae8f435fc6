/*
 * Drops the leading "/", converts the rest in a local buffer and puts it behind "C:\".
 */
#include "platform/dos/unix_path_text.h"

#include <algorithm>

#include "platform/engine/cp437.h"

DirectoryText DosTextOfPath(std::string_view path, bool utf8) {
  constexpr std::string_view kRoot = "C:\\";
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  constexpr std::size_t kBelowRoot = DirectoryText::kCapacity - kRoot.size();
  // A longer path loses its end here, before codes is filled, so that the copy stays within the
  // buffer.
  if (path.size() > kBelowRoot) path.remove_suffix(path.size() - kBelowRoot);
  char codes[DirectoryText::kCapacity];
  const std::size_t length =
      utf8 ? Cp437FromUtf8(path, codes)
           : static_cast<std::size_t>(std::copy(path.begin(), path.end(), codes) - codes);
  std::replace(codes, codes + length, '/', '\\');
  DirectoryText text(kRoot);
  text.Append(std::string_view(codes, length));
  return text;
}

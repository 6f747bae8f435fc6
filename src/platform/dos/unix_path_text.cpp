#include "platform/dos/unix_path_text.h"

#include <algorithm>

#include "platform/engine/cp437.h"

DirectoryText DosTextOfPath(std::string_view path, bool utf8) {
  constexpr std::string_view kRoot = "C:\\";
  if (path.starts_with('/')) path.remove_prefix(1);
  path = path.substr(0, DirectoryText::kCapacity - kRoot.size());
  char codes[DirectoryText::kCapacity];
  const std::size_t length = utf8 ? Cp437FromUtf8(path, codes) : path.copy(codes, path.size());
  std::replace(codes, codes + length, '/', '\\');
  DirectoryText text(kRoot);
  text.Append(std::string_view(codes, length));
  return text;
}

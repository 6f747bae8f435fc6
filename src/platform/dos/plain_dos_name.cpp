/*
 * Splits a name at its first dot and holds each part to a length and a fixed set of characters.
 */
#include "platform/dos/plain_dos_name.h"

namespace {

bool PlainCharacter(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("-_~!#$@(){}").find(c) != std::string_view::npos;
}

bool PlainPart(std::string_view part, std::size_t longest) {
  if (part.empty() || part.size() > longest) return false;
  for (const char c : part)
    if (!PlainCharacter(c)) return false;
  return true;
}

}  // namespace

bool IsPlainDosName(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return PlainPart(name, 8);
  // A second dot lands in the extension and is refused there: "A.B.C" leaves "B.C". "NAME." fails
  // on its empty extension.
  std::string_view extension = name;
  extension.remove_prefix(dot + 1);
  return PlainPart(std::string_view(name.data(), dot), 8) && PlainPart(extension, 3);
}

#include "platform/dos/dos_program_image.h"

#include <algorithm>

namespace {

// std::string_view's starts_with checks a range and so links the exception
// runtime into a Debug build.
bool Begins(std::string_view bytes, std::string_view magic) {
  return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

std::uint32_t Word(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
}

bool StartsMz(std::string_view dosHeader) { return Begins(dosHeader, "MZ") || Begins(dosHeader, "ZM"); }

// NE's target system: 5 is European DOS 4, 6 Borland's DOS extender.
bool NeForDos(std::string_view header) {
  if (header.size() <= 0x36) return false;
  const auto system = static_cast<unsigned char>(header[0x36]);
  return system == 5 || system == 6;
}

// LE's OS word 4 is a Windows virtual device driver; the others are the
// programs of DOS extenders.
bool LeForDos(std::string_view header) { return header.size() < 0x0C || Word(header, 0x0A) != 4; }

}  // namespace

std::uint32_t NewHeaderOffset(std::string_view dosHeader, std::uint64_t fileSize) {
  if (!StartsMz(dosHeader) || dosHeader.size() < kDosHeaderSize) return 0;
  const std::uint32_t relocations = Word(dosHeader, 0x06);
  const std::uint32_t relocationTable = Word(dosHeader, 0x18);
  if (relocations != 0 && relocationTable < 0x40) return 0;
  const std::uint32_t offset = Word(dosHeader, 0x3C) | Word(dosHeader, 0x3E) << 16;
  if (offset < 0x40 || offset >= fileSize) return 0;
  return offset;
}

bool IsDosProgram(std::string_view dosHeader, std::string_view newHeader) {
  if (!StartsMz(dosHeader)) return false;
  if (Begins(newHeader, std::string_view("PE\0\0", 4))) return false;
  if (Begins(newHeader, "NE")) return NeForDos(newHeader);
  if (Begins(newHeader, "LE")) return LeForDos(newHeader);
  return !Begins(newHeader, "LX") && !Begins(newHeader, "W3") && !Begins(newHeader, "W4");
}

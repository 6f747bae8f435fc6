#pragma once
// Telling a DOS program from the first bytes of its file: an MZ executable
// that is not one of the new formats (Windows, OS/2) whose DOS stub only
// says that it cannot run in DOS.
#include <cstddef>
#include <cstdint>
#include <string_view>

// Enough of the file's start for the MZ header and its e_lfanew field.
constexpr std::size_t kDosHeaderSize = 0x40;
// Enough of a new-format header for NE's target system and LE's.
constexpr std::size_t kNewHeaderSize = 0x40;

// Where a new-format header would stand (e_lfanew), 0 when the file cannot
// have one: no MZ, relocations where the header would be, or a field that
// points into the MZ header or past the end of the file.
std::uint32_t NewHeaderOffset(std::string_view dosHeader, std::uint64_t fileSize);

// The file's first bytes (up to kDosHeaderSize) and those at NewHeaderOffset
// (up to kNewHeaderSize; empty when it is 0): true for a DOS program, a
// DOS-extender's LE program included.
bool IsDosProgram(std::string_view dosHeader, std::string_view newHeader);

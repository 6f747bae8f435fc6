/*
 * Decides from a file's bytes, not its extension, whether it is a DOS program. IsDosProgramFile
 * has ReadAt fetch the leading header, asks NewHeaderOffset where a newer one lies, and passes
 * both to IsDosProgram. A file that cannot be opened counts as none.
 */
#include "platform/seam/dos_program_file.h"

#include <string_view>

#include "platform/dos/dos_program_image.h"
#include "platform/seam/dos_file_names.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_api.h"

namespace {

// The offset goes in the OVERLAPPED in two halves: 0x100000010 gives Offset 0x10 and OffsetHigh 1.
// A failed read, as at the file's end, yields 0.
std::size_t ReadAt(HANDLE file, std::uint64_t at, char* out, DWORD size) {
  OVERLAPPED place{};
  place.Offset = static_cast<DWORD>(at);
  place.OffsetHigh = static_cast<DWORD>(at >> 32);
  DWORD got = 0;
  return ReadFile(file, out, size, &got, &place) ? got : 0;
}

}  // namespace

// The same bytes as on every system decide; Windows's own GetBinaryTypeW
// (SCS_DOS_BINARY) agrees on them, and the tests under wine say so.
bool IsDosProgramFile(const char* file) {
  wchar_t name[kDosNameCapacity];
  WidenCp437(file, name, kDosNameCapacity);
  const HANDLE handle = CreateFileW(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  bool dos = false;
  LARGE_INTEGER size{};
  // Devices and pipes are turned away before any read, which could wait for input.
  if (GetFileType(handle) == FILE_TYPE_DISK && GetFileSizeEx(handle, &size)) {
    char start[kDosHeaderSize];
    const std::string_view header(start, ReadAt(handle, 0, start, sizeof start));
    const std::uint32_t at = NewHeaderOffset(header, static_cast<std::uint64_t>(size.QuadPart));
    char newHeader[kNewHeaderSize];
    const std::size_t newSize = at == 0 ? 0 : ReadAt(handle, at, newHeader, sizeof newHeader);
    dos = IsDosProgram(header, std::string_view(newHeader, newSize));
  }
  CloseHandle(handle);
  return dos;
}

/*
 * Turns a name into that of an existing entry of the current directory, ignoring ASCII case. The
 * name as given wins if it exists; without any match it comes back unchanged, cut if too long.
 */
#include "platform/seam/dos_file_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <cstring>

namespace {

char LowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerCase(a[i]) != LowerCase(b[i])) return false;
  return true;
}

}  // namespace

void FindDosFile(std::string_view name, char (&found)[kDosNameCapacity]) {
  const std::size_t length = name.size() < kDosNameCapacity - 1 ? name.size() : kDosNameCapacity - 1;
  std::memcpy(found, name.data(), length);
  found[length] = '\0';
  struct stat status;
  // A cut name is not searched for; lstat lets a dangling link count as there.
  if (length != name.size() || lstat(found, &status) == 0) return;

  const int directory = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) return;
  // Directory entries straight into a fixed buffer: opendir would take memory
  // from the heap. The kernel's records have the layout of dirent64.
  alignas(dirent64) static char entries[16 * 1024];
  bool matched = false;
  for (;;) {
    const long size = syscall(SYS_getdents64, directory, entries, sizeof entries);
    if (size <= 0) break;
    for (long offset = 0; offset < size;) {
      const auto* entry = reinterpret_cast<const dirent64*>(entries + offset);
      offset += entry->d_reclen;
      const std::string_view candidate(entry->d_name);
      if (!SameIgnoringCase(candidate, name)) continue;
      // Of several matches the lowest in byte order wins, whatever order the kernel lists them in:
      // README before Readme, as 'E' is 69 and 'e' 101.
      if (matched && std::strcmp(entry->d_name, found) >= 0) continue;
      // A match is as long as name, so it fits with its null.
      std::memcpy(found, entry->d_name, candidate.size() + 1);
      matched = true;
    }
  }
  close(directory);
}

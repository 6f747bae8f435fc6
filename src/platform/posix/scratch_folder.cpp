#include "platform/posix/scratch_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view kTemplate = "/kirovex-dos-XXXXXX";

// The folder of the child that runs, for a stop that ends the system
// before the run has removed it.
char folderLeft[kScratchPathCapacity];
volatile bool anyFolderLeft = false;

// The folder's path goes into a child's configuration: only characters that
// no configuration reads as more than a text.
bool PlainPath(std::string_view path) {
  if (!path.starts_with('/')) return false;
  for (const char c : path) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       std::string_view("/._-+,@~").find(c) != std::string_view::npos;
    if (!plain) return false;
  }
  return true;
}

// Without the C library's directory streams, which allocate: a buffer of
// entries for each level. What a DOS program can make is at most a few
// levels deep; deeper ones are left.
void RemoveContents(int folder, int depth) {
  char entries[4096];
  for (;;) {
    const ssize_t got = getdents64(folder, entries, sizeof entries);
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
      at += entry->d_reclen;
      const std::string_view name = entry->d_name;
      if (name == "." || name == ".." || unlinkat(folder, entry->d_name, 0) == 0 || depth == 0) continue;
      const int inner = openat(folder, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (inner < 0) continue;
      RemoveContents(inner, depth - 1);
      unlinkat(folder, entry->d_name, AT_REMOVEDIR);
    }
  }
  close(folder);
}

}  // namespace

bool MakeScratchFolder(char (&folder)[kScratchPathCapacity]) {
  const char* base = std::getenv("TMPDIR");
  if (base == nullptr || !PlainPath(base) || std::strlen(base) + kTemplate.size() >= sizeof folder)
    base = "/tmp";
  const std::string_view start = base;
  char* end = std::copy(start.begin(), start.end(), folder);
  *std::copy(kTemplate.begin(), kTemplate.end(), end) = '\0';
  if (mkdtemp(folder) == nullptr) return false;
  std::memcpy(folderLeft, folder, sizeof folderLeft);
  anyFolderLeft = true;
  return true;
}

bool ScratchFile(const char* folder, const char* name, char (&path)[kScratchPathCapacity]) {
  const std::size_t folderLength = std::strlen(folder);
  const std::size_t nameLength = std::strlen(name);
  if (folderLength + 1 + nameLength >= sizeof path) return false;
  std::memcpy(path, folder, folderLength);
  path[folderLength] = '/';
  std::memcpy(path + folderLength + 1, name, nameLength + 1);
  return true;
}

void RemoveScratchFolder(const char* folder) {
  const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) RemoveContents(fd, 8);
  rmdir(folder);
  anyFolderLeft = false;  // a child at a time, so a folder at a time
}

void RemoveScratchFolderLeft() {
  if (anyFolderLeft) RemoveScratchFolder(folderLeft);
}

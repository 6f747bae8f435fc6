// A FUSE file system whose reads do not answer, as a hung network mount's:
// one document, cat.doc (also as DISK.DOC), whose every read waits for the
// given seconds, or until the file system is ended (SIGTERM), and then fails.
// Where a file is given, the document's first bytes are that file's and come
// at once: the reads past them wait and fail.
//   hung_file_system SECONDS MOUNTPOINT [FIRST_BYTES]
#define FUSE_USE_VERSION 31
#include <fuse.h>
#include <fuse_lowlevel.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr const char* kNames[] = {"/cat.doc", "/DISK.DOC"};
int readSeconds = 30;
std::string firstBytes;

bool IsDocument(const char* path) {
  for (const char* name : kNames)
    if (std::strcmp(path, name) == 0) return true;
  return false;
}

int GetAttributes(const char* path, struct stat* status, fuse_file_info*) {
  std::memset(status, 0, sizeof *status);
  if (std::strcmp(path, "/") == 0) {
    status->st_mode = S_IFDIR | 0755;
    status->st_nlink = 2;
    return 0;
  }
  if (!IsDocument(path)) return -ENOENT;
  status->st_mode = S_IFREG | 0444;
  status->st_nlink = 1;
  status->st_size = 1 << 20;
  return 0;
}

int ReadDirectory(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
                  fuse_readdir_flags) {
  if (std::strcmp(path, "/") != 0) return -ENOENT;
  fill(buffer, ".", nullptr, 0, FUSE_FILL_DIR_PLUS);
  fill(buffer, "..", nullptr, 0, FUSE_FILL_DIR_PLUS);
  for (const char* name : kNames) fill(buffer, name + 1, nullptr, 0, FUSE_FILL_DIR_PLUS);
  return 0;
}

int Open(const char* path, fuse_file_info* file) {
  if (!IsDocument(path)) return -ENOENT;
  file->direct_io = 1;  // every read reaches the daemon: none from the page cache
  return 0;
}

// Waits in small steps, so that the end of the file system ends the wait.
int Read(const char*, char* buffer, size_t size, off_t offset, fuse_file_info*) {
  if (static_cast<std::size_t>(offset) < firstBytes.size()) {
    const std::size_t count = std::min(size, firstBytes.size() - static_cast<std::size_t>(offset));
    std::memcpy(buffer, firstBytes.data() + offset, count);
    return static_cast<int>(count);
  }
  fuse_session* session = fuse_get_session(fuse_get_context()->fuse);
  for (int step = 0; step < readSeconds * 100 && !fuse_session_exited(session); ++step) {
    const timespec pause{0, 10'000'000};
    nanosleep(&pause, nullptr);
  }
  return -EIO;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) return 2;
  readSeconds = std::atoi(argv[1]);
  if (argc == 4) {
    std::ifstream file(argv[3], std::ios::binary);
    if (!file) return 2;
    firstBytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  fuse_operations operations{};
  operations.getattr = GetAttributes;
  operations.readdir = ReadDirectory;
  operations.open = Open;
  operations.read = Read;
  // Foreground, the kernel's own permission checks, the mount point.
  char* arguments[] = {argv[0],
                       const_cast<char*>("-f"),
                       const_cast<char*>("-o"),
                       const_cast<char*>("default_permissions"),
                       argv[2],
                       nullptr};
  return fuse_main(5, arguments, &operations, nullptr);
}

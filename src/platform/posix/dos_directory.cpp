#include "platform/dos_directory.h"

#include <langinfo.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/dos/unix_path_text.h"
#include "platform/dos_codes.h"
#include "platform/program_stop.h"
#include "platform/seam/error_to_dos_code.h"

DirectoryText GetCurrentDirectory(int drive) {
  static_assert(2 + PATH_MAX - 1 <= DirectoryText::kCapacity);  // "C:" and the path without its end
  static char path[PATH_MAX];
  if ((drive != 0 && drive != 3) || getcwd(path, sizeof path) == nullptr || path[0] != '/')
    return DirectoryText("C:\\");
  // The locale is the one that the start-up took from the environment.
  return DosTextOfPath(path, std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0);
}

// One file system: its root is drive C:.
std::size_t CurrentRootLength() { return 3; }

void ChangeDirectory(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':') {
    if (path[0] != 'C' && path[0] != 'c') {
      PendingIoError = kInvalidDrive;
      return;
    }
    path.remove_prefix(2);
  }
  if (path.empty()) return;  // the drive alone
  char unixPath[ShortString::kCapacity + 1];
  std::size_t length = 0;
  for (char c : path) {
    if (length == ShortString::kCapacity) break;
    unixPath[length++] = c == '\\' ? '/' : c;
  }
  unixPath[length] = '\0';
  // A directory that is not there is a path not found, as DOS says.
  if (chdir(unixPath) != 0) PendingIoError = errno == ENOENT ? kPathNotFound : DosCodeOf(errno);
}

/*
 * Translates between the Unix working directory and its DOS form on drive C:. Reading turns "/"
 * into "\" behind a fixed "C:\"; changing strips the drive and turns "\" back into "/". A failed
 * change is left in PendingIoError for the caller to act on.
 */
#include "platform/dos_directory.h"

#include <cerrno>
#include <climits>
#include <unistd.h>

#include "platform/dos_error_codes.h"
#include "platform/program_stop.h"

namespace {

constexpr int kPathNotFound = 3;
constexpr int kInvalidDrive = 15;

}  // namespace

ShortString GetCurrentDirectory(int drive) {
  static char path[PATH_MAX];
  ShortString text("C:\\");
  if ((drive != 0 && drive != 3) || getcwd(path, sizeof path) == nullptr || path[0] != '/')
    return text;
  for (const char* c = path + 1; *c != '\0'; ++c) {
    const char dos = *c == '/' ? '\\' : *c;
    text.Append(std::string_view(&dos, 1));
  }
  return text;
}

void ChangeDirectory(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':') {
    if (path[0] != 'C' && path[0] != 'c') {
      PendingIoError = kInvalidDrive;
      return;
    }
    // What follows the colon may be relative: "C:games" becomes "games", looked up from the
    // current directory.
    path.remove_prefix(2);
  }
  if (path.empty()) return;  // the drive alone
  // chdir needs a terminating NUL, which a string_view does not promise; the extra byte holds it.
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

#include "platform/dos_directory.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <langinfo.h>
#include <unistd.h>

#include "platform/cp437.h"
#include "platform/dos_error_codes.h"
#include "platform/program_stop.h"

namespace {

constexpr int kPathNotFound = 3;
constexpr int kInvalidDrive = 15;

}  // namespace

DirectoryText GetCurrentDirectory(int drive) {
  static_assert(2 + PATH_MAX - 1 <= DirectoryText::kCapacity);  // "C:" and the path without its end
  static char path[PATH_MAX];
  static char codes[PATH_MAX];
  DirectoryText text("C:\\");
  if ((drive != 0 && drive != 3) || getcwd(path, sizeof path) == nullptr || path[0] != '/')
    return text;
  // The locale is the one that the start-up took from the environment.
  const std::string_view below(path + 1);
  std::size_t length = below.size();
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0)
    length = Cp437FromUtf8(below, codes);
  else
    below.copy(codes, length);
  std::replace(codes, codes + length, '/', '\\');
  text.Append(std::string_view(codes, length));
  return text;
}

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

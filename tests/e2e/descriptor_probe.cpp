// A child for the menu to start, as a disk's program or as lp: writes every
// descriptor that it found open above the standard three, with what it names,
// one a line, to the file that DESCRIPTORS_SEEN names; then, when its input is
// no terminal (it is lp's job), reads that to the end. It writes
// "child-was-here" for the tests that wait for a child.
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>

int main() {
  std::string found;
  for (int fd = 3; fd < 256; ++fd) {
    if (fcntl(fd, F_GETFD) < 0) continue;
    char target[PATH_MAX] = "?";
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
    if (length >= 0) target[length] = '\0';
    found += std::to_string(fd) + " " + target + "\n";
  }
  const char* seen = std::getenv("DESCRIPTORS_SEEN");
  if (seen == nullptr || !(std::ofstream(seen) << found)) return 2;
  if (!isatty(0)) {
    char buffer[4096];
    while (read(0, buffer, sizeof buffer) > 0) {
    }
  }
  return write(1, "child-was-here", 14) == 14 ? 0 : 2;
}

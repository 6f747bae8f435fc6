// A crash inside the system, for tests only: linked into a copy of the
// program with --wrap=read, this read() crashes the process with a genuine
// invalid memory access as soon as the keyboard delivers Ctrl-] (a byte no
// test sends otherwise). The product's own sources know nothing of it.
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

extern "C" ssize_t __real_read(int fd, void* buffer, size_t size);

namespace {

constexpr unsigned char kCrashKey = 0x1D;  // Ctrl-]

[[noreturn]] void Crash() {
  // A page that may not be touched, so the fault is real and the compiler
  // cannot turn it into anything else.
  void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  *static_cast<volatile int*>(page) = 1;
  _exit(99);  // only if the page could be written after all
}

}  // namespace

extern "C" ssize_t __wrap_read(int fd, void* buffer, size_t size) {
  const ssize_t got = __real_read(fd, buffer, size);
  if (fd == STDIN_FILENO && got > 0 && std::memchr(buffer, kCrashKey, static_cast<size_t>(got)) != nullptr)
    Crash();
  return got;
}

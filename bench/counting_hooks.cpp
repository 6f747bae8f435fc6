// Linked into the counting build of the program: every heap allocation after
// the start-up (the first wait for a key) is counted. operator new takes its
// memory from malloc, so it is counted too.
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>

#include "hook_counters.h"

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {

HookCounters* counters = nullptr;

// Runs before main, so the start-up's own allocations are not counted.
__attribute__((constructor)) void MapCounters() {
  const char* path = std::getenv(kCountsVariable);
  if (path == nullptr) return;
  const int fd = open(path, O_RDWR | O_CLOEXEC);
  if (fd < 0) return;
  void* shared = mmap(nullptr, sizeof(HookCounters), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  if (shared == MAP_FAILED) return;
  counters = static_cast<HookCounters*>(shared);
  counters->owner = getpid();
}

void Count(std::size_t bytes) {
  if (counters == nullptr || counters->started == 0 || counters->owner != getpid()) return;
  ++counters->allocations;
  counters->allocatedBytes += static_cast<long>(bytes);
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) {
  Count(size);
  return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
  Count(count * size);
  return __libc_calloc(count, size);
}

void* realloc(void* old, std::size_t size) {
  Count(size);
  return __libc_realloc(old, size);
}

void* memalign(std::size_t alignment, std::size_t size) {
  Count(size);
  return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }

int posix_memalign(void** result, std::size_t alignment, std::size_t size) {
  void* memory = memalign(alignment, size);
  if (memory == nullptr) return ENOMEM;
  *result = memory;
  return 0;
}

void* valloc(std::size_t size) { return memalign(static_cast<std::size_t>(getpagesize()), size); }

void free(void* memory) { __libc_free(memory); }

// The first wait for a key ends the start-up.
int poll(pollfd* fds, nfds_t count, int timeout) {
  using Poll = int (*)(pollfd*, nfds_t, int);
  static const auto real = reinterpret_cast<Poll>(dlsym(RTLD_NEXT, "poll"));
  if (counters != nullptr && counters->started == 0 && counters->owner == getpid()) {
    for (nfds_t i = 0; i < count; ++i)
      if (fds[i].fd == STDIN_FILENO) counters->started = 1;
  }
  return real(fds, count, timeout);
}

}  // extern "C"

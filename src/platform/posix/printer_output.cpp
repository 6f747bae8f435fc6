#include "platform/printer_output.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/interrupt_vectors.h"
#include "platform/printable_form.h"
#include "platform/program_stop.h"

extern char** environ;

namespace {

constexpr int kWriteFault = 160;

// Lines are held back and handed to lp a buffer at a time: a write and a
// wake-up of lp for every line would cost more than the printing. Every stop
// hands over what is held, from signal handlers too, so a handler may read
// all of this: the held length is published after the bytes it covers.
constexpr std::size_t kHeldCapacity = 64 * 1024;
char held[kHeldCapacity];
std::atomic<std::size_t> heldSize{0};
std::atomic<int> heldFor{-1};  // the pipe to lp
static_assert(std::atomic<std::size_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// With every signal blocked, so that no stop handler runs between a write and
// the note of what it took and hands a line over twice. Held bytes that lp
// did not take are dropped: lp has gone.
bool HandOverHeld() {
  sigset_t all, before;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);
  const int pipe = heldFor.load();
  const bool handed = pipe < 0 || WriteAll(pipe, held, heldSize.load());
  heldSize.store(0);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  return handed;
}

// The spooler's own messages would land on the menu's screen. The keyboard's
// signals are not for it: Ctrl-C while printing is the system's Ctrl-Break,
// acted on once the job is handed over whole.
[[noreturn]] void ExecSpooler(int input, const sigset_t& mask) {
  ApplySavedVectorsInChild();
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, nullptr);
  sigaction(SIGQUIT, &ignore, nullptr);
  sigprocmask(SIG_SETMASK, &mask, nullptr);
  const int quiet = open("/dev/null", O_WRONLY);
  dup2(input, STDIN_FILENO);
  dup2(quiet, STDOUT_FILENO);
  dup2(quiet, STDERR_FILENO);
  // Always plain text: lp would take a document that begins with %! for PostScript.
  char* argv[] = {const_cast<char*>("lp"), const_cast<char*>("-s"), const_cast<char*>("-o"),
                  const_cast<char*>("document-format=text/plain"), nullptr};
  execvpe("lp", argv, environ);
  _exit(127);
}

}  // namespace

void PrinterOutput::Open() {
  pipe_ = -1;
  spooler_ = -1;
}

void PrinterOutput::StartSpooler() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    PendingIoError = kWriteFault;
    return;
  }
  // Blocked across the fork, so that no signal reaches the child before its
  // dispositions are set.
  sigset_t all, before;
  sigfillset(&all);
  sigprocmask(SIG_SETMASK, &all, &before);
  spooler_ = fork();
  if (spooler_ == 0) ExecSpooler(ends[0], before);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  close(ends[0]);
  if (spooler_ < 0) {
    close(ends[1]);
    PendingIoError = kWriteFault;
    return;
  }
  pipe_ = ends[1];
  heldFor.store(pipe_);
}

void PrinterOutput::WriteLine(std::string_view text) {
  if (pipe_ < 0) StartSpooler();
  if (pipe_ < 0) return;
  char converted[PrintableFormCapacity(255) + 2];
  char* out = converted + PrintableForm(text, converted);
  *out++ = '\r';
  *out++ = '\n';
  const auto size = static_cast<std::size_t>(out - converted);
  if (heldSize.load() + size > kHeldCapacity && !HandOverHeld()) {
    PendingIoError = kWriteFault;
    return;
  }
  const std::size_t at = heldSize.load(std::memory_order_relaxed);
  std::memcpy(held + at, converted, size);
  heldSize.store(at + size, std::memory_order_release);
}

void PrinterOutput::Close() {
  if (pipe_ < 0) return;
  if (!HandOverHeld()) PendingIoError = kWriteFault;
  heldFor.store(-1);
  close(pipe_);
  pipe_ = -1;
  int status = 0;
  while (waitpid(spooler_, &status, 0) < 0) {
    if (errno != EINTR) {
      PendingIoError = kWriteFault;
      return;
    }
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) PendingIoError = kWriteFault;
}

// A stop is under way with a status of its own; a spooler that fails now
// cannot change it.
void HandOverPrinterOutput() { HandOverHeld(); }

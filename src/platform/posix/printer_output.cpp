#include "platform/printer_output.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <sys/wait.h>

#include "platform/dos_codes.h"
#include "platform/posix/child_process.h"
#include "platform/posix/write_all.h"
#include "platform/printable_form.h"
#include "platform/program_stop.h"

// The spooler is lp, of the default destination, so that PRINTER and LPDEST
// choose it as everywhere.

namespace {

// Lines are held back and handed to lp a buffer at a time: a write and a
// wake-up of lp for every line would cost more than the printing. Every stop
// hands over what is held, from signal handlers too, so a handler may read
// all of this: the held length is published after the bytes it covers.
constexpr std::size_t kHeldCapacity = 64 * 1024;
char held[kHeldCapacity];
std::atomic<std::size_t> heldSize{0};
std::atomic<int> heldFor{-1};  // the pipe to lp
static_assert(std::atomic<std::size_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

int spoolerInput = -1;  // the pipe to lp of the run, once lp is started
pid_t spooler = -1;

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
// acted on once the job is handed over whole. Always plain text: lp would
// take a document that begins with %! for PostScript.
void StartSpooler() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    PendingIoError = kWriteFault;
    return;
  }
  char* arguments[] = {const_cast<char*>("lp"), const_cast<char*>("-s"), const_cast<char*>("-o"),
                       const_cast<char*>("document-format=text/plain"), nullptr};
  int error = 0;
  spooler = StartChild({.file = "lp", .arguments = arguments, .searchPath = true, .input = ends[0],
                        .quiet = true, .deafToKeyboard = true},
                       error);
  close(ends[0]);
  if (spooler < 0) {
    close(ends[1]);
    PendingIoError = kWriteFault;
    return;
  }
  spoolerInput = ends[1];
  heldFor.store(spoolerInput);
}

}  // namespace

// lp names the job itself.
void PrinterOutput::Open(std::string_view) {
  spoolerInput = -1;
  spooler = -1;
}

void PrinterOutput::WriteLine(std::string_view text) {
  if (spoolerInput < 0) StartSpooler();
  if (spoolerInput < 0) return;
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
  if (spoolerInput < 0) return;
  if (!HandOverHeld()) PendingIoError = kWriteFault;
  heldFor.store(-1);
  close(spoolerInput);
  spoolerInput = -1;
  int status = 0;
  if (!WaitForChild(spooler, false, status) || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    PendingIoError = kWriteFault;
}

// A stop is under way with a status of its own; a spooler that fails now
// cannot change it.
void HandOverPrinterOutput() { HandOverHeld(); }

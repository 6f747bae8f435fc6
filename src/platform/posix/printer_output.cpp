#include "platform/printer_output.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/dos/printable_form.h"
#include "platform/dos_codes.h"
#include "platform/failure_reason.h"
#include "platform/posix/child_process.h"
#include "platform/posix/noted_signals.h"
#include "platform/posix/write_all.h"
#include "platform/program_stop.h"
#include "platform/seam/terminal.h"

// The spooler is lp, of the default destination, so that PRINTER and LPDEST
// choose it as everywhere.

namespace {

// Lines are held back and handed to lp a buffer at a time: a write and a
// wake-up of lp for every line would cost more than the printing. Every stop
// hands over what lp has not yet taken, from the handlers of crashes too, so
// a handler may read all of this: each size is published after the bytes it
// covers, and what lp took is noted as soon as a write returns.
constexpr std::size_t kHeldCapacity = 64 * 1024;
char held[kHeldCapacity];
std::atomic<std::size_t> heldSize{0};
std::atomic<std::size_t> handedSize{0};  // of the held bytes, those lp has taken
std::atomic<int> heldFor{-1};            // the pipe to lp
static_assert(std::atomic<std::size_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

int spoolerInput = -1;   // the pipe to lp of the run, once lp is started; non-blocking
int spoolerErrors = -1;  // what lp says on its standard error
int spoolerEnd = -1;     // readable once lp has ended
pid_t spooler = -1;
char jobTitle[256];

// The beginning of what lp said, for the report of a failed job; the rest is
// read and dropped, so that lp never waits on it.
char message[1024];
std::size_t messageSize = 0;
bool messageToReport = false;

void CloseDescriptor(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

void ReadSpoolerMessage() {
  if (spoolerErrors < 0) return;
  char chunk[512];
  for (;;) {
    const ssize_t got = read(spoolerErrors, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got == 0) CloseDescriptor(spoolerErrors);  // lp has said all it will
    if (got <= 0) return;
    const std::size_t kept = std::min(static_cast<std::size_t>(got), sizeof message - messageSize);
    std::memcpy(message + messageSize, chunk, kept);
    messageSize += kept;
  }
}

// A spooler that failed: what it said is kept for the report, and the run is
// over.
void SpoolerFailed() {
  ReadSpoolerMessage();
  messageToReport = messageSize > 0;
  PendingIoError = kWriteFault;
}

// Waits for lp to take bytes, or with forTheEnd to end, reading what it says
// meanwhile. A second Ctrl-C ends at once; what lp has not taken is dropped.
void WaitForSpooler(bool forTheEnd) {
  const short events = forTheEnd ? POLLIN : POLLOUT;
  pollfd waits[2] = {{forTheEnd ? spoolerEnd : spoolerInput, events, 0}, {spoolerErrors, POLLIN, 0}};
  WaitReady(waits, 2);
  ReadSpoolerMessage();
  if (BreaksNoted() >= 2) BreakStop();
}

// Every held byte to lp, waiting as long as lp needs, acting on the signals
// that come meanwhile. Held bytes that lp did not take are dropped: lp has
// gone.
bool HandOverHeld() {
  const int pipe = heldFor.load();
  bool handed = true;
  while (pipe >= 0 && handedSize.load() < heldSize.load()) {
    const std::size_t from = handedSize.load();
    const ssize_t written = write(pipe, held + from, heldSize.load() - from);
    if (written > 0) {
      handedSize.store(from + static_cast<std::size_t>(written));
    } else if (written < 0 && (errno == EAGAIN || errno == EINTR)) {
      WaitForSpooler(false);
    } else {
      handed = false;
      break;
    }
  }
  heldSize.store(0);
  handedSize.store(0);
  return handed;
}

// The spooler's own messages would land on the menu's screen: kept from its
// standard error instead. The keyboard's signals are not for it: Ctrl-C while
// printing is the system's Ctrl-Break, acted on once the job is handed over
// whole. Always plain text: lp would take a document that begins with %! for
// PostScript, and a spooler would take cat.doc for a word processor's by its
// name.
void StartSpooler() {
  int ends[2], errors[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    PendingIoError = kWriteFault;
    return;
  }
  if (pipe2(errors, O_CLOEXEC) != 0) {
    close(ends[0]);
    close(ends[1]);
    PendingIoError = kWriteFault;
    return;
  }
  char* arguments[] = {const_cast<char*>("lp"),
                       const_cast<char*>("-s"),
                       const_cast<char*>("-t"),
                       jobTitle,
                       const_cast<char*>("-o"),
                       const_cast<char*>("document-format=text/plain"),
                       nullptr};
  int error = 0;
  spooler = StartChild({.file = "lp",
                        .arguments = arguments,
                        .searchPath = true,
                        .input = ends[0],
                        .quiet = true,
                        .errors = errors[1],
                        .deafToKeyboard = true},
                       error);
  close(ends[0]);
  close(errors[1]);
  spoolerErrors = errors[0];
  fcntl(spoolerErrors, F_SETFL, O_NONBLOCK);
  if (spooler < 0) {
    close(ends[1]);
    PendingIoError = kWriteFault;
    if (error == ENOENT)
      NoteFailureReason({"lp is not installed: install the package cups-client to print"});
    else
      NoteFailureReason({"lp cannot be started: ", strerror(error)});
    return;
  }
  spoolerEnd = static_cast<int>(syscall(SYS_pidfd_open, spooler, 0));  // -1 on kernels before 5.3
  spoolerInput = ends[1];
  fcntl(spoolerInput, F_SETFL, O_NONBLOCK);
  heldFor.store(spoolerInput);
}

// lp's status once it has ended; false when it cannot be known.
bool WaitForSpoolerEnd(int& status) {
  if (spoolerEnd < 0) return WaitForChild(spooler, false, status);
  for (;;) {
    const pid_t ended = waitpid(spooler, &status, WNOHANG);
    if (ended == spooler) return true;
    if (ended < 0 && errno != EINTR) return false;
    WaitForSpooler(true);
  }
}

// A line of lp's message as the user may read it: no control code acts on
// the terminal.
void ReportMessageLine(std::string_view line) {
  constexpr std::string_view kPrefix = "kirovex: lp: ";
  char text[kPrefix.size() + sizeof message + 2];
  char* out = std::copy(kPrefix.begin(), kPrefix.end(), text);
  for (const char c : line) {
    const auto code = static_cast<unsigned char>(c);
    *out++ = code < 32 && c != '\t' ? '?' : code == 127 ? '?' : c;
  }
  const std::string_view end = RestoredLineEnd();
  out = std::copy(end.begin(), end.end(), out);
  WriteBefore(STDERR_FILENO, text, static_cast<std::size_t>(out - text), StopDeadline());
}

}  // namespace

// The job is the document's: its name is the title that the spooler shows and
// prints.
void PrinterOutput::Open(std::string_view documentName) {
  const std::size_t titleLength = std::min(documentName.size(), sizeof jobTitle - 1);
  std::copy_n(documentName.data(), titleLength, jobTitle);
  jobTitle[titleLength] = '\0';
  spoolerInput = -1;
  spooler = -1;
  messageSize = 0;
  HoldBreaksWhilePrinting(true);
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
    SpoolerFailed();
    return;
  }
  const std::size_t at = heldSize.load(std::memory_order_relaxed);
  std::memcpy(held + at, converted, size);
  heldSize.store(at + size, std::memory_order_release);
}

void PrinterOutput::Close() {
  if (spoolerInput >= 0) {
    const bool handed = HandOverHeld();
    heldFor.store(-1);
    CloseDescriptor(spoolerInput);
    int status = 0;
    if (!WaitForSpoolerEnd(status) || !handed || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      SpoolerFailed();
  }
  CloseDescriptor(spoolerErrors);
  CloseDescriptor(spoolerEnd);
  HoldBreaksWhilePrinting(false);
}

// A stop is under way with a status of its own; a spooler that fails now
// cannot change it. After a second Ctrl-C, what lp has not taken is dropped.
void HandOverPrinterOutput() {
  const int pipe = heldFor.load();
  if (pipe >= 0 && BreaksNoted() < 2) {
    const std::size_t from = handedSize.load();
    const std::size_t size = heldSize.load();
    if (from < size) handedSize.store(from + WriteBefore(pipe, held + from, size - from, StopDeadline()));
  }
  if (!messageToReport) return;
  messageToReport = false;
  std::string_view said(message, messageSize);
  while (!said.empty()) {
    const std::size_t end = said.find('\n');
    std::string_view line(said.data(), end == std::string_view::npos ? said.size() : end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) ReportMessageLine(line);
    said.remove_prefix(end == std::string_view::npos ? said.size() : end + 1);
  }
}

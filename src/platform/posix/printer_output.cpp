#include "platform/printer_output.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>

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
// Once lp has the whole job: a reading end of its pipe of the system's own,
// and the bytes lp had not read then, to tell a hung lp at a stop.
int spoolerWatch = -1;
std::size_t spoolerGiven = 0;
// The keyboard's terminal hung up while the system waited for lp: a hang-up
// that came as the terminal's end alone (SIGHUP ignored, as under nohup).
bool keyboardGone = false;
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
// The keyboard is watched for its hang-up too, where it is a terminal: a
// hung lp must not keep a system whose terminal has gone.
void WaitForSpooler(bool forTheEnd) {
  const int keyboard = isatty(STDIN_FILENO) ? STDIN_FILENO : -1;
  const short events = forTheEnd ? POLLIN : POLLOUT;
  pollfd waits[3] = {{forTheEnd ? spoolerEnd : spoolerInput, events, 0},
                     {spoolerErrors, POLLIN, 0},
                     {keyboard, 0, 0}};
  WaitReady(waits, 3);
  ReadSpoolerMessage();
  if (BreaksNoted() >= 2) BreakStop();
  if ((waits[2].revents & (POLLHUP | POLLERR)) != 0) keyboardGone = true;
}

// The run is over: a terminal gone is the keyboard's read fault, anything
// else lp's write fault.
void PrintingFailed() {
  if (keyboardGone)
    PendingIoError = kReadFault;
  else
    SpoolerFailed();
}

// The held bytes from from that go to lp in one write: whole lines of at
// most PIPE_BUF bytes, which a pipe takes whole or not at all, so that
// whenever a job is cut, by any stop, it is cut at a line end. A carriage
// return is held only at the end of a line, with its line feed.
std::size_t WholeLinesFrom(std::size_t from, std::size_t size) {
  if (size - from <= PIPE_BUF) return size - from;
  const void* lastEnd = memrchr(held + from, '\r', PIPE_BUF - 1);
  return lastEnd == nullptr ? PIPE_BUF : static_cast<const char*>(lastEnd) + 2 - (held + from);
}

// Every held byte to lp, waiting as long as lp needs, acting on the signals
// that come meanwhile. Held bytes that lp did not take are dropped: lp has
// gone.
bool HandOverHeld() {
  const int pipe = heldFor.load();
  bool handed = true;
  while (pipe >= 0 && handedSize.load() < heldSize.load()) {
    const std::size_t from = handedSize.load();
    const ssize_t written = write(pipe, held + from, WholeLinesFrom(from, heldSize.load()));
    if (written > 0) {
      handedSize.store(from + static_cast<std::size_t>(written));
    } else if (written < 0 && (errno == EAGAIN || errno == EINTR) && !keyboardGone) {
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
// whole. Nor is the terminal's hang-up: a window closed while printing ends
// the system, which hands over what it holds, and lp prints what it got.
// Always plain text: lp would take a document that begins with %! for
// PostScript, and a spooler would take cat.doc for a word processor's file
// by its name.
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
                        .deafToKeyboard = true,
                        .deafToHangUp = true},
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
    if ((ended < 0 && errno != EINTR) || keyboardGone) return false;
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

// A reading end of the pipe to lp of the system's own, to see how much lp
// has not read; it leaves lp's end of the input as it is.
int WatchOf(int pipe) {
  char path[32] = "/proc/self/fd/";
  *std::to_chars(path + 14, path + sizeof path - 1, pipe).ptr = '\0';
  return open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

std::size_t Unread(int watch) {
  int unread = 0;
  return watch >= 0 && ioctl(watch, FIONREAD, &unread) == 0 ? static_cast<std::size_t>(unread) : 0;
}

bool SpoolerEndedBefore(const timespec& deadline) {
  for (;;) {
    if (waitpid(spooler, nullptr, WNOHANG) != 0) return true;
    const int left = MillisecondsUntil(deadline);
    if (left == 0) return false;
    pollfd end{spoolerEnd, POLLIN, 0};  // without it, a sleep
    poll(&end, 1, spoolerEnd >= 0 ? left : std::min(left, 10));
  }
}

// At a stop, once lp has its input: lp is given until the stop's deadline to
// end. One still running then that has read nothing of what it was given
// hangs, and is ended (SIGTERM, then SIGKILL), so that no process is left;
// one that reads, or has read everything, prints what it got.
void EndHungSpooler(int& watch, std::size_t given) {
  const bool ended = spooler <= 0 || SpoolerEndedBefore(StopDeadline());
  const std::size_t unread = Unread(watch);
  CloseDescriptor(watch);
  if (ended || unread == 0 || unread < given) return;
  kill(spooler, SIGTERM);
  if (SpoolerEndedBefore(DeadlineIn(200))) return;
  kill(spooler, SIGKILL);
  SpoolerEndedBefore(DeadlineIn(1000));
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
  keyboardGone = false;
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
    PrintingFailed();
    return;
  }
  const std::size_t at = heldSize.load(std::memory_order_relaxed);
  std::memcpy(held + at, converted, size);
  heldSize.store(at + size, std::memory_order_release);
}

void PrinterOutput::Close() {
  if (spoolerInput >= 0) {
    const bool handed = HandOverHeld();
    spoolerWatch = WatchOf(spoolerInput);
    spoolerGiven = Unread(spoolerWatch);
    heldFor.store(-1);
    CloseDescriptor(spoolerInput);
    int status = 0;
    if (!WaitForSpoolerEnd(status) || !handed || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      PrintingFailed();
    CloseDescriptor(spoolerWatch);
  }
  CloseDescriptor(spoolerErrors);
  CloseDescriptor(spoolerEnd);
  HoldBreaksWhilePrinting(false);
}

// A stop is under way with a status of its own; a spooler that fails now
// cannot change it. After a second Ctrl-C, what lp has not taken is dropped.
void HandOverPrinterOutput() {
  const int pipe = heldFor.exchange(-1);
  if (pipe >= 0) {
    int watch = WatchOf(pipe);
    const std::size_t unreadBefore = Unread(watch);
    std::size_t handed = 0;
    for (std::size_t from = handedSize.load(), size = heldSize.load(); from < size && BreaksNoted() < 2;) {
      const std::size_t chunk = WholeLinesFrom(from, size);
      if (WriteBefore(pipe, held + from, chunk, StopDeadline()) < chunk) break;
      from += chunk;
      handed += chunk;
      handedSize.store(from);
    }
    close(pipe);
    EndHungSpooler(watch, unreadBefore + handed);
  } else if (spoolerWatch >= 0) {
    EndHungSpooler(spoolerWatch, spoolerGiven);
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

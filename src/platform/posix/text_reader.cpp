#include "platform/text_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

#include "platform/console.h"
#include "platform/failure_reason.h"
#include "platform/posix/child_process.h"
#include "platform/posix/noted_signals.h"
#include "platform/posix/write_all.h"
#include "platform/program_stop.h"
#include "platform/seam/dos_file_names.h"
#include "platform/seam/error_to_dos_code.h"

// A read that a file system does not answer (a FUSE daemon that hangs, a
// network mount gone) cannot be interrupted, not even by SIGKILL, until it
// returns. So the system reads a document itself only from a local disk;
// anything else (a FUSE or network file system, a FIFO, a device) a helper
// process finds, opens and copies into a pipe, and the reader waits on the
// pipe with the signals in view. A stop leaves behind a helper that the
// kernel holds; it ends as soon as its read returns, on the closed pipe.

namespace {

int Descriptor(std::intptr_t file) { return static_cast<int>(file); }

// Far ahead of the reader, so that it seldom waits for the helper.
constexpr int kPipeCapacity = 1 << 20;

// The system, the parent of every helper.
pid_t reader = -1;

// Helpers ended by Close that had not yet gone: reaped later, so that none
// stays a zombie of the system.
pid_t unreaped[4] = {-1, -1, -1, -1};

void ReapLeftHelpers() {
  for (pid_t& helper : unreaped)
    if (helper > 0 && waitpid(helper, nullptr, WNOHANG) != 0) helper = -1;
}

// The file and the folder it was looked for in, as the user knows them: a
// menu started outside its disk finds no document.
void NoteUnreadable(const char* name, int error) {
  char found[kDosNameCapacity];
  FindDosFile(name, found);
  char folder[PATH_MAX];
  const char* where = getcwd(folder, sizeof folder) != nullptr ? folder : "the current folder";
  if (error == ENOENT)
    NoteFailureReason({found, ": no such file in ", where,
                       " (not a disk folder? see \"Make your own disk\" in the README)"});
  else
    NoteFailureReason({found, ": cannot be read in ", where, ": ", strerror(error)});
}

// At the end of the pipe the helper has closed it: it has ended, or ends now.
// Its status tells the end of the file from a failure: the errno, or 0.
int HelperStatus(std::intptr_t& helper) {
  int status = 0;
  const bool waited = WaitForChild(static_cast<pid_t>(helper), false, status);
  helper = -1;
  return !waited ? ECHILD : WIFEXITED(status) ? WEXITSTATUS(status) : EIO;
}

// A disk of the machine's own, whose reads always answer.
bool IsLocalDisk(const struct statfs& disk) {
  constexpr unsigned long kLocal[] = {0xEF53 /* ext2-4 */, 0x58465342 /* xfs */, 0x9123683E /* btrfs */,
                                      0x01021994 /* tmpfs */, 0x794C7630 /* overlayfs */};
  for (const unsigned long type : kLocal)
    if (static_cast<unsigned long>(disk.f_type) == type) return true;
  return false;
}

bool OnALocalDisk(int file) {
  struct stat status {};
  struct statfs disk {};
  return fstat(file, &status) == 0 && S_ISREG(status.st_mode) && fstatfs(file, &disk) == 0 &&
         IsLocalDisk(disk);
}

// A plain file of a current folder on a local disk is read by the system
// itself, as any file: a helper would only copy its bytes once more. The
// descriptor; -1 when the document goes to a helper (a FIFO, a device, a
// file system that may hang), or -2 with the errno of a failed open.
int OpenOnALocalDisk(const char* name, int& error) {
  struct statfs folder {};
  if (statfs(".", &folder) != 0 || !IsLocalDisk(folder)) return -1;
  char found[kDosNameCapacity];
  FindDosFile(name, found);
  const int file = open(found, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);  // a FIFO opens at once
  if (file < 0) {
    error = errno;
    return -2;
  }
  if (OnALocalDisk(file)) return file;
  close(file);
  return -1;
}

// The helper, in its own process: the result of the open on standard error
// (its errno, or nothing once the file is open), then the file onto standard
// output, its pages spliced uncopied from a plain file on a local disk
// (elsewhere a spliced page that its file system has not yet filled would
// hold the reader of the pipe too). The exit status is the errno of a failed
// read, 0 at the end of the file. The system has a single thread, so the
// child may call what the system calls.
int CopyDocument(const char* name) {
  // Ended with the system: a helper that waits to open a FIFO that nobody
  // writes must not outlive it.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != reader) return 0;
  char found[kDosNameCapacity];
  FindDosFile(name, found);
  int file = open(found, O_RDONLY | O_NOCTTY);  // a name in /proc/self/fd too
  if (file < 0) {
    const int error = errno;
    return write(STDERR_FILENO, &error, sizeof error) == sizeof error ? 0 : error;
  }
  // Nothing of the system's but the file and the pipe: a helper that the
  // kernel holds must keep neither a pipe of the system's nor its terminal.
  if (file != STDERR_FILENO) file = dup2(file, STDERR_FILENO);
  close_range(STDERR_FILENO + 1, ~0U, 0);
  const int nothing = open("/dev/null", O_RDONLY);
  if (nothing > STDIN_FILENO) {
    dup2(nothing, STDIN_FILENO);
    close(nothing);
  }
  bool splicing = OnALocalDisk(file);
  static char block[kPipeCapacity / 4];
  for (;;) {
    if (splicing) {
      const ssize_t moved = splice(file, nullptr, STDOUT_FILENO, nullptr, kPipeCapacity, 0);
      if (moved == 0) return 0;
      if (moved > 0 || errno == EINTR) continue;
      if (errno == EPIPE) return 0;
      if (errno != EINVAL) return errno;
      splicing = false;  // a file that does not splice: copied
    }
    const ssize_t got = read(file, block, sizeof block);
    if (got == 0) return 0;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    for (ssize_t written = 0; written < got;) {
      const ssize_t put = write(STDOUT_FILENO, block + written, static_cast<std::size_t>(got - written));
      if (put < 0 && errno != EINTR) return 0;  // the reader has gone
      if (put > 0) written += put;
    }
  }
}

// What the helper's open gave: its errno, 0 once the file is open. A quick
// open is no wait: a Ctrl-C that comes meanwhile is acted on at the next
// wait, once printing, which holds it, is under way; a slow one answers it.
int OpenResult(int answer) {
  constexpr int kQuickOpenMs = 50;
  const timespec quick = DeadlineIn(kQuickOpenMs);
  for (;;) {
    int error = 0;
    const ssize_t got = read(answer, &error, sizeof error);
    if (got == sizeof error) return error;
    if (got == 0) return 0;
    if (got < 0 && errno != EAGAIN && errno != EINTR) return errno;
    pollfd ready{answer, POLLIN, 0};
    if (const int left = MillisecondsUntil(quick); left > 0)
      poll(&ready, 1, left);  // the notes are acted on by the next wait, as in any quick step
    else
      WaitReady(&ready, 1);
  }
}

}  // namespace

// Waits for the helper's open, so that a document that cannot be opened
// fails here.
void TextReader::Open(const char* name) {
  ReapLeftHelpers();
  reader = getpid();
  next_ = size_ = 0;
  const std::size_t nameLength = std::min(std::strlen(name), sizeof name_ - 1);
  std::copy_n(name, nameLength, name_);
  name_[nameLength] = '\0';
  int error = 0;
  if (const int file = OpenOnALocalDisk(name, error); file != -1) {
    file_ = file >= 0 ? file : -1;
    if (file >= 0) return;
    PendingIoError = DosCodeOf(error);
    NoteUnreadable(name_, error);
    return;
  }
  int ends[2] = {-1, -1};
  int answer[2] = {-1, -1};
  if (pipe2(ends, O_CLOEXEC) != 0 || pipe2(answer, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = errno;
  } else {
    fcntl(ends[0], F_SETPIPE_SZ, kPipeCapacity);  // a smaller pipe where the user's share is used up
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    char* arguments[] = {nullptr};
    helper_ = StartChild({.file = name,
                          .arguments = arguments,
                          .quiet = true,
                          .errors = answer[1],
                          .output = ends[1],
                          .deafToKeyboard = true,
                          .helper = CopyDocument},
                         error);
    if (helper_ >= 0) {
      close(answer[1]);
      answer[1] = -1;
      error = OpenResult(answer[0]);
    }
  }
  for (const int end : {ends[1], answer[0], answer[1]})
    if (end >= 0) close(end);
  file_ = ends[0];
  if (error == 0) return;
  Close();
  PendingIoError = DosCodeOf(error);
  NoteUnreadable(name_, error);
}

// A document that never ends (/dev/zero) or whose bytes never come (a FIFO, a
// terminal, a hung file system) still answers Ctrl-C: every wait is with the
// signals in view, and a wait acts on a Ctrl-C as a key read does. The screen is
// brought up to date before any wait, so that what was written shows.
bool TextReader::Fill() {
  next_ = size_ = 0;
  for (;;) {
    if (file_ < 0) return false;
    // A look at the signals before every block too: bytes that never stop
    // coming must not keep a Ctrl-C from being acted on.
    pollfd waits{Descriptor(file_), POLLIN, 0};
    WaitReady(&waits, 1, 0);
    const ssize_t got = read(Descriptor(file_), block_, kBlockSize);
    if (got > 0) {
      size_ = static_cast<std::size_t>(got);
      return true;
    }
    if (got == 0 && helper_ < 0) return false;  // read by the system itself
    if (got == 0) {
      close(Descriptor(file_));
      file_ = -1;
      if (const int error = HelperStatus(helper_); error != 0) {
        PendingIoError = DosCodeOf(error);
        NoteUnreadable(name_, error);
      }
      return false;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN) {
      PendingIoError = DosCodeOf(errno);
      return false;
    }
    FlushConsole();
    WaitReady(&waits, 1);
  }
}

// A helper still at work is ended; one that a read holds in the kernel goes
// when the read returns, and is reaped then.
void TextReader::Close() {
  if (file_ >= 0) close(Descriptor(file_));
  file_ = -1;
  if (helper_ < 0) return;
  const auto helper = static_cast<pid_t>(helper_);
  helper_ = -1;
  kill(helper, SIGKILL);
  if (waitpid(helper, nullptr, WNOHANG) != 0) return;
  for (pid_t& left : unreaped)
    if (left <= 0) {
      left = helper;
      return;
    }
}

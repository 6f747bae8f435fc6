#include "platform/text_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <cerrno>

#include "platform/posix/noted_signals.h"
#include "platform/program_stop.h"
#include "platform/seam/dos_file_names.h"
#include "platform/seam/error_to_dos_code.h"

namespace {

int Descriptor(std::intptr_t file) { return static_cast<int>(file); }

}  // namespace

// Non-blocking, so that a FIFO that nobody writes opens at once; read as any
// file after that.
void TextReader::Open(const char* name) {
  char found[kDosNameCapacity];
  FindDosFile(name, found);
  next_ = size_ = 0;
  file_ = open(found, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (file_ < 0) {
    PendingIoError = DosCodeOf(errno);
    return;
  }
  fcntl(Descriptor(file_), F_SETFL, fcntl(Descriptor(file_), F_GETFL) & ~O_NONBLOCK);
}

// A document that never ends (/dev/zero) or whose bytes never come (a FIFO, a
// terminal, a slow network file) still answers Ctrl-C: every read waits with
// the signals in view, and a Ctrl-C stops as it does at a key.
bool TextReader::Fill() {
  next_ = size_ = 0;
  for (;;) {
    pollfd ready{Descriptor(file_), POLLIN, 0};
    WaitReady(&ready, 1);
    if (BreakStopsNow()) BreakStop();
    if (ready.revents == 0) continue;
    const ssize_t got = read(Descriptor(file_), block_, kBlockSize);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got < 0) {
      PendingIoError = DosCodeOf(errno);
      return false;
    }
    size_ = static_cast<std::size_t>(got);
    return got > 0;
  }
}

void TextReader::Close() {
  if (file_ >= 0 && close(Descriptor(file_)) != 0) PendingIoError = DosCodeOf(errno);
  file_ = -1;
}

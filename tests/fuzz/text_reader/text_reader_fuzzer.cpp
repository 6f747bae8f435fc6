// Reads any file with the text reader, line by line with changing limits, and
// compares every line and every end test with a plain model of the format.
//
// Input: a flags byte, a shift byte, a count byte n (taken modulo 16), n line
// limits, then the file. Flags: bit 0 pads the file at the front so that its
// own bytes start shift bytes before the reader's 64 KiB block ends; bit 1
// leaves the padding's last line open, so that it runs on into the file's
// bytes; bit 2 asks AtEnd() before every line, not only at the end.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "platform/program_stop.h"
#include "platform/text_reader.h"

namespace {

constexpr char kReturn = 13;
constexpr char kLineFeed = 10;
constexpr char kEndOfFile = 26;
constexpr std::size_t kBlockSize = 64 * 1024;

// A carriage return ends a line, one line feed right after it belongs to the
// line end, 26 ends the document anywhere, a last line needs no line end.
class ModelReader {
 public:
  explicit ModelReader(std::string_view file) : file_(file) {}
  bool AtEnd() const { return next_ == file_.size() || file_[next_] == kEndOfFile; }
  std::string ReadLine(std::size_t limit) {
    std::string line;
    while (next_ < file_.size() && file_[next_] != kReturn && file_[next_] != kEndOfFile) {
      if (line.size() < limit) line += file_[next_];
      ++next_;
    }
    if (next_ < file_.size() && file_[next_] == kReturn) {
      ++next_;
      if (next_ < file_.size() && file_[next_] == kLineFeed) ++next_;
    }
    return line;
  }

 private:
  std::string_view file_;
  std::size_t next_ = 0;
};

// One file for the whole run, removed at once: the reader opens it again
// through its descriptor's name, and nothing is left behind after a crash.
const char* ScratchFileName(int& fd) {
  static char name[32];
  static int scratch = -1;
  if (scratch < 0) {
    char path[] = "/tmp/kirovex-fuzz-XXXXXX";
    scratch = mkstemp(path);
    if (scratch < 0 || unlink(path) != 0) {
      std::perror("scratch file");
      std::abort();
    }
    std::snprintf(name, sizeof name, "/proc/self/fd/%d", scratch);
  }
  fd = scratch;
  return name;
}

void WriteFile(int fd, std::string_view content) {
  Require(ftruncate(fd, 0) == 0, "cannot empty the scratch file");
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t wrote = pwrite(fd, content.data() + done, content.size() - done, static_cast<off_t>(done));
    Require(wrote > 0, "cannot write the scratch file");
    done += static_cast<std::size_t>(wrote);
  }
}

// Lines of 62 letters until the file's own bytes start `shift` bytes before
// the block boundary; the last line either ends or stays open for 300 bytes,
// longer than any limit.
std::string Padding(std::size_t shift, bool openLine) {
  std::string padding(kBlockSize - shift, '\0');
  for (std::size_t i = 0; i < padding.size(); ++i) {
    const std::size_t column = i % 64;
    padding[i] = column == 62 ? kReturn : column == 63 ? kLineFeed : static_cast<char>('a' + i % 26);
  }
  if (openLine) {
    for (std::size_t i = padding.size() - 300; i < padding.size(); ++i) padding[i] = 'm';
  } else {
    padding[padding.size() - 2] = kReturn;
    padding[padding.size() - 1] = kLineFeed;
  }
  return padding;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::uint8_t flags = data[0];
  const std::size_t shift = data[1];
  const std::size_t limit_count = data[2] % 16u;
  if (size < 3 + limit_count) return 0;
  const std::vector<std::size_t> limits(data + 3, data + 3 + limit_count);
  const std::string_view own(reinterpret_cast<const char*>(data) + 3 + limit_count, size - 3 - limit_count);
  const std::string file = (flags & 1 ? Padding(shift, flags & 2) : std::string()) + std::string(own);
  const bool ask_every_line = flags & 4;

  int fd;
  const char* name = ScratchFileName(fd);
  WriteFile(fd, file);
  static TextReader reader;  // its block is too large for the stack
  reader.Open(name);
  Require(PendingIoError == 0, "open failed");

  ModelReader model(file);
  ShortString line;
  for (std::size_t count = 0;; ++count) {
    const bool at_end = model.AtEnd();
    if (ask_every_line || at_end) Require(reader.AtEnd() == at_end, "AtEnd differs from the model");
    const std::size_t limit = limits.empty() ? ShortString::kCapacity : limits[count % limits.size()];
    reader.ReadLine(limit, line);
    Require(line.Length() <= limit, "line longer than its limit");
    Require(line.View().find_first_of("\r\x1a") == std::string_view::npos, "line holds a 13 or a 26");
    Require(line.View() == model.ReadLine(limit), "line differs from the model");
    if (at_end) break;
  }
  Require(line.Length() == 0 && reader.AtEnd(), "reading at the end moved on");
  reader.Close();
  Require(PendingIoError == 0, "read or close failed");
  return 0;
}

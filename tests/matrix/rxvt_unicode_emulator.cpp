// rxvt-unicode under a private Xvfb, read and typed into through a Perl
// extension of its own (urxvt-perl/matrix-screen) over two FIFOs.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <system_error>

#include "emulator.h"
#include "child_process.h"
#include "installed.h"
#include "write_all.h"
#include "unique_fd.h"
#include "xvfb_display.h"

namespace {

// Both ends, so that opening waits for no one and no read sees an end of file.
UniqueFd OpenFifo(const std::string& path) {
  if (mkfifo(path.c_str(), 0600) != 0) throw std::system_error(errno, std::generic_category(), path);
  UniqueFd fifo(open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
  if (!fifo) throw std::system_error(errno, std::generic_category(), path);
  return fifo;
}

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char byte : bytes) hex += {kDigits[byte >> 4], kDigits[byte & 15]};
  return hex;
}

class RxvtUnicode : public Emulator {
 public:
  RxvtUnicode(const std::string& script, const std::string& scratch)
      : display_(scratch),
        log_(scratch + "/urxvt.log"),
        commands_(OpenFifo(scratch + "/urxvt-commands")),
        screens_(OpenFifo(scratch + "/urxvt-screens")) {
    urxvt_ = StartOnDisplay(display_,
                            {"urxvt", "-perl-lib", URXVT_PERL_LIB, "-pe", "matrix-screen", "-geometry", "80x25",
                             "-e", "/bin/sh", script},
                            log_,
                            {{"MATRIX_COMMANDS", scratch + "/urxvt-commands"},
                             {"MATRIX_SCREENS", scratch + "/urxvt-screens"}});
  }
  ~RxvtUnicode() override { EndChild(urxvt_); }

  void Type(std::string_view bytes) override {
    WriteAll(commands_.Get(), "type " + Hex(bytes) + "\n", "urxvt commands");
  }

  ShownScreen Show() override {
    WriteAll(commands_.Get(), "show\n", "urxvt commands");
    std::vector<std::string> lines;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
      for (std::size_t end; (end = pending_.find('\n')) != std::string::npos;) {
        lines.push_back(pending_.substr(0, end));
        pending_.erase(0, end + 1);
        if (lines.back() == "end") return ReadCellDump(lines);
      }
      int status;
      if (waitpid(urxvt_, &status, WNOHANG) == urxvt_) {
        urxvt_ = -1;
        throw std::runtime_error("urxvt ended; see " + log_);
      }
      if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("urxvt gave no screen; see " + log_);
      pollfd wait{screens_.Get(), POLLIN, 0};
      if (poll(&wait, 1, 1000) <= 0) continue;
      char buffer[65536];
      const ssize_t got = read(screens_.Get(), buffer, sizeof buffer);
      if (got > 0) pending_.append(buffer, static_cast<std::size_t>(got));
    }
  }

 private:
  XvfbDisplay display_;
  std::string log_;
  UniqueFd commands_, screens_;
  pid_t urxvt_ = -1;
  std::string pending_;
};

}  // namespace

std::unique_ptr<Emulator> StartRxvtUnicode(const std::string& script, const std::string& scratch) {
  RequirePrograms({"urxvt"});
  return std::make_unique<RxvtUnicode>(script, scratch);
}

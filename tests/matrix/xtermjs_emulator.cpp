// xterm.js (headless) as the terminal of a pty: the test carries the program's
// bytes to the node script and its screens back.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "emulator.h"
#include "installed.h"
#include "process/child_process.h"
#include "process/write_all.h"
#include "terminal/pty_child.h"
#include "user_shell.h"

namespace {

// Reads errno at once, so it must be called straight after the failed call, before anything else
// can change errno.
[[noreturn]] void ThrowErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// Two hex digits make one byte, so "1b5b" becomes ESC and "[". A last digit without a partner is
// dropped, and a pair that does not begin as a number makes std::stoi throw.
std::string FromHex(std::string_view hex) {
  std::string bytes;
  for (std::size_t at = 0; at + 1 < hex.size(); at += 2)
    bytes += static_cast<char>(std::stoi(std::string(hex.substr(at, 2)), nullptr, 16));
  return bytes;
}

class XtermJs : public Emulator {
 public:
  XtermJs(const std::string& script, const std::string& scratch) {
    int toNode[2], fromNode[2];
    if (pipe2(toNode, O_CLOEXEC) != 0 || pipe2(fromNode, O_CLOEXEC) != 0) ThrowErrno("pipe for node");
    toNode_.Reset(toNode[1]);
    fromNode_.Reset(fromNode[0]);
    // These are node's ends of the pipes. They close here when the constructor returns; were
    // nodeOut kept open, the read in Show() would never give 0 after node has ended.
    const UniqueFd nodeIn(toNode[0]), nodeOut(fromNode[1]);
    const std::string log = scratch + "/xterm-headless.log";
    const UniqueFd nodeErr(open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
    if (!nodeErr) ThrowErrno(log);
    node_ = LaunchChild({.argv = {"node", XTERM_HEADLESS_SCRIPT},
                         .stdinFd = nodeIn.Get(),
                         .stdoutFd = nodeOut.Get(),
                         .stderrFd = nodeErr.Get(),
                         .endWithParentThread = true});
    if (fcntl(toNode_.Get(), F_SETFL, O_NONBLOCK) != 0) ThrowErrno("fcntl");

    pty_ = StartUserShell(script);
  }

  ~XtermJs() override {
    EndChild(pty_.pid);
    toNode_.Reset();  // node ends at the end of its input
    EndChild(node_);
  }

  void Type(std::string_view bytes) override { WriteAll(pty_.master.Get(), bytes, "pty master"); }

  ShownScreen Show() override {
    // Everything the program wrote so far goes to xterm.js; the dump that has
    // parsed all of it is the screen now.
    char buffer[4096];
    for (;;) {
      const ssize_t got = read(pty_.master.Get(), buffer, sizeof buffer);
      if (got > 0) {
        WriteAll(toNode_.Get(), std::string_view(buffer, static_cast<std::size_t>(got)), "node input");
        // Counts since the start, not for one call. After reads of 4096 and 904 bytes it is 5000,
        // and Show() then waits for the dump headed "screen 5000".
        forwarded_ += static_cast<std::size_t>(got);
        continue;
      }
      if (got < 0 && errno == EINTR) continue;
      break;  // nothing more now (EAGAIN), or the program's side has gone (EIO)
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      for (std::string line; NextLine(line);) {
        if (line.starts_with("reply ")) {
          // Answers of the terminal go back to the program as if typed. What the program writes in
          // response is left on the pty for the next Show().
          WriteAll(pty_.master.Get(), FromHex(line.substr(6)), "pty master");
        } else if (line.starts_with("screen ")) {
          dump_.clear();
          dumpParsed_ = std::stoul(line.substr(7));
        } else if (line == "end" && dumpParsed_ == forwarded_) {
          shown_ = ReadCellDump(dump_);
          shownParsed_ = dumpParsed_;
        } else if (line != "end") {
          dump_.push_back(line);
        }
      }
      // With nothing new since the last call the counts still agree, so the kept screen is
      // returned without waiting for node.
      if (shownParsed_ == forwarded_) return shown_;
      pollfd wait{fromNode_.Get(), POLLIN, 0};
      if (poll(&wait, 1, 1000) < 0 && errno != EINTR) ThrowErrno("poll node");
      if (wait.revents & (POLLIN | POLLHUP)) {
        const ssize_t got = read(fromNode_.Get(), buffer, sizeof buffer);
        if (got == 0)
          throw std::runtime_error("the xterm.js script ended; see its log in the scratch directory");
        if (got > 0) pending_.append(buffer, static_cast<std::size_t>(got));
      }
    }
    throw std::runtime_error("xterm.js gave no screen within a minute");
  }

 private:
  // A read can stop in the middle of a line; that part stays in pending_ until a later read brings
  // its newline.
  bool NextLine(std::string& line) {
    const std::size_t end = pending_.find('\n');
    if (end == std::string::npos) return false;
    line = pending_.substr(0, end);
    pending_.erase(0, end + 1);
    return true;
  }

  UniqueFd toNode_, fromNode_;
  pid_t node_ = -1;
  PtyChild pty_;
  std::size_t forwarded_ = 0;
  std::size_t dumpParsed_ = 0;
  ShownScreen shown_;  // the last whole dump, of shownParsed_ bytes
  // A count that no forwarded_ reaches, so that a first Show() with 0 bytes forwarded waits for a
  // real dump instead of returning the empty shown_.
  std::size_t shownParsed_ = static_cast<std::size_t>(-1);
  std::vector<std::string> dump_;
  std::string pending_;
};

}  // namespace

std::unique_ptr<Emulator> StartXtermJs(const std::string& script, const std::string& scratch) {
  RequireXtermJs();
  return std::make_unique<XtermJs>(script, scratch);
}

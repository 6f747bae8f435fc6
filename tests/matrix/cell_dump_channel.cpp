/*
 * Creates a pair of named pipes, writes newline-ended commands to one and collects an emulator's
 * screen from the other. A request for the screen sends "show", then gathers lines until "end" and
 * hands them to ReadCellDump. Bytes behind the last whole line stay in pending_ between reads and
 * between calls.
 */
#include "cell_dump_channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "process/write_all.h"

namespace {

UniqueFd OpenFifo(const std::string& path) {
  // mkfifo fails on a path that already exists, so each channel needs a prefix not used before in
  // its directory.
  if (mkfifo(path.c_str(), 0600) != 0) throw std::system_error(errno, std::generic_category(), path);
  UniqueFd fifo(open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
  if (!fifo) throw std::system_error(errno, std::generic_category(), path);
  return fifo;
}

}  // namespace

CellDumpChannel::CellDumpChannel(const std::string& prefix)
    : commandsPath_(prefix + "-commands"),
      screensPath_(prefix + "-screens"),
      commands_(OpenFifo(commandsPath_)),
      screens_(OpenFifo(screensPath_)) {}

void CellDumpChannel::Send(std::string_view command) {
  WriteAll(commands_.Get(), std::string(command) + "\n", commandsPath_.c_str());
}

ShownScreen CellDumpChannel::Show(pid_t& emulator, const std::string& log) {
  Send("show");
  std::vector<std::string> lines;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    for (std::size_t end; (end = pending_.find('\n')) != std::string::npos;) {
      lines.push_back(pending_.substr(0, end));
      pending_.erase(0, end + 1);
      if (lines.back() == "end") return ReadCellDump(lines);
    }
    int status;
    if (emulator > 0 && waitpid(emulator, &status, WNOHANG) == emulator) {
      // waitpid has reaped the process, so the caller's pid is cleared; a later call then skips
      // the wait.
      emulator = -1;
      throw std::runtime_error("the emulator ended; see " + log);
    }
    if (std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error("the emulator gave no screen; see " + log);
    pollfd wait{screens_.Get(), POLLIN, 0};
    // The one-second limit brings the loop back to the checks for an ended emulator and the
    // deadline even when nothing arrives.
    if (poll(&wait, 1, 1000) <= 0) continue;
    char buffer[65536];
    const ssize_t got = read(screens_.Get(), buffer, sizeof buffer);
    if (got > 0) pending_.append(buffer, static_cast<std::size_t>(got));
  }
}

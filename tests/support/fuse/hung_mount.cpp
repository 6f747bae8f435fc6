/*
 * Starts the hung file system as a child process, waits until the kernel lists its mount, and
 * takes both down again. Mount() sets the daemon's pid, which the destructor uses to end it before
 * unmounting.
 */
#include "fuse/hung_mount.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>
#include <vector>

#include "process/child_process.h"
#include "process/run_process.h"

namespace fs = std::filesystem;

namespace {

std::string Contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

HungMount::HungMount(fs::path point, fs::path log, int seconds, std::optional<fs::path> firstBytes)
    : point_(std::move(point)), log_(std::move(log)), seconds_(seconds), firstBytes_(std::move(firstBytes)) {}

std::string HungMount::Mount() {
  if (std::string(HUNG_FILE_SYSTEM).empty())
    return "built without libfuse3-dev: scripts/install-dependencies test installs it";
  if (access("/dev/fuse", R_OK | W_OK) != 0) return "no FUSE here: /dev/fuse cannot be opened";
  fs::create_directory(point_);
  std::vector<std::string> argv = {HUNG_FILE_SYSTEM, std::to_string(seconds_), point_.string()};
  if (firstBytes_) argv.push_back(firstBytes_->string());
  const int log = open(log_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  daemon_ = LaunchChild({.argv = argv, .stderrFd = log});
  close(log);
  // Up to 500 tries with 10 ms between them give the mount about five seconds to appear.
  for (int tries = 0; tries < 500 && !Mounted(); ++tries) {
    int status = 0;
    if (waitpid(daemon_, &status, WNOHANG) == daemon_) {
      // The daemon has already been reaped, so its pid must not be kept for the destructor.
      daemon_ = -1;
      return "FUSE cannot be mounted here (as user " + std::to_string(getuid()) + "): " + Contents(log_);
    }
    usleep(10'000);
  }
  if (!Mounted()) throw std::runtime_error("the file system never came: " + Contents(log_));
  return "";
}

HungMount::~HungMount() {
  EndChild(daemon_);
  if (Mounted()) umount2(point_.c_str(), MNT_DETACH);
  // umount2 needs privileges; for an ordinary user the mount is still there, and fusermount3 takes
  // it down.
  if (Mounted()) RunProcess({.argv = {"fusermount3", "-u", "-z", point_.string()}});
}

bool HungMount::Mounted() const {
  std::ifstream mounts("/proc/self/mountinfo");
  // The spaces around the path make it match a whole field: /tmp/a is not found in /tmp/ab.
  for (std::string line; std::getline(mounts, line);)
    if (line.find(" " + point_.string() + " ") != std::string::npos) return true;
  return false;
}

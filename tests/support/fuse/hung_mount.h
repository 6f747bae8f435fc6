#pragma once

// The hung file system of hung_file_system.cpp, mounted by the test at a folder of its own:
// its documents' reads wait and then fail, as a hung network mount's do.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

class HungMount {
 public:
  // Reads past the first bytes (those of firstBytes, none without it) wait for the seconds
  // given and then fail. The daemon's messages go to log.
  HungMount(std::filesystem::path point, std::filesystem::path log, int seconds,
            std::optional<std::filesystem::path> firstBytes = std::nullopt);
  HungMount(const HungMount&) = delete;
  HungMount& operator=(const HungMount&) = delete;
  // Ends the daemon, which fails the read that waits, and unmounts.
  ~HungMount();

  // Why this machine cannot mount it (a test skips then), or "" once it is mounted. Throws
  // std::runtime_error, with the daemon's log, when the daemon runs and no mount comes.
  std::string Mount();
  const std::filesystem::path& Point() const { return point_; }

 private:
  bool Mounted() const;

  std::filesystem::path point_;
  std::filesystem::path log_;
  int seconds_;
  std::optional<std::filesystem::path> firstBytes_;
  pid_t daemon_ = -1;
};

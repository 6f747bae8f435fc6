#pragma once
// Stand-ins for lp on a PATH of the test's own: one that waits at a gate
// before it prints, and one that reads slowly.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "session/kirovex_session.h"

namespace fs = std::filesystem;

// An lp in front of the spooler that waits for a file before it goes on, so
// that the screen can be seen, and keys typed, while the system prints. It
// hands the job to the real lp, or, as a slow spooler of its own, keeps it in
// a file.
class GatedLp {
 public:
  enum class Spooler { kRealLp, kFile };

  explicit GatedLp(const fs::path& directory, Spooler spooler = Spooler::kRealLp)
      : gate_(directory / "go"), received_(directory / "received") {
    fs::create_directories(directory / "bin");
    const fs::path script = directory / "bin" / "lp";
    const std::string then = spooler == Spooler::kRealLp ? "exec '" + RealLp() + "' \"$@\""
                                                         : "exec cat > '" + received_.string() + "'";
    std::ofstream(script) << "#!/bin/sh\nwhile [ ! -e '" << gate_.string() << "' ]; do sleep 0.02; done\n"
                          << then << "\n";
    fs::permissions(script, fs::perms::owner_all);
    path_ = (directory / "bin").string() + ":" + std::getenv("PATH");
  }
  const std::string& Path() const { return path_; }
  void Open() const { std::ofstream(gate_) << "go"; }
  // What the spooler of its own was given.
  std::string Received() const { return ReadFile(received_); }

 private:
  static std::string RealLp() {
    std::istringstream path(std::getenv("PATH"));
    for (std::string directory; std::getline(path, directory, ':');)
      if (access((directory + "/lp").c_str(), X_OK) == 0) return directory + "/lp";
    throw std::runtime_error("no lp in PATH");
  }
  fs::path gate_;
  fs::path received_;
  std::string path_;
};

inline void PrintTo(GatedLp::Spooler spooler, std::ostream* out) {
  *out << (spooler == GatedLp::Spooler::kFile ? "SlowSpooler" : "Cups");
}

// An lp that sleeps before it reads, so that the pipe to it fills, and keeps
// its whole job in a file once its input ends. It outlives the hang-up that
// the end of the system's terminal session sends.
class SlowLp {
 public:
  explicit SlowLp(const fs::path& directory) : job_(directory / "job") {
    fs::create_directories(directory / "bin");
    const fs::path script = directory / "bin" / "lp";
    std::ofstream(script) << "#!/bin/sh\ntrap '' HUP\nsleep 0.3\ncat >'" << job_.string() << ".part' && mv '"
                          << job_.string() << ".part' '" << job_.string() << "'\n";
    fs::permissions(script, fs::perms::owner_all);
    path_ = (directory / "bin").string() + ":" + std::getenv("PATH");
  }
  const std::string& Path() const { return path_; }
  // Waits until lp's input has ended.
  bool Done() const {
    for (int tries = 0; tries < 3000; ++tries) {
      if (fs::exists(job_)) return true;
      usleep(10'000);
    }
    return false;
  }
  std::string Job() const {
    std::ifstream file(job_, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

 private:
  fs::path job_;
  std::string path_;
};

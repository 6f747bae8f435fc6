/*
 * Looks up programs along PATH as a shell would, and throws with the install command at the first
 * one missing.
 */
#include "installed.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

const char kInstall[] = "scripts/install-dependencies test installs it";

bool OnPath(std::string_view program) {
  const char* path = std::getenv("PATH");
  std::string_view folders = path != nullptr ? path : "/usr/bin:/bin";
  while (!folders.empty()) {
    // The last folder has no colon after it: find gives npos, which min turns into the length
    // left.
    const std::size_t end = std::min(folders.find(':'), folders.size());
    const std::string candidate = std::string(folders.substr(0, end)) + "/" + std::string(program);
    if (access(candidate.c_str(), X_OK) == 0) return true;
    // Skips the colon too, but not past the end: for a last "/bin", end is 4 and 4 characters go,
    // not 5.
    folders.remove_prefix(std::min(end + 1, folders.size()));
  }
  return false;
}

}  // namespace

void RequirePrograms(std::initializer_list<std::string_view> programs) {
  for (const std::string_view program : programs) {
    if (!OnPath(program)) throw std::runtime_error(std::string(program) + " is not installed: " + kInstall);
  }
}

void RequireXtermJs() {
  RequirePrograms({"node"});
  if (!std::filesystem::exists(XTERM_HEADLESS_MODULE)) {
    throw std::runtime_error(std::string("xterm.js is not installed in ") + XTERM_HEADLESS_MODULE + ": " +
                             kInstall);
  }
}

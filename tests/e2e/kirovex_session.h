#pragma once
// Starting the real menu program on a pseudo-terminal inside libvterm, and the
// screens that every end-to-end test looks for.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "terminal_session.h"

struct KirovexRun {
  std::string directory{};  // the disk: the current directory of the menu
  // Added to a UTF-8, 24-bit colour xterm environment without a printer choice.
  std::vector<std::pair<std::string, std::string>> environment{};
  std::vector<std::string> unsetEnvironment{};
  int columns = 80;
  int rows = 25;
  bool stdinIsPty = true;
};

std::unique_ptr<TerminalSession> StartKirovex(const KirovexRun& run);

// The menu is painted and waits at its prompt (cursor at column 48, row 22).
bool WaitForMenu(TerminalSession& session, double seconds = 10);

// The program ended; false on a hang.
bool WaitForStop(TerminalSession& session, double seconds = 10);

// A fresh directory of the test's own, removed with its content at the end.
class TestDisk {
 public:
  TestDisk();
  ~TestDisk();
  TestDisk(const TestDisk&) = delete;
  TestDisk& operator=(const TestDisk&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  // Writes a file (bytes as given) with the permission bits given.
  void Write(const std::string& name, std::string_view bytes,
             std::filesystem::perms perms = std::filesystem::perms::owner_read |
                                            std::filesystem::perms::owner_write);

 private:
  std::filesystem::path path_;
};

// True when the terminal modes that matter to a user are the same.
bool SameModes(const termios& a, const termios& b);

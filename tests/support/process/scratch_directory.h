#pragma once

// A fresh directory of the test's own (a disk for the menu, an emulator's sockets, a spooler's
// files) that is removed with everything in it when the object goes.

#include <filesystem>
#include <string>
#include <string_view>

class ScratchDirectory {
 public:
  // In TMPDIR, or in the parent given, as kirovex-XXXXXX.
  explicit ScratchDirectory(const std::filesystem::path& parent = std::filesystem::temp_directory_path());
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  ~ScratchDirectory();

  const std::filesystem::path& Path() const { return path_; }
  // Writes a file (bytes as given) with the permission bits given.
  void Write(const std::string& name, std::string_view bytes,
             std::filesystem::perms perms = std::filesystem::perms::owner_read |
                                            std::filesystem::perms::owner_write);

 private:
  std::filesystem::path path_;
};

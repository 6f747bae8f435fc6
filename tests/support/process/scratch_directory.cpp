/*
 * Makes a uniquely named directory, fills it on request and removes the whole tree on destruction.
 */
#include "process/scratch_directory.h"

#include <stdlib.h>

#include <cerrno>
#include <fstream>
#include <iostream>
#include <system_error>

ScratchDirectory::ScratchDirectory(const std::filesystem::path& parent) {
  std::string pattern = (parent / "kirovex-XXXXXX").string();
  // mkdtemp overwrites the X's in place, so pattern then holds the real name.
  if (mkdtemp(pattern.data()) == nullptr) throw std::system_error(errno, std::generic_category(), pattern);
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code error;
  // The error_code form reports a failure instead of throwing from a destructor.
  std::filesystem::remove_all(path_, error);
  if (error) std::cerr << "could not remove " << path_ << ": " << error.message() << '\n';
}

void ScratchDirectory::Write(const std::string& name, std::string_view bytes, std::filesystem::perms perms) {
  const std::filesystem::path file = path_ / name;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Set after writing, so that a read-only mode does not hinder it.
  std::filesystem::permissions(file, perms);
}

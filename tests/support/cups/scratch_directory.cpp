/*
 * Pairs mkdtemp at construction with a recursive removal at destruction, where a failure is only
 * logged because a destructor must not throw.
 */
#include "scratch_directory.h"

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <vector>

ScratchDirectory::ScratchDirectory(const std::string& prefix) {
  std::string pattern = prefix + "XXXXXX";
  // mkdtemp writes the chosen name over the X characters, so it needs a writable, zero-terminated
  // copy.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), pattern);
  }
  path_ = name.data();
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code error;
  std::filesystem::remove_all(path_, error);
  if (error) std::cerr << "could not remove " << path_ << ": " << error.message() << '\n';
}

#pragma once

// A fresh directory that is removed with everything in it when the object goes.

#include <string>

class ScratchDirectory {
 public:
  // prefix is a path whose last part gets six random characters, e.g. "/tmp/kvcups-".
  explicit ScratchDirectory(const std::string& prefix);
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  ~ScratchDirectory();

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

#pragma once
// Reads a DOS text file of the current directory line by line: a carriage
// return ends a line and one line feed right after it belongs to the line
// end; character 26 ends the file. Reads in large blocks into a buffer of its
// own, so memory stays the same whatever the file or its lines.
#include <cstddef>
#include <cstdint>

#include "platform/short_string.h"

class TextReader {
 public:
  // Failures set PendingIoError: 2 not found, 3 path not found, 4 too many
  // open files, 5 access denied.
  void Open(const char* name);
  // Nothing left, or the next character is 26.
  bool AtEnd();
  // Up to limit characters before the next 13, 26 or the end; the rest of the
  // line is skipped with its line end. At the end, an empty text.
  void ReadLine(std::size_t limit, ShortString& line);
  void Close();

 private:
  // The next block into block_, by the system; false at the end of the file
  // or on a failure. Everything else is the line rules' own.
  bool Fill();
  int PeekByte();

  static constexpr std::size_t kBlockSize = 64 * 1024;
  char name_[256] = {};        // the document's name, for the reason of a failure
  std::intptr_t file_ = -1;    // the system's handle of the open file, -1 when none
  std::intptr_t helper_ = -1;  // the process that reads the file, where the system has one
  std::size_t next_ = 0;
  std::size_t size_ = 0;
  char block_[kBlockSize];
};

#include "platform/text_reader.h"

#include <fcntl.h>
#include <io.h>
#include <cstdlib>

#include "platform/program_stop.h"
#include "platform/seam/dos_file_names.h"
#include "platform/seam/error_to_dos_code.h"
#include "platform/windows/wide_text.h"

// Binary: line ends and character 26 are the reader's own rules, not the C
// library's text mode. The C library keeps the Windows error of a failure in
// _doserrno.
void TextReader::Open(const char* name) {
  char file[kDosNameCapacity];
  FindDosFile(name, file);
  wchar_t wide[kDosNameCapacity];
  WidenCp437(file, wide, kDosNameCapacity);
  next_ = size_ = 0;
  file_ = _wopen(wide, _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (file_ < 0) PendingIoError = DosCodeOf(static_cast<int>(_doserrno));
}

bool TextReader::Fill() {
  next_ = size_ = 0;
  const int got = _read(static_cast<int>(file_), block_, static_cast<unsigned>(kBlockSize));
  if (got < 0) {
    PendingIoError = DosCodeOf(static_cast<int>(_doserrno));
    return false;
  }
  size_ = static_cast<std::size_t>(got);
  return got > 0;
}

void TextReader::Close() {
  if (file_ >= 0 && _close(static_cast<int>(file_)) != 0)
    PendingIoError = DosCodeOf(static_cast<int>(_doserrno));
  file_ = -1;
}

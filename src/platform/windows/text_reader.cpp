#include "platform/text_reader.h"

#include <fcntl.h>
#include <io.h>
#include <cstdlib>

#include "platform/dos_codes.h"
#include "platform/dos_directory.h"
#include "platform/failure_reason.h"
#include "platform/program_stop.h"
#include "platform/seam/dos_file_names.h"
#include "platform/seam/error_to_dos_code.h"
#include "platform/windows/wide_text.h"

namespace {

// The DOS code of a failed open or read in words.
std::string_view Cause(int code) {
  switch (code) {
    case kPathNotFound: return "no such folder";
    case kTooManyOpenFiles: return "too many open files";
    case kAccessDenied: return "access denied";
    default: return "the system refused it";
  }
}

// The file and the folder it was looked for in: a menu started outside its
// disk finds no document.
void NoteUnreadable(const char* name, int code) {
  const DirectoryText folder = GetCurrentDirectory(0);
  if (code == kFileNotFound)
    NoteFailureReason({name, ": no such file in ", folder.View(),
                       " (not a disk folder? see \"Make your own disk\" in the README)"});
  else
    NoteFailureReason({name, ": cannot be read in ", folder.View(), ": ", Cause(code)});
}

}  // namespace

// Binary: line ends and character 26 are the reader's own rules, not the C
// library's text mode. The C library keeps the Windows error of a failure in
// _doserrno.
void TextReader::Open(const char* name) {
  FindDosFile(name, name_);
  wchar_t wide[kDosNameCapacity];
  WidenCp437(name_, wide, kDosNameCapacity);
  next_ = size_ = 0;
  file_ = _wopen(wide, _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (file_ < 0) {
    PendingIoError = DosCodeOf(static_cast<int>(_doserrno));
    NoteUnreadable(name_, PendingIoError);
  }
}

bool TextReader::Fill() {
  next_ = size_ = 0;
  const int got = _read(static_cast<int>(file_), block_, static_cast<unsigned>(kBlockSize));
  if (got < 0) {
    PendingIoError = DosCodeOf(static_cast<int>(_doserrno));
    NoteUnreadable(name_, PendingIoError);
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

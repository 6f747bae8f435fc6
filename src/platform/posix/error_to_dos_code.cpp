#include "platform/seam/error_to_dos_code.h"

#include <cerrno>

#include "platform/dos_codes.h"

int DosCodeOf(int error) {
  switch (error) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kPathNotFound;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case ENOMEM:
    case E2BIG:
    case EAGAIN: return kNotEnoughMemory;
    case ENOEXEC: return kBadFormat;
    default:  // EACCES, EPERM, EISDIR, ETXTBSY, EIO and the rest: not to be used
      return kAccessDenied;
  }
}

#include "platform/dos_error_codes.h"

#include <cerrno>

int DosCodeOf(int error) {
  switch (error) {
    case ENOENT:
      return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case ENOMEM:
    case E2BIG:
    case EAGAIN:
      return 8;
    case ENOEXEC:
      return 11;
    default:  // EACCES, EPERM, EISDIR, ETXTBSY, EIO and the rest: not to be used
      return 5;
  }
}

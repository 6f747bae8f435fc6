#include "platform/dos_error_codes.h"

#include "platform/windows/windows_api.h"

// Windows keeps the DOS numbers for the old errors; the newer ones are told
// apart here. The argument is a Windows error code, as GetLastError gives it.
int DosCodeOf(int error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return 2;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
    case ERROR_BAD_NETPATH:
      return 3;
    case ERROR_TOO_MANY_OPEN_FILES:
      return 4;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_COMMITMENT_LIMIT:
      return 8;
    case ERROR_BAD_FORMAT:
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_EXE_MACHINE_TYPE_MISMATCH:
    case ERROR_INVALID_EXE_SIGNATURE:
      return 11;
    case ERROR_INVALID_DRIVE:
      return 15;
    default:  // access denied, sharing violation, a device error and the rest: not to be used
      return 5;
  }
}

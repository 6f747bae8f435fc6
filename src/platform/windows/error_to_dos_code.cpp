#include "platform/seam/error_to_dos_code.h"

#include "platform/dos_codes.h"
#include "platform/windows/windows_api.h"

// Windows keeps the DOS numbers for the old errors; the newer ones are told
// apart here. The argument is a Windows error code, as GetLastError gives it.
int DosCodeOf(int error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND: return kFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
    case ERROR_BAD_NETPATH: return kPathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES: return kTooManyOpenFiles;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_COMMITMENT_LIMIT: return kNotEnoughMemory;
    case ERROR_BAD_FORMAT:
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_EXE_MACHINE_TYPE_MISMATCH:
    case ERROR_INVALID_EXE_SIGNATURE: return kBadFormat;
    case ERROR_INVALID_DRIVE: return kInvalidDrive;
    default:  // access denied, sharing violation, a device error and the rest: not to be used
      return kAccessDenied;
  }
}

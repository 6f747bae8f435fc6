#include "platform/dos_directory.h"

#include "platform/dos/windows_volume_text.h"
#include "platform/dos_codes.h"
#include "platform/program_stop.h"
#include "platform/seam/error_to_dos_code.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_api.h"

namespace {

constexpr DWORD kLongestPath = 32768;

// Drive 1 is A:, 3 is C:.
bool FullPathOf(int drive, wchar_t (&path)[kLongestPath]) {
  if (drive == 0) return GetCurrentDirectoryW(kLongestPath, path) - 1 < kLongestPath - 1;
  if (drive < 1 || drive > 26) return false;
  const wchar_t letter[] = {static_cast<wchar_t>(L'A' + drive - 1), L':', L'\0'};
  return GetFullPathNameW(letter, kLongestPath, path, nullptr) - 1 < kLongestPath - 1;
}

// Windows names directories as DOS did: the text needs no translation, only
// the trailing "\" goes, but at the root, which is the drive's or the network
// share's that the volume's path names.
DosDirectory DirectoryOfDrive(int drive) {
  static wchar_t path[kLongestPath];
  static wchar_t volume[kLongestPath];
  if (!FullPathOf(drive, path)) return {DirectoryText("C:\\"), 3};
  DirectoryText narrowPath;
  DirectoryText narrowVolume;
  AppendNarrowed(path, narrowPath);
  if (GetVolumePathNameW(path, volume, kLongestPath)) AppendNarrowed(volume, narrowVolume);
  return DosDirectoryOnVolume(narrowPath.View(), narrowVolume.View());
}

}  // namespace

DirectoryText GetCurrentDirectory(int drive) { return DirectoryOfDrive(drive).text; }

std::size_t CurrentRootLength() { return DirectoryOfDrive(0).rootLength; }

void ChangeDirectory(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':') {
    const wchar_t root[] = {static_cast<wchar_t>(static_cast<unsigned char>(path[0])), L':', L'\\', L'\0'};
    if (GetDriveTypeW(root) == DRIVE_NO_ROOT_DIR) {
      PendingIoError = kInvalidDrive;
      return;
    }
  }
  if (path.empty()) return;
  static wchar_t wide[ShortString::kCapacity + 1];
  WidenCp437(path, wide, sizeof wide / sizeof wide[0]);
  if (SetCurrentDirectoryW(wide)) return;
  // A directory that is not there is a path not found, as DOS says.
  const DWORD error = GetLastError();
  PendingIoError = error == ERROR_FILE_NOT_FOUND ? kPathNotFound : DosCodeOf(static_cast<int>(error));
}

#include "platform/seam/dos_emulator.h"

#include <algorithm>
#include <cwchar>
#include <string_view>

#include "platform/dos/dosbox_configuration.h"
#include "platform/dos/dosbox_outcome.h"
#include "platform/dos_codes.h"
#include "platform/dos_programs/dos_helpers.h"
#include "platform/failure_reason.h"
#include "platform/windows/windows_api.h"

// The emulator is DOSBox's dosbox.exe, with -noconsole (no console window of
// its own; its messages go to stdout.txt in its current folder, which is the
// scratch folder) and a configuration of the system's own. It exits 0
// whatever happened, so the exec helper inside it says what DOS did, and its
// log says when it could not start. A job object ends it with the menu,
// however the menu ends.

namespace {

constexpr DWORD kLongestPath = 32768;
constexpr std::size_t kNarrowPath = 1024;

wchar_t dosbox[kLongestPath];
wchar_t scratch[kLongestPath];

bool IsFile(const wchar_t* path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The folder and the name, into out; false when it does not fit.
bool Join(std::wstring_view folder, std::wstring_view name, wchar_t (&out)[kLongestPath]) {
  while (folder.ends_with(L'\\')) folder.remove_suffix(1);
  if (folder.size() + 1 + name.size() >= kLongestPath) return false;
  wchar_t* end = std::copy(folder.begin(), folder.end(), out);
  *end++ = L'\\';
  end = std::copy(name.begin(), name.end(), end);
  *end = L'\0';
  return true;
}

// A folder of PATH: absolute ones only, so that the disk's own folder, the
// current one, is never searched. (rfind at 0, not starts_with, whose range
// check links the exception runtime into a Debug build.)
bool Absolute(std::wstring_view folder) {
  return (folder.size() >= 3 && folder[1] == L':' && folder[2] == L'\\') || folder.rfind(L"\\\\", 0) == 0;
}

// dosbox.exe in a folder of PATH, else where DOSBox's installer puts it.
bool FindDosbox() {
  static wchar_t path[kLongestPath];
  const DWORD length = GetEnvironmentVariableW(L"PATH", path, kLongestPath);
  std::wstring_view folders(path, length < kLongestPath ? length : 0);
  while (!folders.empty()) {
    const std::size_t end = folders.find(L';');
    std::wstring_view folder(folders.data(), end == std::wstring_view::npos ? folders.size() : end);
    folders.remove_prefix(end == std::wstring_view::npos ? folders.size() : end + 1);
    if (folder.size() >= 2 && folder.starts_with(L'"') && folder.ends_with(L'"')) {
      folder.remove_prefix(1);
      folder.remove_suffix(1);
    }
    if (Absolute(folder) && Join(folder, L"dosbox.exe", dosbox) && IsFile(dosbox)) return true;
  }
  for (const wchar_t* programs : {L"ProgramFiles(x86)", L"ProgramFiles"}) {
    static wchar_t base[kLongestPath];
    const DWORD baseLength = GetEnvironmentVariableW(programs, base, kLongestPath);
    if (baseLength == 0 || baseLength >= kLongestPath) continue;
    for (const wchar_t* version :
         {L"DOSBox-0.74-3\\DOSBox.exe", L"DOSBox-0.74-2\\DOSBox.exe", L"DOSBox-0.74\\DOSBox.exe"})
      if (Join({base, baseLength}, version, dosbox) && IsFile(dosbox)) return true;
  }
  return false;
}

bool MakeScratchFolder() {
  static wchar_t temporary[kLongestPath];
  const DWORD length = GetTempPathW(kLongestPath, temporary);
  if (length == 0 || length >= kLongestPath) return false;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    wchar_t name[64];
    std::swprintf(name, 64, L"kirovex-dos-%lu-%u", GetCurrentProcessId(), GetTickCount() + attempt);
    if (!Join({temporary, length}, name, scratch)) return false;
    if (CreateDirectoryW(scratch, nullptr)) return true;
    if (GetLastError() != ERROR_ALREADY_EXISTS) return false;
  }
  return false;
}

void RemoveFolder(const wchar_t* folder) {
  static wchar_t pattern[kLongestPath];
  if (!Join(folder, L"*", pattern)) return;
  WIN32_FIND_DATAW entry;
  const HANDLE found = FindFirstFileW(pattern, &entry);
  if (found != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring_view name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      wchar_t path[kLongestPath];
      if (!Join(folder, name, path)) continue;
      // A junction or link is removed, never followed.
      if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
          (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        RemoveFolder(path);
      else if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        RemoveDirectoryW(path);
      else
        DeleteFileW(path);
    } while (FindNextFileW(found, &entry));
    FindClose(found);
  }
  RemoveDirectoryW(folder);
}

// The folder's short form in ASCII, for the configuration, which dosbox
// reads in the machine's code page; false for a name that has none.
bool NarrowShortPath(const wchar_t* path, char (&out)[kNarrowPath]) {
  static wchar_t shortPath[kLongestPath];
  const DWORD length = GetShortPathNameW(path, shortPath, kLongestPath);
  if (length == 0 || length >= kNarrowPath) return false;
  for (DWORD i = 0; i <= length; ++i) {
    if (shortPath[i] >= 0x80) return false;
    out[i] = static_cast<char>(shortPath[i]);
  }
  return true;
}

bool WriteNewFile(const wchar_t* name, const void* bytes, std::size_t size) {
  wchar_t path[kLongestPath];
  if (!Join(scratch, name, path)) return false;
  const HANDLE file =
      CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool whole = WriteFile(file, bytes, static_cast<DWORD>(size), &written, nullptr) && written == size;
  return CloseHandle(file) && whole;
}

// At most capacity bytes of a file of the scratch folder, its first or with
// tail its last; 0 when it is not there.
std::size_t ReadScratchFile(const wchar_t* name, char* out, DWORD capacity, bool tail) {
  wchar_t path[kLongestPath];
  if (!Join(scratch, name, path)) return 0;
  const HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  LARGE_INTEGER size{};
  if (tail && GetFileSizeEx(file, &size) && size.QuadPart > capacity) {
    LARGE_INTEGER from{};
    from.QuadPart = size.QuadPart - capacity;
    SetFilePointerEx(file, from, nullptr, FILE_BEGIN);
  }
  DWORD got = 0;
  if (!ReadFile(file, out, capacity, &got, nullptr)) got = 0;
  CloseHandle(file);
  return got;
}

int CannotRun(const char* file, std::string_view why, std::string_view detail = {}) {
  NoteFailureReason({file, " is a DOS program: ", why, detail});
  return kBadFormat;
}

// A run without a result is one that the user ended by closing the
// emulator, unless its log says that it gave up.
int Outcome(const char* file) {
  char result[kDosboxResultSize];
  const int code = DosboxResult({result, ReadScratchFile(L"RESULT", result, sizeof result, false)});
  if (code >= 0) return code;
  static char log[kDosboxLogTail];
  for (const wchar_t* name : {L"stdout.txt", L"stderr.txt"}) {
    const std::string_view failure = DosboxStartFailure({log, ReadScratchFile(name, log, sizeof log, true)});
    if (!failure.empty()) return CannotRun(file, "dosbox could not start: ", failure);
  }
  return 0;
}

// Started suspended, so that it is in the job before it can start anything.
int RunDosbox(const char* file) {
  static wchar_t commandLine[2 * kLongestPath + 64];
  wchar_t configuration[kLongestPath];
  if (!Join(scratch, L"DOSBOX.CONF", configuration))
    return CannotRun(file, "the temporary folder's name is too long");
  std::swprintf(commandLine, sizeof commandLine / sizeof *commandLine, L"\"%ls\" -noconsole -conf \"%ls\"",
                dosbox, configuration);
  const HANDLE job = CreateJobObjectW(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (job == nullptr ||
      !SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    if (job != nullptr) CloseHandle(job);
    return CannotRun(file, "dosbox cannot be started: no job object for it");
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION emulator{};
  if (!CreateProcessW(dosbox, commandLine, nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, scratch,
                      &startup, &emulator)) {
    CloseHandle(job);
    return CannotRun(file, "dosbox cannot be started");
  }
  AssignProcessToJobObject(job, emulator.hProcess);
  ResumeThread(emulator.hThread);
  CloseHandle(emulator.hThread);
  WaitForSingleObject(emulator.hProcess, INFINITE);
  CloseHandle(emulator.hProcess);
  CloseHandle(job);
  return Outcome(file);
}

int RunInScratch(const char* file) {
  static char scratchText[kNarrowPath];
  static char diskText[kNarrowPath];
  static wchar_t disk[kLongestPath];
  const DWORD diskLength = GetCurrentDirectoryW(kLongestPath, disk);
  if (diskLength == 0 || diskLength >= kLongestPath || !NarrowShortPath(disk, diskText) ||
      !NarrowShortPath(scratch, scratchText))
    return CannotRun(file, "the folder's name cannot be given to dosbox");
  static char configuration[kDosboxConfigurationCapacity];
  const std::size_t length =
      FormatDosboxConfiguration({.scratchFolder = scratchText, .diskFolder = diskText, .program = file},
                                configuration);
  if (length == 0) return CannotRun(file, "its name or its folder's cannot be given to dosbox");
  if (!WriteNewFile(L"EXEC.COM", kExecHelper, kExecHelperSize) ||
      !WriteNewFile(L"DOSBOX.CONF", configuration, length))
    return CannotRun(file, "dosbox's files cannot be written in the temporary folder");
  return RunDosbox(file);
}

}  // namespace

int RunInDosEmulator(const char* file) {
  if (!FindDosbox()) return CannotRun(file, "install dosbox to run it");
  if (!MakeScratchFolder()) return CannotRun(file, "no folder for dosbox's files in the temporary folder");
  const int code = RunInScratch(file);
  RemoveFolder(scratch);
  return code;
}

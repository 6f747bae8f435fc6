#include "platform/run_program.h"

#include <cwchar>

#include "platform/seam/dos_emulator.h"
#include "platform/seam/dos_file_names.h"
#include "platform/seam/dos_program_file.h"
#include "platform/seam/error_to_dos_code.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_api.h"

int LastDosError = 0;

namespace {

constexpr DWORD kLongestPath = 32768;
constexpr std::size_t kTailCapacity = 127;

// The programs run in a job that ends with the system: when the console
// closes while a program runs, or the system ends any other way, no program
// goes on without it. Null where the job cannot be made (a job of the
// caller's that allows none inside): the program then runs outside one.
HANDLE programsJob = nullptr;

HANDLE ProgramsJob() {
  if (programsJob != nullptr) return programsJob;
  programsJob = CreateJobObjectW(nullptr, nullptr);
  if (programsJob == nullptr) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  SetInformationJobObject(programsJob, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  return programsJob;
}

}  // namespace

// The file of the current directory by its full path as the application name:
// Windows then searches nowhere and adds no extension. The child shares the
// console and the standard handles.
void RunProgram(std::string_view path, std::string_view commandTail) {
  char file[kDosNameCapacity];
  FindDosFile(path, file);
  if (IsDosProgramFile(file)) {
    LastDosError = RunInDosEmulator(file);
    return;
  }
  static wchar_t application[kLongestPath];
  const DWORD directoryLength = GetCurrentDirectoryW(kLongestPath, application);
  if (directoryLength == 0 || directoryLength + kDosNameCapacity + 1 >= kLongestPath) {
    LastDosError = DosCodeOf(static_cast<int>(GetLastError()));
    return;
  }
  wchar_t* name = application + directoryLength;
  if (name[-1] != L'\\') *name++ = L'\\';
  WidenCp437(file, name, kDosNameCapacity);

  // The program's name, quoted, then the command tail as DOS hands it over.
  static wchar_t commandLine[kDosNameCapacity + kTailCapacity + 4];
  wchar_t* end = commandLine;
  *end++ = L'"';
  WidenCp437(file, end, kDosNameCapacity);
  end += std::wcslen(end);
  *end++ = L'"';
  if (!commandTail.empty()) {
    *end++ = L' ';
    if (commandTail.size() > kTailCapacity) commandTail.remove_suffix(commandTail.size() - kTailCapacity);
    WidenCp437(commandTail, end, kTailCapacity + 1);
  } else {
    *end = L'\0';
  }

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  // Suspended until it is in the job, so that nothing it starts is outside.
  if (!CreateProcessW(application, commandLine, nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr,
                      &startup, &child)) {
    LastDosError = DosCodeOf(static_cast<int>(GetLastError()));
    return;
  }
  if (const HANDLE job = ProgramsJob(); job != nullptr) AssignProcessToJobObject(job, child.hProcess);
  ResumeThread(child.hThread);
  CloseHandle(child.hThread);
  WaitForSingleObject(child.hProcess, INFINITE);
  CloseHandle(child.hProcess);
  LastDosError = 0;
}

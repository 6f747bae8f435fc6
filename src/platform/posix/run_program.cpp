#include "platform/run_program.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstring>

#include "platform/posix/child_process.h"
#include "platform/seam/dos_emulator.h"
#include "platform/seam/dos_file_names.h"
#include "platform/seam/dos_program_file.h"
#include "platform/seam/error_to_dos_code.h"

int LastDosError = 0;

void RunProgram(std::string_view path, std::string_view commandTail) {
  char file[kDosNameCapacity];
  FindDosFile(path, file);
  if (IsDosProgramFile(file)) {
    LastDosError = RunInDosEmulator(file);
    return;
  }
  char tail[127];
  const std::size_t tailLength = commandTail.size() < sizeof tail - 1 ? commandTail.size() : sizeof tail - 1;
  std::memcpy(tail, commandTail.data(), tailLength);
  tail[tailLength] = '\0';

  char program[kDosNameCapacity + 2] = "./";
  std::strcat(program, file);
  char* arguments[] = {file, tail, nullptr};
  if (tail[0] == '\0') arguments[1] = nullptr;
  int error = 0;
  const pid_t child = StartChild({.file = program, .arguments = arguments}, error);
  if (child < 0) {
    // The file is there but its interpreter or loader is not: a program that
    // cannot run here, not a missing one to pass over in silence.
    struct stat status;
    if (error == ENOENT && stat(program, &status) == 0) error = ENOEXEC;
    LastDosError = DosCodeOf(error);
    return;
  }
  int status = 0;
  WaitForChild(child, true, status);
  LastDosError = 0;
}

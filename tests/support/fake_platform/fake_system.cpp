// Programs, the current directory, the adapter and the stops of the fake.
#include "fake_platform/fake_platform.h"
#include "platform/adapter_detection.h"
#include "platform/console.h"
#include "platform/dos_codes.h"
#include "platform/dos_directory.h"
#include "platform/interrupt_vectors.h"
#include "platform/program_stop.h"
#include "platform/run_program.h"

void RunProgram(std::string_view path, std::string_view commandTail) {
  // The swap state is recorded as it stands at the start: true after an odd number of
  // SwapInterruptVectors calls.
  Fake.programRuns.push_back({std::string(path), std::string(commandTail), Fake.vectorsSwapped});
  const auto found = Fake.programs.find(path);
  LastDosError = found == Fake.programs.end() ? kFileNotFound : found->second;
}

void SwapInterruptVectors() { Fake.vectorsSwapped = !Fake.vectorsSwapped; }

DirectoryText GetCurrentDirectory(int) { return DirectoryText(Fake.currentDirectory); }

std::size_t CurrentRootLength() { return Fake.currentRoot.size(); }

void ChangeDirectory(std::string_view path) {
  // The attempt is recorded before the scripted error is looked at, so refused changes are listed
  // too.
  Fake.directoryChanges.emplace_back(path);
  if (Fake.changeDirectoryError != 0) {
    PendingIoError = Fake.changeDirectoryError;
    return;
  }
  // The path is stored as given, neither resolved nor checked, and currentRoot stays as the
  // scenario set it.
  Fake.currentDirectory = path;
}

std::int16_t DetectAdapter() { return Fake.adapterCode; }

void StopProgram(int exitCode) {
  // Flushing first lets the recorded screen include the last output before the exception unwinds
  // the system.
  FlushConsole();
  throw ProgramStopped{exitCode, false};
}

// Past the console's own break check, as the real stop writes.
void BreakStop() {
  ConsoleScreen.WriteText("^C\r\n");
  StopProgram(kBreakExitCode);
}

void IoFailureStop() {
  if (PendingIoError == 0) return;
  FlushConsole();
  // The pending error itself becomes the exit code.
  throw ProgramStopped{PendingIoError, true};
}

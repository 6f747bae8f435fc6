/*
 * Starts a program once the colour check has agreed, then deals with a start that failed.
 */
#include "launcher/program_launch.h"

#include "launcher/colour_check.h"
#include "platform/console.h"
#include "platform/dos_codes.h"
#include "platform/interrupt_vectors.h"
#include "platform/program_stop.h"
#include "platform/run_program.h"

void LaunchProgram(std::string_view programPath) {
  ClearWindow();
  CheckColourGraphics();
  if (LaunchAnswer != 'Y') return;
  // The two swaps form a pair around the child: a return between them would leave the vectors
  // exchanged.
  SwapInterruptVectors();
  RunProgram(programPath, "");
  SwapInterruptVectors();
  if (LastDosError != 0) ReportDosError();
}

// The exit code is the DOS code: a refused start must not look like success.
void ReportDosError() {
  if (LastDosError == kNotEnoughMemory) {
    WriteText(" Out Of Memory ");
    EndLine();
    StopProgram(kNotEnoughMemory);
  }
  // Back to the caller without a message or a stop. Code 5, by contrast, shows " Dos Error # 5"
  // and ends with exit code 5.
  if (LastDosError == kFileNotFound) return;
  WriteText(" Dos Error # ");
  WriteNumber(static_cast<std::int16_t>(LastDosError));
  EndLine();
  StopProgram(LastDosError);
}

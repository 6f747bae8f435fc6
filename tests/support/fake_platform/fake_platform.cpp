/*
 * Holds the state that the fake's parts share and puts it back to its start between tests.
 */
#include "fake_platform/fake_platform.h"

#include "platform/console.h"
#include "platform/program_stop.h"
#include "platform/run_program.h"

FakePlatform Fake;

int PendingIoError = 0;
int LastDosError = 0;

void ResetFakePlatform() {
  Fake = FakePlatform{};
  ConsoleScreen = ConsoleModel{};
  StartConsole();
  PendingIoError = 0;
  LastDosError = 0;
}

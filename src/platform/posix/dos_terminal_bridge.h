#pragma once
// The terminal bridge: without a display, the DOS program's text screen is
// shown in the terminal and the terminal's keys reach the program, through a
// resident helper inside the emulator and its emulated serial port.
//
// Not built yet: until then the emulator runs without a display on SDL's
// dummy video driver, and the program's screen is not shown anywhere. The
// three places where the bridge plugs in are these functions.
#include <sys/types.h>

#include <string_view>

struct TerminalBridge {
  std::string_view serialPort = "disabled";  // the configuration's serial1 setting
  std::string_view residentHelper{};         // its program in the scratch folder (D:), started first
};

// Prepares the channel and puts the resident helper into the scratch folder.
// False with errno set when it cannot.
bool OpenTerminalBridge(const char* scratchFolder, TerminalBridge& bridge);

// While the emulator runs: relays the screen to the terminal and the keys to
// the program until the emulator ends, then its wait status. False when the
// emulator cannot be waited for.
bool RelayUntilEmulatorEnds(pid_t emulator, int& status);

// After the emulator has ended, whatever happened.
void CloseTerminalBridge();

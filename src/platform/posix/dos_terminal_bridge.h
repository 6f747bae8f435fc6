#pragma once
// The terminal bridge: without a display, the DOS program's text screen is
// shown in the terminal and the terminal's keys reach the program. A resident
// helper inside the emulator (SCRBRDG.COM) sends the screen's changed cells
// and the cursor over the emulated COM1 and puts the keys that arrive there
// into the BIOS keyboard buffer. This side holds the other end of the line, a
// pseudo-terminal whose slave only this user may open and only the emulator
// opens, paints the cells through the console engine and sends the
// terminal's keys as PC keys.
#include <sys/types.h>

#include <cstddef>
#include <string_view>

struct TerminalBridge {
  std::string_view serialPort = "disabled";  // the configuration's serial1 setting
  std::string_view residentHelper{};         // its program in the scratch folder (D:), started first
  const unsigned char* residentHelperBytes = nullptr;
  std::size_t residentHelperSize = 0;
};

// Opens the line and names the helper that the emulator runs first. False
// with errno set when no private pseudo-terminal can be had.
bool OpenTerminalBridge(TerminalBridge& bridge);

// While the emulator runs: shows the program's screen, from the helper's
// first tick on, and types the terminal's keys into it, until the
// emulator ends; then its wait status. A screen that the terminal cannot show
// (graphics, or text of another size) ends the emulator, says so in one line
// under the program's name and waits for a key. The terminal comes handed
// over and goes back so. False when the emulator cannot be waited for. The
// emulator stays the running program of child_signals.h meanwhile, so that
// an ending signal ends it with the menu.
bool RelayUntilEmulatorEnds(pid_t emulator, std::string_view program, int& status);

// After the emulator has ended, whatever happened.
void CloseTerminalBridge();

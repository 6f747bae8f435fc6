#pragma once
// A DOS program's text screen shown in the terminal itself, where there is no
// display for the emulator's window. A resident helper inside the emulator
// sends the screen's changed cells and the cursor over the emulated COM1 and
// puts the keys that arrive there into the BIOS keyboard buffer; this side
// holds the other end of the line, a pseudo-terminal whose slave only this
// user may open, paints the cells through the console engine and sends the
// terminal's keys as PC keys.
#include <sys/types.h>

#include <cstdint>
#include <string_view>

// Opens the line; false, with errno set, when no private pseudo-terminal can
// be had.
bool OpenScreenBridge();

// The emulator's setting that puts its COM1 on the line (dosbox's serial1:
// its directserial port opens /dev/ and the name given).
std::string_view ScreenBridgeSerialPort();

enum class BridgeEnd : std::uint8_t {
  kProgramEnded,  // the emulator ended by itself
  kModeLeft,      // a screen the terminal cannot show: ended, said, a key read
  kFault,         // the keyboard or the screen failed (PendingIoError says
                  // which); the emulator was ended
};

// Shows the DOS program's screen, from its first complete picture on, and
// types the terminal's keys into it until the emulator ends; reaps it, its
// wait status in status. The terminal comes handed over and goes back so.
BridgeEnd RunScreenBridge(pid_t emulator, std::string_view program, int& status);

void CloseScreenBridge();

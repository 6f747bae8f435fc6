#pragma once
// The private configuration that the DOS emulator runs one program with: no
// sound, no devices but the screen and the keyboard (and the bridge's serial
// port), C: the disk folder, D: the system's scratch folder, and a start-up
// that shows nothing but the program.
#include <cstddef>
#include <string_view>

struct DosboxRun {
  std::string_view scratchFolder;  // the host folder that is D:
  // The host folder that is C:; empty for the emulator's current folder.
  std::string_view diskFolder{};
  std::string_view program;  // the program's name on C:
  // The emulated first serial port: "disabled", or the terminal bridge's.
  std::string_view serialPort = "disabled";
  // A resident helper of D: started before the program, or none.
  std::string_view residentHelper{};
};

constexpr std::size_t kDosboxConfigurationCapacity = 8192;

// The configuration into out (room for kDosboxConfigurationCapacity); 0 when
// a text of the run cannot be passed safely: a program name that is not a
// plain DOS name, a helper name that is not one either, or a folder or a
// serial setting that the emulator's start-up would read as more than a
// text (a quote, a percent sign, a control code), or that is too long.
// Where C: can be the emulator's current folder (the disk folder), the
// folder's name never reaches the emulator.
std::size_t FormatDosboxConfiguration(const DosboxRun& run, char* out);

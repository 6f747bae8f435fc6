#pragma once
// What the terminal bridge's tests share: Debian's dosbox found as a user's
// shell finds it, the tests' DOS programs put into a disk, the menu started
// without a display with its scratch folders in the test's own, the screen
// that GLYPHS.EXE paints, and the emulators that a test started.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "expected_screen.h"
#include "kirovex_session.h"

inline constexpr std::string_view kInstallDosbox =
    "dosbox is not installed: scripts/install-dependencies test";

bool DosboxInstalled();

// One of the tests' DOS programs (tests/dos_programs) copied to the path.
void InstallDosProgram(std::string_view program, const std::filesystem::path& to);

// The environment of a run without a display: no DISPLAY nor
// WAYLAND_DISPLAY, HOME and TMPDIR in the folder given, so that the
// emulator's scratch folder, and so its command line, names it.
std::vector<std::pair<std::string, std::string>> NoDisplayEnvironment(const std::filesystem::path& folder);
inline const std::vector<std::string> kDisplayVariables = {"DISPLAY", "WAYLAND_DISPLAY"};
KirovexRun BridgeRun(const std::filesystem::path& folder);

// What GLYPHS.EXE paints: cell i (reading order from 0) shows code i mod 256
// in attribute (i / 7) mod 128.
Screen AllGlyphsScreen();

// The emulators whose command line names the folder; and each of them
// ended, with SIGKILL, for a test that failed before the menu ended them.
std::vector<pid_t> EmulatorsOf(const std::filesystem::path& folder);
void EndEmulatorsOf(const std::filesystem::path& folder);

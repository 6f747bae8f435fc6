/*
 * Finds dosbox on the PATH, sets up folders and a run without a display, computes the painted test
 * screen, and finds or kills emulators through /proc. The run and the search are tied by one path:
 * NoDisplayEnvironment hands folder/tmp over as TMPDIR, and EmulatorsOf looks for that same path
 * in the command lines, so both must get the same folder.
 */
#include "dos_bridge_session.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

bool DosboxInstalled() {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path == nullptr ? "" : path);
  for (std::string folder; std::getline(folders, folder, ':');)
    if (!folder.empty() && access((folder + "/dosbox").c_str(), X_OK) == 0) return true;
  return false;
}

void InstallDosProgram(std::string_view program, const std::filesystem::path& to) {
  std::filesystem::copy_file(std::filesystem::path(KIROVEX_DOS_PROGRAMS_DIR) / program, to,
                             std::filesystem::copy_options::overwrite_existing);
}

std::vector<std::pair<std::string, std::string>> NoDisplayEnvironment(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder / "home");
  std::filesystem::create_directories(folder / "tmp");
  return {{"HOME", (folder / "home").string()}, {"TMPDIR", (folder / "tmp").string()}};
}

KirovexRun BridgeRun(const std::filesystem::path& folder) {
  return {.environment = NoDisplayEnvironment(folder), .unsetEnvironment = kDisplayVariables};
}

Screen AllGlyphsScreen() {
  Screen screen;
  for (int index = 0; index < 80 * 25; ++index) {
    const int attribute = (index / 7) % 128;
    // Cell 700 is row 8, column 60 counted from 0: code 188 (700 mod 256), attribute 100, so
    // foreground 4 on background 6.
    screen[index / 80][index % 80] = {GlyphOfCode(static_cast<unsigned char>(index % 256)), attribute & 15,
                                      attribute >> 4};
  }
  return screen;
}

std::vector<pid_t> EmulatorsOf(const std::filesystem::path& folder) {
  std::vector<pid_t> emulators;
  const std::string name = (folder / "tmp").string();
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream comm(entry.path() / "comm");
    std::string command;
    // A process can end while /proc is being listed; its comm then cannot be read and the entry is
    // skipped.
    if (!std::getline(comm, command) || command != "dosbox") continue;
    std::ifstream cmdline(entry.path() / "cmdline");
    const std::string arguments{std::istreambuf_iterator<char>(cmdline), {}};
    if (arguments.find(name) != std::string::npos) emulators.push_back(std::stoi(pid));
  }
  return emulators;
}

void EndEmulatorsOf(const std::filesystem::path& folder) {
  for (const pid_t emulator : EmulatorsOf(folder)) kill(emulator, SIGKILL);
}

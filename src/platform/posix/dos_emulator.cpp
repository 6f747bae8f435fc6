#include "platform/seam/dos_emulator.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/dos/dosbox_configuration.h"
#include "platform/dos/dosbox_outcome.h"
#include "platform/dos_codes.h"
#include "platform/dos_programs/dos_helpers.h"
#include "platform/failure_reason.h"
#include "platform/posix/child_process.h"
#include "platform/posix/dos_terminal_bridge.h"
#include "platform/posix/scratch_folder.h"
#include "platform/posix/uninterrupted.h"

extern char** environ;

// The emulator is Debian's dosbox, always with a configuration of the
// system's own: with none it would read and write one under the user's home.
// It exits 0 whatever happened, so the exec helper inside it says what DOS
// did, and its log says when it could not start.

namespace {

// SDL's drivers: the display's, or none at all. Without one SDL would draw
// the screen as ASCII art on the terminal; and SDL's audio would open the
// sound system, which writes its cookie under the user's home.
char x11Video[] = "SDL_VIDEODRIVER=x11";
char waylandVideo[] = "SDL_VIDEODRIVER=wayland";
char noVideo[] = "SDL_VIDEODRIVER=dummy";
char noAudio[] = "SDL_AUDIODRIVER=dummy";

constexpr std::size_t kEnvironmentCapacity = 4096;
char* emulatorEnvironment[kEnvironmentCapacity + 3];

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}

// The system's environment without its own choice of SDL's drivers, then
// ours; false when it does not fit, as an environment too long for an exec.
bool PrepareEnvironment(char* video) {
  std::size_t count = 0;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view setting = *entry;
    // Not starts_with, whose range check links the exception runtime into a Debug build.
    if (setting.rfind("SDL_VIDEODRIVER=", 0) == 0 || setting.rfind("SDL_AUDIODRIVER=", 0) == 0) continue;
    if (count == kEnvironmentCapacity) return false;
    emulatorEnvironment[count++] = *entry;
  }
  emulatorEnvironment[count++] = video;
  emulatorEnvironment[count++] = noAudio;
  emulatorEnvironment[count] = nullptr;
  return true;
}

bool WriteNewFile(const char* path, const void* bytes, std::size_t size) {
  const int fd = Uninterrupted([&] { return open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600); });
  if (fd < 0) return false;
  const auto* from = static_cast<const char*>(bytes);
  bool written = true;
  while (written && size > 0) {
    const ssize_t wrote = Uninterrupted([&] { return write(fd, from, size); });
    written = wrote > 0;
    if (written) {
      from += wrote;
      size -= static_cast<std::size_t>(wrote);
    }
  }
  return close(fd) == 0 && written;
}

bool WriteScratchFile(const char* folder, const char* name, const void* bytes, std::size_t size) {
  char path[kScratchPathCapacity];
  return ScratchFile(folder, name, path) && WriteNewFile(path, bytes, size);
}

// At most capacity bytes of a file of the scratch folder, its first or with
// tail its last; 0 when it is not there.
std::size_t ReadScratchFile(const char* folder, const char* name, char* out, std::size_t capacity,
                            bool tail) {
  char path[kScratchPathCapacity];
  if (!ScratchFile(folder, name, path)) return 0;
  const int fd = Uninterrupted([&] { return open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK); });
  if (fd < 0) return 0;
  if (tail) {
    const off_t end = lseek(fd, 0, SEEK_END);
    lseek(fd, end > static_cast<off_t>(capacity) ? end - static_cast<off_t>(capacity) : 0, SEEK_SET);
  }
  const ssize_t got = Uninterrupted([&] { return read(fd, out, capacity); });
  close(fd);
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

int CannotRun(const char* file, std::string_view why, std::string_view detail = {}) {
  NoteFailureReason({file, " is a DOS program: ", why, detail});
  return kBadFormat;
}

// A run without a result is one that the user ended by closing the
// emulator, unless its log says that it gave up.
int Outcome(const char* file, const char* scratch) {
  char result[kDosboxResultSize];
  const int code = DosboxResult({result, ReadScratchFile(scratch, "RESULT", result, sizeof result, false)});
  if (code >= 0) return code;
  char log[kDosboxLogTail];
  const std::string_view failure =
      DosboxStartFailure({log, ReadScratchFile(scratch, "DOSBOX.LOG", log, sizeof log, true)});
  return failure.empty() ? 0 : CannotRun(file, "dosbox could not start: ", failure);
}

int RunInScratch(const char* file, const char* scratch) {
  const bool display = Set("DISPLAY") || Set("WAYLAND_DISPLAY");
  TerminalBridge bridge;
  if (!display && !OpenTerminalBridge(bridge))
    return CannotRun(file, "its terminal bridge cannot be made: ", std::strerror(errno));
  static char configuration[kDosboxConfigurationCapacity];
  const std::size_t length = FormatDosboxConfiguration({.scratchFolder = scratch,
                                                        .program = file,
                                                        .serialPort = bridge.serialPort,
                                                        .residentHelper = bridge.residentHelper},
                                                       configuration);
  char configurationPath[kScratchPathCapacity];
  char logPath[kScratchPathCapacity];
  if (length == 0 || !ScratchFile(scratch, "DOSBOX.CONF", configurationPath) ||
      !ScratchFile(scratch, "DOSBOX.LOG", logPath))
    return CannotRun(file, "its name or the temporary folder cannot be given to dosbox");
  if (!WriteScratchFile(scratch, "EXEC.COM", kExecHelper, kExecHelperSize) ||
      (!bridge.residentHelper.empty() &&
       !WriteScratchFile(scratch, bridge.residentHelper.data(), bridge.residentHelperBytes,
                         bridge.residentHelperSize)) ||
      !WriteNewFile(configurationPath, configuration, length))
    return CannotRun(file, "dosbox's files cannot be written in ", scratch);
  if (!PrepareEnvironment(Set("DISPLAY") ? x11Video : display ? waylandVideo : noVideo))
    return kNotEnoughMemory;

  // Its messages to the log, never onto the menu's terminal; the keys are
  // not its to read. Without a display only the system shows it: it dies
  // with the system, even by SIGKILL, not left to run unseen.
  const int log = Uninterrupted([&] { return open(logPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600); });
  if (log < 0) return CannotRun(file, "dosbox's log cannot be made in ", scratch);
  const int nothing = Uninterrupted([&] { return open("/dev/null", O_RDONLY | O_CLOEXEC); });
  char* arguments[] = {const_cast<char*>("dosbox"), const_cast<char*>("-conf"), configurationPath, nullptr};
  int error = errno;
  pid_t emulator = -1;
  if (nothing >= 0)
    emulator = StartChild({.file = "dosbox",
                           .arguments = arguments,
                           .searchPath = true,
                           .input = nothing,
                           .errors = log,
                           .output = log,
                           .endsWithSystem = !display,
                           .environment = emulatorEnvironment},
                          error);
  close(log);
  if (nothing >= 0) close(nothing);
  int status = 0;
  if (emulator >= 0 && display) WaitForChild(emulator, true, status);
  if (emulator >= 0 && !display) RelayUntilEmulatorEnds(emulator, file, status);
  if (!display) CloseTerminalBridge();
  if (emulator >= 0) return Outcome(file, scratch);
  if (error == ENOENT) return CannotRun(file, "install dosbox to run it");
  return CannotRun(file, "dosbox cannot be started: ", std::strerror(error));
}

}  // namespace

int RunInDosEmulator(const char* file) {
  char scratch[kScratchPathCapacity];
  if (!MakeScratchFolder(scratch))
    return CannotRun(file, "no folder for dosbox's files: ", std::strerror(errno));
  const int code = RunInScratch(file, scratch);
  RemoveScratchFolder(scratch);
  return code;
}

#include "platform/posix/dos_terminal_bridge.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/dos_codes.h"
#include "platform/dos_programs/dos_helpers.h"
#include "platform/engine/dos_screen_stream.h"
#include "platform/engine/key_decoder.h"
#include "platform/posix/child_signals.h"
#include "platform/posix/noted_signals.h"
#include "platform/posix/terminal.h"
#include "platform/posix/uninterrupted.h"
#include "platform/posix/write_all.h"
#include "platform/program_stop.h"
#include "platform/seam/terminal.h"

namespace {

constexpr int kEscapeTimeoutMs = 25;
// Without a pidfd (a kernel before 5.3) the emulator's end is looked for
// this often.
constexpr int kEndPollMs = 50;
constexpr int kEndGraceMs = 1000;

int master = -1;
// Held open by the system too, so that the line stays up while the emulator
// opens and closes it.
int slave = -1;
char serialPort[64];

ConsoleModel dosScreen;
DosScreenStream stream;
KeyDecoder keys;
// Key bytes on their way to the helper: two a key.
std::uint8_t keysOut[256];
std::size_t keysOutSize = 0;
// Bytes sent and not yet told taken.
std::size_t bytesInFlight = 0;
constexpr std::size_t kBytesInFlight = 2 * kKeysInFlight;

// The slave under /dev/pts is the user's, readable and writable by the user
// alone (a devpts mounted with mode 620 gives the tty group write access),
// and made so before it can be opened at all.
bool MakeSlavePrivate(const char* name) {
  if (chmod(name, S_IRUSR | S_IWUSR) != 0) return false;
  struct stat status;
  if (stat(name, &status) != 0) return false;
  if (status.st_uid != getuid() || (status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    errno = EPERM;
    return false;
  }
  return true;
}

bool EndedWithin(pid_t emulator, int pidfd, int milliseconds, int& status) {
  for (int waited = 0;; waited += kEndPollMs) {
    if (Uninterrupted([&] { return waitpid(emulator, &status, WNOHANG); }) != 0) return true;
    if (waited >= milliseconds) return false;
    pollfd end{pidfd, POLLIN, 0};
    poll(&end, pidfd >= 0 ? 1 : 0, kEndPollMs);
  }
}

// The emulator asked to end, and made to when it does not within the grace.
void EndEmulator(pid_t emulator, int pidfd, int& status) {
  kill(emulator, SIGTERM);
  if (EndedWithin(emulator, pidfd, kEndGraceMs, status)) return;
  kill(emulator, SIGKILL);
  EndedWithin(emulator, pidfd, kEndGraceMs, status);
}

// The one line that says why the program is gone; the next key ends it.
void SayModeLeft(std::string_view program) {
  dosScreen = ConsoleModel();
  dosScreen.WriteText(program);
  const std::uint8_t mode = stream.VideoMode();
  const bool text = mode <= 3 || mode == 7;
  dosScreen.WriteText(text ? " switched to a text screen other than 80 x 25, which needs a display."
                           : " switched to graphics, which needs a display.");
  dosScreen.WriteText(" Press a key.");
  ShowOnTerminalAfterNotes(dosScreen);
  KeyDecoder decoder(KeysComeAsUtf8());
  while (PendingIoError == 0) {
    if (decoder.Take()) return;
    pollfd keyboard{KeyboardDescriptor(), POLLIN, 0};
    if (!WaitReady(&keyboard, 1, decoder.Incomplete() ? kEscapeTimeoutMs : -1)) {
      PendingIoError = kReadFault;
      return;
    }
    ShowOnTerminalAfterNotes(dosScreen);
    if (keyboard.revents == 0) {
      if (decoder.Incomplete()) decoder.Timeout();
      continue;
    }
    std::uint8_t byte;
    const ssize_t count = read(keyboard.fd, &byte, 1);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (count <= 0) {
      PendingIoError = kReadFault;
      return;
    }
    decoder.Feed(byte);
  }
}

void QueueKeys() {
  while (keysOutSize + 2 <= sizeof keysOut) {
    const std::optional<PcKey> key = keys.Take();
    if (!key) return;
    const BiosKeyBytes bytes = BiosKeyOf(*key);
    keysOut[keysOutSize++] = bytes.character;
    keysOut[keysOutSize++] = bytes.scanCode;
  }
}

// The terminal's bytes as far as the queue has room for their keys; false when
// the keyboard is gone.
bool ReadKeyboard() {
  std::uint8_t bytes[64];
  std::size_t room = (sizeof keysOut - keysOutSize) / 2;
  if (room > keys.Room()) room = keys.Room();
  if (room > sizeof bytes) room = sizeof bytes;
  if (room == 0) return true;
  const ssize_t count = read(KeyboardDescriptor(), bytes, room);
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  if (count <= 0) return false;
  // Enter comes as the line end, as the terminal's input mode makes it.
  for (ssize_t i = 0; i < count; ++i) keys.Feed(bytes[i] == '\n' ? std::uint8_t{'\r'} : bytes[i]);
  QueueKeys();
  return true;
}

// As much as the line and the helper take; the rest, in order, later.
void SendKeys() {
  const std::size_t room = kBytesInFlight - bytesInFlight;
  const ssize_t written = write(master, keysOut, keysOutSize < room ? keysOutSize : room);
  if (written <= 0) return;
  const auto sent = static_cast<std::size_t>(written);
  bytesInFlight += sent;
  std::memmove(keysOut, keysOut + sent, keysOutSize - sent);
  keysOutSize -= sent;
}

// What the helper sent, into the model; whether its tick ended, or the
// program left for a screen that the terminal cannot show.
struct Received {
  bool tickEnded = false;
  bool modeLeft = false;
};

Received ReadLine() {
  Received received;
  std::uint8_t bytes[4096];
  const ssize_t count = read(master, bytes, sizeof bytes);
  for (ssize_t i = 0; i < count; ++i) {
    switch (stream.Feed(bytes[i], dosScreen)) {
      case DosScreenStream::Event::kTickEnded: received.tickEnded = true; break;
      case DosScreenStream::Event::kModeLeft: received.modeLeft = true; return received;
      case DosScreenStream::Event::kKeysTaken: {
        const auto taken = static_cast<std::size_t>(2 * stream.KeysTaken());
        bytesInFlight = taken < bytesInFlight ? bytesInFlight - taken : 0;
        break;
      }
      case DosScreenStream::Event::kNone: break;
    }
  }
  return received;
}

}  // namespace

bool OpenTerminalBridge(TerminalBridge& bridge) {
  CloseTerminalBridge();
  master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (master < 0) return false;
  char name[64];
  if (grantpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0 ||
      std::strncmp(name, "/dev/", 5) != 0 || !MakeSlavePrivate(name) || unlockpt(master) != 0) {
    const int error = errno;
    CloseTerminalBridge();
    errno = error;
    return false;
  }
  slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios modes;
  if (slave < 0 || tcgetattr(slave, &modes) != 0) {
    const int error = errno;
    CloseTerminalBridge();
    errno = error;
    return false;
  }
  // Every byte as it is, until the emulator sets the line up as it wants.
  cfmakeraw(&modes);
  tcsetattr(slave, TCSANOW, &modes);
  std::strcpy(serialPort, "directserial realport:");
  std::strncat(serialPort, name + 5, sizeof serialPort - std::strlen(serialPort) - 1);
  bridge = {.serialPort = serialPort,
            .residentHelper = "SCRBRDG.COM",
            .residentHelperBytes = kScreenBridgeHelper,
            .residentHelperSize = kScreenBridgeHelperSize};
  return true;
}

void CloseTerminalBridge() {
  if (slave >= 0) close(slave);
  if (master >= 0) close(master);
  slave = master = -1;
  serialPort[0] = '\0';
}

bool RelayUntilEmulatorEnds(pid_t emulator, std::string_view program, int& status) {
  dosScreen = ConsoleModel();
  stream = DosScreenStream();
  keys = KeyDecoder(KeysComeAsUtf8());
  keysOutSize = 0;
  bytesInFlight = 0;
  TakeTerminalForDosProgram();
  NoteRunningProgram(emulator);
  // By the system call: glibc's declaration lacks C linkage.
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, emulator, 0));
  // Keys wait until the helper is there: the emulator empties the line when
  // it opens it.
  bool helperThere = false;
  timespec escapeEnds{};
  bool waitable = true;
  for (;;) {
    const bool keyRoom = keysOutSize + 2 <= sizeof keysOut;
    pollfd waits[3] = {
        {master,
         static_cast<short>(POLLIN |
                            (helperThere && keysOutSize > 0 && bytesInFlight < kBytesInFlight ? POLLOUT : 0)),
         0},
        {KeyboardDescriptor(), static_cast<short>(keyRoom ? POLLIN : 0), 0},
        {pidfd, POLLIN, 0},
    };
    const int timeout = keys.Incomplete() ? MillisecondsUntil(escapeEnds) : pidfd < 0 ? kEndPollMs : -1;
    const bool waited = WaitReady(waits, 3, timeout);
    if (const pid_t ended = Uninterrupted([&] { return waitpid(emulator, &status, WNOHANG); }); ended != 0) {
      waitable = ended > 0;
      break;
    }
    if (!waited) PendingIoError = kReadFault;
    if (waits[0].revents & POLLIN) {
      const Received received = ReadLine();
      if (received.modeLeft) {
        EndEmulator(emulator, pidfd, status);
        SayModeLeft(program);
        break;
      }
      helperThere = helperThere || received.tickEnded;
    }
    if (waits[1].revents != 0) {
      if (!ReadKeyboard()) PendingIoError = kReadFault;
      if (keys.Incomplete()) escapeEnds = DeadlineIn(kEscapeTimeoutMs);
    } else if (keys.Incomplete() && MillisecondsUntil(escapeEnds) == 0) {
      keys.Timeout();
      QueueKeys();
    }
    if (helperThere) ShowOnTerminalAfterNotes(dosScreen);
    if (PendingIoError != 0) {
      // Nobody can see the program or type into it any more.
      EndEmulator(emulator, pidfd, status);
      break;
    }
    if (waits[0].revents & POLLOUT) SendKeys();
  }
  NoteRunningProgram(0);
  if (pidfd >= 0) close(pidfd);
  HandOverTerminal();
  return waitable;
}

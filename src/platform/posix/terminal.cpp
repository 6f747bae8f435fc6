#include "platform/terminal.h"

#include <cerrno>
#include <csignal>
#include <clocale>
#include <cstring>
#include <optional>
#include <string_view>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/dos_codes.h"
#include "platform/engine/key_decoder.h"
#include "platform/posix/terminal_description.h"
#include "platform/posix/terminal_signals.h"
#include "platform/posix/write_all.h"
#include "platform/program_stop.h"
#include "platform/engine/screen_renderer.h"
#include "platform/engine/terminal_reset.h"

namespace {

constexpr int kInputFd = STDIN_FILENO;
constexpr int kOutputFd = STDOUT_FILENO;
constexpr int kEscapeTimeoutMs = 25;
constexpr char kEnlargeRequest[] =
    "\x1b[0m\x1b[H\x1b[2JThe Kiro*Vex menu needs a terminal of 80 x 25. Please enlarge it.";

// While the system owns the terminal, keys come in the forms that the
// decoder reads: Alt as an ESC prefix, which xterm sends only in its
// meta-sends-escape mode (else Alt+N comes as the UTF-8 of î; every other
// emulator sends it so already and is not touched), and the keypad in
// transmit mode, which terminfo's smkx sets as curses programs do: st
// describes its keys in that mode only, and outside it sends Insert as
// CSI 4 h and Delete as CSI P, which read as nothing and as F1. A decoder
// rule for CSI 4 h would mend Insert alone. xterm saves its mode and puts
// back what it was; every hand-over and every stop gives both back. Written
// from signal handlers too, so filled at the start.
struct ModeBytes {
  char bytes[96];
  std::size_t size;
};

// False, leaving the bytes as they were, when they do not fit.
bool Append(ModeBytes& modes, std::string_view more) {
  if (more.size() > sizeof modes.bytes - modes.size) return false;
  for (char c : more) modes.bytes[modes.size++] = c;
  return true;
}

constexpr std::string_view kSaveAndSetMetaSendsEscape = "\x1b[?1036s\x1b[?1036h";
constexpr std::string_view kRestoreMetaSendsEscape = "\x1b[?1036r";

ModeBytes keyModesOn{};
ModeBytes givenBackModes{};  // the reset, and the key modes given back
volatile sig_atomic_t keyModesOwed = 0;  // to be sent with the next paint
volatile sig_atomic_t keyModesHeld = 0;  // sent and not yet given back

termios userModes;            // as found at the start
bool haveUserModes = false;   // standard input is a terminal
volatile sig_atomic_t rawWanted = 0;
volatile sig_atomic_t breakNoted = 0;
volatile sig_atomic_t resizeNoted = 0;
volatile sig_atomic_t resumeNoted = 0;
int wakeRead = -1;
volatile int wakeWrite = -1;

RenderStyle style;
TerminalPicture picture;
OutputBuffer output;
KeyDecoder decoder;
bool screenFits = true;
bool requestShown = false;

void Wake() {
  const char byte = 0;
  if (wakeWrite >= 0) [[maybe_unused]] auto ignored = write(wakeWrite, &byte, 1);
}

void EnterRawMode() {
  if (!haveUserModes) return;
  termios raw = userModes;
  raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~OPOST;
  raw.c_lflag &= ~(ECHO | ECHONL | ICANON | IEXTEN);  // ISIG stays: Ctrl-C and Ctrl-Z signal
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;  // Ctrl-\ is a key, code 28
  raw.c_cflag = (raw.c_cflag & ~(CSIZE | PARENB)) | CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(kInputFd, TCSANOW, &raw);
}

bool WriteToTerminal(const char* data, std::size_t size) { return WriteAll(kOutputFd, data, size); }

void MeasureTerminal() {
  winsize size{};
  if (ioctl(kOutputFd, TIOCGWINSZ, &size) != 0 && ioctl(kInputFd, TIOCGWINSZ, &size) != 0) {
    screenFits = true;  // not a terminal: nothing to fit
    return;
  }
  screenFits = size.ws_col >= kScreenColumns && size.ws_row >= kScreenRows;
  picture.valid = false;  // a resize may have moved or wiped cells
  requestShown = false;
}

// Builds the key modes' bytes for the terminal that the description and the
// environment tell of.
void PrepareKeyModes() {
  keyModesOn = {};
  givenBackModes = {};
  Append(givenBackModes, kTerminalReset);
  if (TerminalIsXterm()) {
    Append(keyModesOn, kSaveAndSetMetaSendsEscape);
    Append(givenBackModes, kRestoreMetaSendsEscape);
  }
  ModeBytes on = keyModesOn, off = givenBackModes;
  if (Append(on, KeypadTransmitOn()) && Append(off, KeypadTransmitOff())) {
    keyModesOn = on;
    givenBackModes = off;
  }
}

// What gives the terminal back: the reset, and the key modes where they were
// sent (a restore of xterm's without its save would put back a mode unknown).
// Async-signal-safe.
std::string_view GivenBackModes() {
  const bool held = keyModesHeld != 0;
  keyModesHeld = 0;
  return held ? std::string_view(givenBackModes.bytes, givenBackModes.size) : kTerminalReset;
}

void HandleNotedSignals() {
  char drain[64];
  while (read(wakeRead, drain, sizeof drain) > 0) {
  }
  if (resizeNoted || resumeNoted) {
    resizeNoted = 0;
    resumeNoted = 0;
    MeasureTerminal();  // and repaint every cell
  }
}

}  // namespace

void StartTerminal() {
  haveUserModes = tcgetattr(kInputFd, &userModes) == 0;
  int wake[2];
  if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) == 0) {
    wakeRead = wake[0];
    wakeWrite = wake[1];
  }
  std::setlocale(LC_CTYPE, "");
  style.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  decoder = KeyDecoder(style.utf8);
  ReadTerminalDescription(kOutputFd);
  style.depth = ChooseColourDepth();
  PrepareKeyModes();
  keyModesOwed = 1;
  rawWanted = 1;
  EnterRawMode();
  MeasureTerminal();
}

void ShowOnTerminal(ConsoleModel& model) {
  if (!screenFits) {
    if (!requestShown && !WriteToTerminal(kEnlargeRequest, sizeof kEnlargeRequest - 1))
      PendingIoError = kWriteFault;
    requestShown = true;
    return;
  }
  output.Clear();
  // With the paint that follows every taking of the terminal: the start, a
  // child's end, a resume. Never twice: a second save would lose the first.
  if (keyModesOwed && !keyModesHeld) {
    output.Append(std::string_view(keyModesOn.bytes, keyModesOn.size));
    keyModesHeld = 1;
  }
  keyModesOwed = 0;
  RenderChanges(model, picture, style, output);
  for (unsigned beeps = model.TakeBeeps(); beeps > 0; --beeps) output.Append('\a');
  if (output.Size() > 0 && !WriteToTerminal(output.View().data(), output.Size()))
    PendingIoError = kWriteFault;
}

KeyRead ReadKeyShowingScreen(ConsoleModel& model) {
  for (;;) {
    if (breakNoted) return {KeyRead::Kind::kBreak};
    // Too small a screen acts on no key but Ctrl-Break.
    while (const std::optional<PcKey> key = decoder.Take()) {
      if (IsCtrlBreak(*key)) {
        breakNoted = 1;
        return {KeyRead::Kind::kBreak};
      }
      if (screenFits) return {KeyRead::Kind::kKey, *key};
    }
    ShowOnTerminal(model);
    if (PendingIoError != 0) return {KeyRead::Kind::kFault};

    pollfd waits[2] = {{kInputFd, POLLIN, 0}, {wakeRead, POLLIN, 0}};
    const int ready = poll(waits, 2, decoder.Incomplete() ? kEscapeTimeoutMs : -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      PendingIoError = kReadFault;
      return {KeyRead::Kind::kFault};
    }
    if (ready == 0) {
      decoder.Timeout();
      continue;
    }
    if (waits[1].revents != 0) HandleNotedSignals();
    if (waits[0].revents == 0) continue;
    // One byte at a time, and only while no key is ready: whatever this key
    // does not need stays unread for whoever reads next, a program that the
    // key starts included.
    std::uint8_t byte;
    const ssize_t count = read(kInputFd, &byte, 1);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (count <= 0) {
      PendingIoError = kReadFault;
      return {KeyRead::Kind::kFault};
    }
    decoder.Feed(byte);
  }
}

bool BreakRequested() { return breakNoted != 0; }

void HandOverTerminal() {
  rawWanted = 0;
  const std::string_view modes = GivenBackModes();
  if (!WriteToTerminal(modes.data(), modes.size())) PendingIoError = kWriteFault;
  if (haveUserModes) tcsetattr(kInputFd, TCSANOW, &userModes);
}

void TakeBackTerminal() {
  rawWanted = 1;
  EnterRawMode();
  if (!WriteToTerminal(kChildModesReset.data(), kChildModesReset.size())) PendingIoError = kWriteFault;
  keyModesOwed = 1;
  picture.valid = false;
  MeasureTerminal();
}

void RestoreTerminal() {
  const std::string_view modes = GivenBackModes();
  [[maybe_unused]] auto ignored = write(kOutputFd, modes.data(), modes.size());
  if (haveUserModes) tcsetattr(kInputFd, TCSANOW, &userModes);
}

std::string_view RestoredLineEnd() {
  termios modes;
  const bool addsReturn = tcgetattr(kOutputFd, &modes) == 0 && (modes.c_oflag & OPOST) != 0 &&
                          (modes.c_oflag & ONLCR) != 0;
  return addsReturn ? "\n" : "\r\n";
}

void WriteOnRestoredTerminal(std::string_view text) {
  [[maybe_unused]] auto ignored = write(kOutputFd, text.data(), text.size());
}

// Called from signal handlers: only async-signal-safe work here.
void NoteBreakSignal() {
  breakNoted = 1;
  Wake();
}

void NoteResizeSignal() {
  resizeNoted = 1;
  Wake();
}

void SuspendTerminal() {
  static const char kLeave[] = "\x1b[25H\r\n";
  const std::string_view modes = GivenBackModes();
  [[maybe_unused]] auto given = write(kOutputFd, modes.data(), modes.size());
  [[maybe_unused]] auto leave = write(kOutputFd, kLeave, sizeof kLeave - 1);
  if (haveUserModes) tcsetattr(kInputFd, TCSANOW, &userModes);
}

void ResumeTerminal() {
  if (!rawWanted) return;
  EnterRawMode();
  keyModesOwed = 1;
  resumeNoted = 1;
  Wake();
}

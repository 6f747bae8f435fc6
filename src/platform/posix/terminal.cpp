#include "platform/seam/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/dos_codes.h"
#include "platform/engine/found_modes.h"
#include "platform/engine/key_decoder.h"
#include "platform/engine/screen_renderer.h"
#include "platform/engine/terminal_reset.h"
#include "platform/posix/late_writer.h"
#include "platform/posix/noted_signals.h"
#include "platform/posix/terminal.h"
#include "platform/posix/terminal_description.h"
#include "platform/posix/write_all.h"
#include "platform/program_stop.h"

namespace {

constexpr int kInputFd = STDIN_FILENO;
constexpr int kEscapeTimeoutMs = 25;
// Standard output, or the terminal itself where that is elsewhere.
int outputFd = STDOUT_FILENO;
// Shown in the screen's place while the terminal is smaller, with the size
// it has between the two halves; on two lines, which fit a narrow one.
constexpr std::string_view kEnlargeRequest =
    "\x1b[0m\x1b[H\x1b[2JThe Kiro*Vex menu needs a terminal of 80 x 25;\r\nthis one is ";
constexpr std::string_view kEnlargeRequestEnd = ". Please enlarge it.";

// While the system owns the terminal, keys come in the forms that the
// decoder reads: Alt as an ESC prefix, which xterm sends only in its
// meta-sends-escape mode (else Alt+N comes as the UTF-8 of î; every other
// emulator sends it so already and is not touched), and the keypad in
// transmit mode, which terminfo's smkx sets as curses programs do: st
// describes its keys in that mode only, and outside it sends Insert as
// CSI 4 h and Delete as CSI P, which read as nothing and as F1. A decoder
// rule for CSI 4 h would mend Insert alone. Every hand-over and every stop
// gives the modes back: as found where the terminal saves them (xterm) or
// reports them, else the defaults. Written from signal handlers too, so
// filled at the start.
TerminalChoices choices;
TerminalModeBytes modeBytes;
volatile sig_atomic_t keyModesOwed = 0;  // to be sent with the next paint
volatile sig_atomic_t keyModesHeld = 0;  // sent and not yet given back
volatile sig_atomic_t modesSaved = 0;    // xterm has saved them, or they were asked: they can be put back
volatile sig_atomic_t firstTakeOwed = 0;
volatile sig_atomic_t childHasRun = 0;  // its cursor shape and palette may be the terminal's
volatile sig_atomic_t titlePushed = 0;

// A terminal that reports its modes answers within a round trip; one that
// does not know it would keep the first paint waiting this long.
constexpr int kModeAnswerDeadlineMs = 1000;
// Keys typed ahead of the answers, read with them, for the decoder first.
ModeBytes typedAhead;
std::size_t typedAheadRead = 0;

// The window's size as found where the system asked for 80 x 25 (empty
// where not): given back at every stop.
ModeBytes windowSizeBack;

termios userModes;           // as found at the start
bool haveUserModes = false;  // standard input is a terminal
bool rawWanted = false;
// A DOS program shown here takes every key, Ctrl-C and Ctrl-Z included, as a
// PC keyboard gives them to it.
bool everyKeyAByte = false;
// Given back, by a suspension or a stop, and not taken again: a stop then
// finds the terminal the shell's, as found, and writes nothing.
bool givenBack = false;
// A paint under way: a stop inside its wait knows nothing of what it showed.
bool paintUnderWay = false;
// The file status flags of 0-2 as found at the start: a child that leaves
// O_NONBLOCK on the terminal would leave it to the user's shell.
int foundStatusFlags[3] = {-1, -1, -1};

RenderStyle style;
TerminalPicture picture;
OutputBuffer output;
KeyDecoder decoder;
bool screenFits = true;
bool requestShown = false;
int terminalColumns = kScreenColumns, terminalRows = kScreenRows;  // as last measured

void EnterRawMode() {
  if (!haveUserModes) return;
  termios raw = userModes;
  // ICRNL stays: Enter typed ahead of a program is queued as the line end
  // that a program in cooked mode reads, and the keys take 10 for Enter.
  raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | IXON);
  raw.c_oflag &= ~OPOST;
  raw.c_lflag &= ~(ECHO | ECHONL | ICANON | IEXTEN);  // ISIG stays: Ctrl-C and Ctrl-Z signal
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;                  // Ctrl-\ is a key, code 28
  if (everyKeyAByte) raw.c_lflag &= ~ISIG;
  raw.c_cflag = (raw.c_cflag & ~(CSIZE | PARENB)) | CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(kInputFd, TCSANOW, &raw);
}

bool WriteToTerminal(const char* data, std::size_t size) { return WriteAll(outputFd, data, size); }

// A stop's bytes within its deadline: first those that give the terminal
// back, then the last text. What a terminal that takes nothing (a paused
// emulator, a stopped ssh) has not taken by then, the rest of the former and
// a reset after a text cut short, is left to a writer of its own; from then
// on the terminal is the writer's, and nothing more is written.
char owedBytes[512];
bool owedHandedOn = false;

void WriteAtStop(std::string_view restore, std::string_view text) {
  if (owedHandedOn) return;
  const std::size_t restored = WriteBefore(outputFd, restore.data(), restore.size(), StopDeadline());
  std::size_t shown = 0;
  if (restored == restore.size()) shown = WriteBefore(outputFd, text.data(), text.size(), StopDeadline());
  if (restored == restore.size() && shown == text.size()) return;
  std::size_t owed = 0;
  restore.remove_prefix(restored);
  for (const char c : restore)
    if (owed < sizeof owedBytes) owedBytes[owed++] = c;
  if (shown < text.size())
    for (const char c : kTerminalReset)
      if (owed < sizeof owedBytes) owedBytes[owed++] = c;
  owedHandedOn = true;
  WriteWhenTheTerminalReads(outputFd, owedBytes, owed);
}

// The terminal's job control lets a process of the background write and set
// modes while it blocks the terminal's stops: a stop of a menu that the shell
// has sent to the background ends it without stopping it again.
// SIG_BLOCK or SIG_UNBLOCK.
void MaskTerminalStops(int how) {
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTTOU);
  sigaddset(&stops, SIGTTIN);
  sigprocmask(how, &stops, nullptr);
}

void GiveBackStatusFlags() {
  for (int fd = 0; fd < 3; ++fd)
    if (foundStatusFlags[fd] >= 0 && fcntl(fd, F_GETFL) != foundStatusFlags[fd])
      fcntl(fd, F_SETFL, foundStatusFlags[fd]);
}

// A size the terminal does not know (0 x 0, as serial lines and some
// containers report): LINES and COLUMNS when set, else the screen's own.
int SizeFromEnvironment(const char* name, int otherwise) {
  const char* value = std::getenv(name);
  if (value == nullptr) return otherwise;
  char* end = nullptr;
  const long number = std::strtol(value, &end, 10);
  return end != value && *end == '\0' && number > 0 && number < 10000 ? static_cast<int>(number) : otherwise;
}

void MeasureTerminal() {
  winsize size{};
  if (ioctl(outputFd, TIOCGWINSZ, &size) != 0 && ioctl(kInputFd, TIOCGWINSZ, &size) != 0) {
    screenFits = true;  // not a terminal: nothing to fit
    return;
  }
  int wide = size.ws_col, high = size.ws_row;
  if (wide == 0 && high == 0) {
    wide = SizeFromEnvironment("COLUMNS", kScreenColumns);
    high = SizeFromEnvironment("LINES", kScreenRows);
  }
  terminalColumns = wide;
  terminalRows = high;
  screenFits = wide >= kScreenColumns && high >= kScreenRows;
  picture.valid = false;  // a resize may have moved or wiped cells
  requestShown = false;
}

// What gives the terminal back: the reset, the key modes where they were
// sent, and the modes as found where they can be put back (a restore of
// xterm's without its save would put back modes unknown). Async-signal-safe.
std::string_view GivenBackModes() {
  const bool held = keyModesHeld != 0;
  keyModesHeld = 0;
  return modeBytes.giveBack[held][modesSaved != 0].View();
}

// Standard input is the terminal that standard output shows: what it sends
// in answer to a question comes there.
bool KeyboardIsTheScreen() {
  struct stat keyboard, screen;
  return isatty(kInputFd) && fstat(kInputFd, &keyboard) == 0 && fstat(outputFd, &screen) == 0 &&
         S_ISCHR(keyboard.st_mode) && S_ISCHR(screen.st_mode) && keyboard.st_rdev == screen.st_rdev;
}

// Asks a terminal that reports its modes for them and reads the answers,
// within the deadline; keys typed ahead of them are kept, in order, for the
// decoder. No answer, or a part of them: what is unknown gets the defaults.
FoundModeStates AskFoundModes() {
  ModeAnswerReader reader;
  ModeBytes queries;
  AppendModeQueries(queries);
  if (!WriteToTerminal(queries.bytes, queries.size)) return reader.Found();
  const timespec ends = DeadlineIn(kModeAnswerDeadlineMs);
  while (!reader.Done() && reader.Room() > 0) {
    pollfd keyboard{kInputFd, POLLIN, 0};
    const int left = MillisecondsUntil(ends);
    if (left == 0 || !WaitReady(&keyboard, 1, left)) break;
    if (keyboard.revents == 0) continue;
    // What has come, at most the room left: the answers come together, and
    // a key typed after them is the menu's first as well.
    std::uint8_t bytes[64];
    const ssize_t count = read(kInputFd, bytes, std::min(sizeof bytes, reader.Room()));
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (count <= 0) break;
    for (ssize_t i = 0; i < count; ++i) reader.Feed(bytes[i]);
  }
  reader.Finish();
  typedAhead = {};
  typedAhead.Append(reader.Keys());
  typedAheadRead = 0;
  return reader.Found();
}

// Builds the bytes that take and give back the terminal that the description
// and the environment tell of, asking it for its modes where it reports them.
void PrepareModes() {
  FoundModeStates found;
  if (choices.reportsModes && KeyboardIsTheScreen()) found = AskFoundModes();
  modeBytes = BuildTerminalModes(choices, found, KeypadTransmitOn(), KeypadTransmitOff());
  modesSaved = !choices.savesModes;
  firstTakeOwed = 1;
}

// After a resize or a resume; the modes again too, which the shell of a
// stopped job may have changed.
void HandleRepaintNote() {
  if (!TakeRepaintNote()) return;
  if (rawWanted) EnterRawMode();
  MeasureTerminal();  // and repaint every cell
}

// A closed 0, 1 or 2 would be taken by the next descriptor opened, the
// system's own pipes included: the menu would wait on itself or paint into
// one. /dev/null in their place; a keyboard that is not there is then at its
// end at once.
void OpenClosedStandardDescriptors() {
  for (int fd = 0; fd < 3; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

// A terminal smaller than the screen whose window may be resized on request
// is asked for the screen's size and given its own back at every stop; the
// resize then repaints, and until then the request to enlarge stands.
void AskForScreenSize() {
  windowSizeBack = {};
  if (screenFits || !choices.sizeRequest || !isatty(outputFd)) return;
  ModeBytes request;
  AppendWindowSize(request, std::max(terminalRows, kScreenRows), std::max(terminalColumns, kScreenColumns));
  if (WriteToTerminal(request.bytes, request.size))
    AppendWindowSize(windowSizeBack, terminalRows, terminalColumns);
}

// The screen goes to the terminal whatever standard output is (a file, a
// pipe, /dev/null, closed), as a DOS program's screen did: the controlling
// terminal, where there is one. Keys still come from standard input.
void FindTheScreen() {
  outputFd = STDOUT_FILENO;
  if (isatty(STDOUT_FILENO)) return;
  const int terminal = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (terminal >= 0) outputFd = terminal;
}

}  // namespace

void StartTerminal() {
  OpenClosedStandardDescriptors();
  FindTheScreen();
  haveUserModes = tcgetattr(kInputFd, &userModes) == 0;
  for (int fd = 0; fd < 3; ++fd) foundStatusFlags[fd] = fcntl(fd, F_GETFL);
  OpenWakePipe();
  std::setlocale(LC_CTYPE, "");
  style.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  decoder = KeyDecoder(style.utf8);
  ReadTerminalDescription(outputFd);
  choices = ChooseForTerminal(FoundTerminalFacts());
  style.depth = choices.depth;
  style.eraseInBackground = choices.eraseInBackground;
  keyModesOwed = 1;
  rawWanted = true;
  EnterRawMode();
  MeasureTerminal();
  PrepareModes();
  AskForScreenSize();
}

void ShowOnTerminal(ConsoleModel& model) {
  if (!screenFits) {
    if (!requestShown) {
      output.Clear();
      output.Append(kEnlargeRequest);
      output.AppendNumber(static_cast<unsigned>(terminalColumns));
      output.Append(" x ");
      output.AppendNumber(static_cast<unsigned>(terminalRows));
      output.Append(kEnlargeRequestEnd);
      if (!WriteToTerminal(output.View().data(), output.Size())) PendingIoError = kWriteFault;
    }
    requestShown = true;
    return;
  }
  output.Clear();
  // With the paint that follows every taking of the terminal: the start, a
  // child's end, a resume. Never twice: a second save would lose the first.
  if (firstTakeOwed) {
    output.Append(modeBytes.firstTake.View());
    firstTakeOwed = 0;
    modesSaved = 1;
    titlePushed = modeBytes.titleBack.size > 0;
  }
  if (keyModesOwed && !keyModesHeld) {
    output.Append(modeBytes.take.View());
    keyModesHeld = 1;
  }
  keyModesOwed = 0;
  RenderChanges(model, picture, style, output);
  for (unsigned beeps = model.TakeBeeps(); beeps > 0; --beeps) output.Append('\a');
  paintUnderWay = true;
  if (output.Size() > 0 && !WriteToTerminal(output.View().data(), output.Size()))
    PendingIoError = kWriteFault;
  paintUnderWay = false;
}

namespace {

// The terminal's ICRNL makes Enter 10; keys from a pipe come as they are.
void FeedKey(std::uint8_t byte) { decoder.Feed(haveUserModes && byte == '\n' ? std::uint8_t{'\r'} : byte); }

}  // namespace

KeyRead ReadKeyShowingScreen(ConsoleModel& model) {
  for (;;) {
    if (BreaksNoted() > 0) return {KeyRead::Kind::kBreak};
    // Too small a screen acts on no key but Ctrl-Break.
    while (const std::optional<PcKey> key = decoder.Take()) {
      if (IsCtrlBreak(*key)) {
        NoteBreakSignal();
        return {KeyRead::Kind::kBreak};
      }
      if (screenFits) return {KeyRead::Kind::kKey, *key};
    }
    // Noted in any wait since the last show, the printer's too.
    HandleRepaintNote();
    ShowOnTerminal(model);
    if (PendingIoError != 0) return {KeyRead::Kind::kFault};
    // Keys typed ahead of the modes' answers come first, as they were typed.
    if (typedAheadRead < typedAhead.size) {
      FeedKey(static_cast<std::uint8_t>(typedAhead.bytes[typedAheadRead++]));
      continue;
    }

    pollfd keyboard{kInputFd, POLLIN, 0};
    const bool incomplete = decoder.Incomplete();
    const timespec escapeEnds = DeadlineIn(kEscapeTimeoutMs);
    if (!WaitReady(&keyboard, 1, incomplete ? kEscapeTimeoutMs : -1)) {
      PendingIoError = kReadFault;
      return {KeyRead::Kind::kFault};
    }
    if (keyboard.revents == 0) {
      // A signal cuts the escape's wait short: the timeout is over only at its end.
      if (incomplete && MillisecondsUntil(escapeEnds) == 0) decoder.Timeout();
      continue;
    }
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
    FeedKey(byte);
  }
}

bool BreakRequested() { return BreaksNoted() > 0; }

void HandOverTerminal() {
  rawWanted = false;
  everyKeyAByte = false;
  const std::string_view modes = GivenBackModes();
  if (!WriteToTerminal(modes.data(), modes.size())) PendingIoError = kWriteFault;
  if (haveUserModes) tcsetattr(kInputFd, TCSANOW, &userModes);
  childHasRun = 1;
}

void TakeBackTerminal() {
  rawWanted = true;
  GiveBackStatusFlags();
  EnterRawMode();
  const std::string_view reset = modeBytes.takeBackFromChild.View();
  if (!WriteToTerminal(reset.data(), reset.size())) PendingIoError = kWriteFault;
  keyModesOwed = 1;
  picture.valid = false;
  MeasureTerminal();
}

// The bytes that give the terminal back at a stop: after a program that was
// ended with the system, what it may have left on as well; the window's
// title and size as found.
ModeBytes stopBytes;

std::string_view StopRestoreBytes() {
  ModeBytes& stop = stopBytes;
  stop = {};
  if (!rawWanted) stop.Append(kChildModesReset);
  stop.Append(GivenBackModes());
  if (childHasRun) stop.Append(modeBytes.childLeftovers.View());
  if (titlePushed) stop.Append(modeBytes.titleBack.View());
  titlePushed = 0;
  stop.Append(windowSizeBack.View());
  windowSizeBack.size = 0;
  return stop.View();
}

// Once per process: a stop ends it. The modes are set back after the bytes,
// which a terminal in raw mode takes as they are.
void GiveTerminalBackAtStop(std::string_view lastText) {
  MaskTerminalStops(SIG_BLOCK);
  if (!givenBack) {
    WriteAtStop(StopRestoreBytes(), lastText);
    if (haveUserModes) tcsetattr(kInputFd, TCSANOW, &userModes);
    givenBack = true;
  }
  GiveBackStatusFlags();
}

void RestoreTerminal() { GiveTerminalBackAtStop(kCleanBelow); }

// The last screen after the reset: in colours of its own, from a pen the
// renderer does not know, every cell again when a paint was cut short.
void RestoreTerminalShowing(ConsoleModel& model) {
  output.Clear();
  if (screenFits && !givenBack) {
    if (paintUnderWay) picture.valid = false;
    picture.attribute = -1;
    RenderLastScreen(model, picture, style, output);
  }
  // Ctrl-C while the request to enlarge stands in the screen's place: its
  // ^C goes after the request, where every other Ctrl-C's goes at the cursor.
  if (!screenFits && requestShown && BreaksNoted() > 0) output.Append("^C\r\n");
  output.Append(kCleanBelow);
  GiveTerminalBackAtStop(output.View());
}

std::string_view RestoredLineEnd() {
  termios modes;
  const bool addsReturn =
      tcgetattr(outputFd, &modes) == 0 && (modes.c_oflag & OPOST) != 0 && (modes.c_oflag & ONLCR) != 0;
  return addsReturn ? "\n" : "\r\n";
}

void WriteOnRestoredTerminal(std::string_view text) {
  WriteAtStop({}, text);
  WriteAtStop({}, kCleanBelow);
  GiveBackStatusFlags();
}

// A stop sent from outside to a menu in the background too.
void SuspendTerminal() {
  static constexpr std::string_view kLeave = "\x1b[25H\r\n";
  if (givenBack) return;
  MaskTerminalStops(SIG_BLOCK);
  const timespec deadline = DeadlineIn(1000);
  const std::string_view modes = GivenBackModes();
  WriteBefore(outputFd, modes.data(), modes.size(), deadline);
  WriteBefore(outputFd, kLeave.data(), kLeave.size(), deadline);
  if (haveUserModes) tcsetattr(kInputFd, TCSANOW, &userModes);
  GiveBackStatusFlags();
  MaskTerminalStops(SIG_UNBLOCK);
  givenBack = true;
}

void ResumeTerminal() {
  if (!rawWanted) return;
  givenBack = false;
  EnterRawMode();
  keyModesOwed = 1;
  NoteResumeSignal();  // a repaint at the next wait
}

// Not a terminal at all: nobody else's either.
bool TerminalInForeground() {
  pid_t foreground = tcgetpgrp(outputFd);
  if (foreground < 0) foreground = tcgetpgrp(kInputFd);
  return foreground < 0 || foreground == getpgrp();
}

void TakeTerminalForDosProgram() {
  everyKeyAByte = true;
  rawWanted = true;
  EnterRawMode();
  keyModesOwed = 1;
  picture.valid = false;
  MeasureTerminal();
}

int KeyboardDescriptor() { return kInputFd; }

bool KeysComeAsUtf8() { return style.utf8; }

void ShowOnTerminalAfterNotes(ConsoleModel& model) {
  HandleRepaintNote();
  ShowOnTerminal(model);
}

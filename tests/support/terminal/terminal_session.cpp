/*
 * Couples a child process on a pseudo-terminal to an emulated terminal, all on the caller's
 * thread. Bytes read from the pty master are fed to libvterm, whose callbacks update the title,
 * cursor and bell state and may queue replies; typed keys pass through libvterm's encoder into
 * that same pendingInput_ queue. The waits loop over Pump, which polls, reads, writes and reaps,
 * so the screen getters show the state as of the last wait. outputEnded_ and reaped_ are set
 * separately, and the session counts as finished once both hold.
 */
#include "terminal/terminal_session.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <stdexcept>
#include <system_error>

#include "terminal/dos_colour.h"
#include "terminal/pty_child.h"

namespace {

// How often a wait looks again at conditions that no output announces: the child's exit, the
// pty's modes.
constexpr std::chrono::milliseconds kRecheckInterval{10};

// Takes the reason from errno, so call it before anything else can overwrite that.
[[noreturn]] void ThrowErrno(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// A negative time counts as zero, so a wait given one tests its goal once and gives up.
std::chrono::steady_clock::duration Seconds(double seconds) {
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(std::max(seconds, 0.0)));
}

// Runs in the constructor's initialiser list, so a bad size throws before a terminal or a child
// exists.
VTerm* NewTerminal(int rows, int columns) {
  if (rows < 1 || columns < 1) throw std::invalid_argument("terminal size must be positive");
  return vterm_new(rows, columns);
}

// U+2302 takes the three-byte branch: 0xE0 | 0x2, 0x80 | 0x0C and 0x80 | 0x02 give E2 8C 82.
void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): "é" is C3 A9 and counts once.
int CodePoints(std::string_view utf8) {
  return static_cast<int>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// A write to a pipe whose reader has gone must fail with EPIPE, not end the test process.
ssize_t WriteWithoutSigpipe(int fd, const char* data, size_t size) {
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  sigset_t previous;
  // While blocked, the SIGPIPE of a failed write stays pending on this thread instead of being
  // delivered.
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  const ssize_t written = write(fd, data, size);
  // Saved here because the signal calls below may change errno, which the caller examines.
  const int error = errno;
  if (written < 0 && error == EPIPE) {
    // A zero timeout takes the pending SIGPIPE without waiting; if the signal is ignored there is
    // none to take, and the call returns at once. This must come before the old mask returns, or
    // unblocking would deliver the signal.
    const timespec noWait{};
    sigtimedwait(&pipeSignal, nullptr, &noWait);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return written;
}

}  // namespace

// The terminal is fully set up before the child starts. If StartOnPty throws, the destructor does
// not run, and vterm_ frees the terminal by itself. libvterm holds this as the callback argument,
// so the object must stay at its address.
TerminalSession::TerminalSession(const SessionOptions& options)
    : vterm_(NewTerminal(options.rows, options.columns), &vterm_free),
      screen_(vterm_obtain_screen(vterm_.get())),
      state_(vterm_obtain_state(vterm_.get())),
      stdinIsPipe_(!options.stdinIsPty) {
  vterm_set_utf8(vterm_.get(), 1);
  vterm_output_set_callback(vterm_.get(), &OnTerminalOutput, this);
  // libvterm keeps the pointer to this table, not a copy, so it has to outlive the sessions.
  // Callbacks left null are skipped.
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks chosen{};
    chosen.settermprop = &OnTermProp;
    chosen.bell = &OnBell;
    return chosen;
  }();
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // Without this libvterm has no second buffer, and a program's switch to the alternate screen
  // would be refused.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);

  PtyChild child = StartOnPty(options);
  pid_ = child.pid;
  master_ = std::move(child.master);
  stdinPipe_ = std::move(child.stdinPipe);
  modesBefore_ = child.modesBefore;
  lastOutput_ = Clock::now();
}

TerminalSession::~TerminalSession() {
  // Once reaped, the pid may belong to another process and must not be signalled.
  if (reaped_) return;
  kill(pid_, SIGKILL);
  int status;
  // SIGKILL cannot be caught, so this blocking wait ends; it is repeated only when a signal
  // interrupts it.
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
}

int TerminalSession::OnTermProp(VTermProp property, VTermValue* value, void* self) {
  auto& session = *static_cast<TerminalSession*>(self);
  switch (property) {
    case VTERM_PROP_CURSORVISIBLE: session.cursorVisible_ = value->boolean != 0; break;
    case VTERM_PROP_ALTSCREEN: session.altScreen_ = value->boolean != 0; break;
    case VTERM_PROP_TITLE: session.title_ = value->string != nullptr ? value->string : ""; break;
    default: break;
  }
  // Returning 1 accepts the change; on 0 libvterm would not apply the property to its own state.
  return 1;
}

int TerminalSession::OnBell(void* self) {
  ++static_cast<TerminalSession*>(self)->bells_;
  return 1;
}

// Both the keyboard encoder and the terminal's replies to queries land here.
void TerminalSession::OnTerminalOutput(const char* bytes, size_t length, void* self) {
  // Only queues. A reply arises inside vterm_input_write, while ReadOutput is running, and Pump
  // sends it afterwards.
  static_cast<TerminalSession*>(self)->pendingInput_.append(bytes, length);
}

void TerminalSession::RequireMaster(const char* operation) const {
  if (!master_) throw std::logic_error(std::string(operation) + " after HangUp");
}

// The encoder uses the modes libvterm has seen so far, so a mode switch that the program wrote but
// no wait has read does not affect the key yet. The bytes join the end of the queue, behind input
// still waiting.
void TerminalSession::TypeChar(uint32_t unicode, VTermModifier modifiers) {
  RequireMaster("TypeChar");
  vterm_keyboard_unichar(vterm_.get(), unicode, modifiers);
  FlushInput();
}

void TerminalSession::TypeKey(VTermKey key, VTermModifier modifiers) {
  RequireMaster("TypeKey");
  vterm_keyboard_key(vterm_.get(), key, modifiers);
  FlushInput();
}

void TerminalSession::TypeText(std::string_view ascii) {
  // The whole text is checked first, so a throw means that nothing was typed.
  if (std::any_of(ascii.begin(), ascii.end(), [](char c) { return c & 0x80; }))
    throw std::invalid_argument("TypeText takes ASCII; use TypeChar for other characters");
  for (char c : ascii) TypeChar(static_cast<uint32_t>(c));
}

void TerminalSession::SendBytes(std::string_view bytes) {
  RequireMaster("SendBytes");
  pendingInput_.append(bytes);
  FlushInput();
}

void TerminalSession::WriteStdin(std::string_view bytes) {
  if (!stdinIsPipe_) throw std::logic_error("WriteStdin: stdin is the pty");
  // Tested before the pipe itself, so writing after CloseStdin throws even when the pipe is
  // already gone.
  if (stdinClosing_) throw std::logic_error("WriteStdin after CloseStdin");
  if (!stdinPipe_) return;  // the child closed its end; nothing can read these
  pendingStdin_.append(bytes);
  FlushStdin();
}

void TerminalSession::CloseStdin() {
  if (!stdinIsPipe_) throw std::logic_error("CloseStdin: stdin is the pty");
  // Set before the flush, which closes the pipe at once if the queue drains and otherwise leaves
  // that to a later flush from Pump.
  stdinClosing_ = true;
  FlushStdin();
}

void TerminalSession::FlushInput() {
  while (!pendingInput_.empty()) {
    const ssize_t written = write(master_.Get(), pendingInput_.data(), pendingInput_.size());
    if (written >= 0) {
      // The pty may take only part of the queue; the rest moves to the front and is tried again.
      pendingInput_.erase(0, static_cast<size_t>(written));
    } else if (errno == EAGAIN) {
      // The pty is full. The bytes stay queued, and Pump asks for POLLOUT as long as there are
      // some.
      return;
    } else if (errno == EIO) {
      pendingInput_.clear();  // the slave is closed: no one is left to read them
    } else if (errno != EINTR) {
      ThrowErrno("write to the pty master");
    }
  }
}

void TerminalSession::FlushStdin() {
  while (stdinPipe_ && !pendingStdin_.empty()) {
    const ssize_t written = WriteWithoutSigpipe(stdinPipe_.Get(), pendingStdin_.data(), pendingStdin_.size());
    if (written >= 0) {
      pendingStdin_.erase(0, static_cast<size_t>(written));
    } else if (errno == EAGAIN) {
      return;
    } else if (errno == EPIPE) {
      pendingStdin_.clear();
      // With the pipe reset, later WriteStdin calls drop their bytes and Pump stops watching it.
      stdinPipe_.Reset();
    } else if (errno != EINTR) {
      ThrowErrno("write to the stdin pipe");
    }
  }
  // Reached with the queue empty or the reader gone, since a full pipe returns above; closing
  // therefore cuts off no queued byte.
  if (stdinClosing_) stdinPipe_.Reset();
}

namespace {

// The bytes up to an incomplete UTF-8 character at the end: libvterm (0.3) misplaces a
// character whose bytes come in two writes (at the last column it wraps and scrolls).
size_t WholeCharacters(std::string_view bytes) {
  // Steps back over at most three continuation bytes to the lead byte, then compares the length it
  // announces with the bytes present. For 7E E2 the lead E2 announces 3 bytes and 1 is there, so
  // the result is 1 and E2 is held; once 8C 82 follow, the character goes through whole.
  size_t start = bytes.size();
  while (start > 0 && bytes.size() - start < 3 &&
         (static_cast<unsigned char>(bytes[start - 1]) & 0xC0) == 0x80)
    --start;
  // Empty input, or nothing but continuation bytes: no lead to wait for, so all of it is passed
  // on.
  if (start == 0) return bytes.size();
  const auto lead = static_cast<unsigned char>(bytes[start - 1]);
  // A stray continuation byte counts as length 1, so malformed input is passed on and not held
  // back.
  const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return bytes.size() - (start - 1) < length ? start - 1 : bytes.size();
}

}  // namespace

void TerminalSession::ReadOutput() {
  // One read at a time, so that a program that never stops writing cannot hold a wait past
  // its deadline.
  std::array<char, 65536> buffer;
  const ssize_t got = read(master_.Get(), buffer.data(), buffer.size());
  if (got > 0) {
    // The raw log grows at once, while the terminal may lag behind it by the up to three bytes of
    // an unfinished character.
    output_.append(buffer.data(), static_cast<size_t>(got));
    heldOutput_.append(buffer.data(), static_cast<size_t>(got));
    const size_t whole = WholeCharacters(heldOutput_);
    vterm_input_write(vterm_.get(), heldOutput_.data(), whole);
    heldOutput_.erase(0, whole);
    lastOutput_ = Clock::now();
  } else if (got == 0 || errno == EIO) {
    outputEnded_ = true;  // every process has closed the slave
    // Pump no longer watches the master from here on, so queued input could not be sent.
    pendingInput_.clear();
  } else if (errno != EAGAIN && errno != EINTR) {
    ThrowErrno("read from the pty master");
  }
}

// WNOHANG returns 0 while the child runs, and then nothing changes. Callers must check reaped_
// first: a second waitpid after success would fail with ECHILD and throw.
void TerminalSession::Reap() {
  int status;
  pid_t got;
  do got = waitpid(pid_, &status, WNOHANG);
  while (got < 0 && errno == EINTR);
  if (got < 0) ThrowErrno("waitpid");
  if (got == pid_) {
    reaped_ = true;
    status_ = status;
  }
}

// One round: wait for readiness or the timeout, move bytes both ways, then look for the child's
// exit.
void TerminalSession::Pump(Clock::duration timeout) {
  std::array<pollfd, 2> watched{};
  nfds_t count = 0;
  pollfd* master = nullptr;
  pollfd* stdinPipe = nullptr;
  // An ended master is left out because poll reports a hang-up whether asked or not and would
  // return at once, turning the waits into a busy loop.
  if (master_ && !outputEnded_) {
    master = &watched[count++];
    // POLLOUT is requested only with input queued; a pty with room would otherwise wake poll
    // immediately.
    const short events = POLLIN | (pendingInput_.empty() ? 0 : POLLOUT);
    *master = {master_.Get(), events, 0};
  }
  if (stdinPipe_ && !pendingStdin_.empty()) {
    stdinPipe = &watched[count++];
    *stdinPipe = {stdinPipe_.Get(), POLLOUT, 0};
  }
  // Rounded up, so that a remaining 0.4 ms sleeps 1 ms instead of spinning on a zero timeout.
  const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(timeout).count();
  const int pollTimeout = static_cast<int>(std::clamp<long long>(milliseconds, 0, INT_MAX));
  const int ready = poll(watched.data(), count, pollTimeout);
  if (ready < 0 && errno != EINTR) ThrowErrno("poll");
  if (ready > 0) {
    // A hang-up is handled by reading too, since output may still be buffered ahead of the end.
    if (master != nullptr && (master->revents & (POLLIN | POLLHUP | POLLERR)) != 0) ReadOutput();
    // Comes after the read, so a reply just queued by the terminal leaves in the same round. If
    // there is no room, FlushInput stops at EAGAIN.
    if (master != nullptr && master_ && !pendingInput_.empty()) FlushInput();
    if (stdinPipe != nullptr && stdinPipe->revents != 0) FlushStdin();
  }
  // Done after a timeout as well, because the exit itself need not make a descriptor ready.
  if (!reaped_) Reap();
}

// Neither part implies the other: a reaped child can leave output unread, and a running one can
// close its streams.
bool TerminalSession::Finished() const { return reaped_ && outputEnded_; }

bool TerminalSession::WaitFor(const std::function<bool()>& condition, double seconds) {
  const auto deadline = Clock::now() + Seconds(seconds);
  for (;;) {
    // Tested before Finished and the deadline, so output from the last round still counts and a
    // goal already met succeeds with zero seconds.
    if (condition()) return true;
    if (Finished()) return false;
    const auto now = Clock::now();
    if (now >= deadline) return false;
    Pump(std::min<Clock::duration>(deadline - now, kRecheckInterval));
  }
}

bool TerminalSession::WaitForText(Place from, std::string_view utf8, double seconds) {
  const int cells = CodePoints(utf8);
  Text(from, cells);  // an out-of-screen place throws now rather than never matching
  return WaitFor([&] { return Text(from, cells) == utf8; }, seconds);
}

bool TerminalSession::WaitForQuiet(double quietSeconds, double seconds) {
  const auto start = Clock::now();
  const auto deadline = start + Seconds(seconds);
  const auto quiet = Seconds(quietSeconds);
  for (;;) {
    if (outputEnded_) return true;
    const auto now = Clock::now();
    // Silence before the call does not count. With quietSeconds 0.2, output 0.15 s after the start
    // moves the goal to 0.35 s.
    const auto quietUntil = std::max(lastOutput_, start) + quiet;
    if (now >= quietUntil) return true;
    if (now >= deadline) return false;
    Pump(std::min({quietUntil - now, deadline - now, Clock::duration(kRecheckInterval)}));
  }
}

bool TerminalSession::WaitForExit(double seconds) {
  return WaitFor([this] { return Finished(); }, seconds);
}

VTermScreenCell TerminalSession::Cell(Place place) const {
  if (place.row < 1 || place.row > Rows() || place.column < 1 || place.column > Columns())
    throw std::out_of_range("no cell at column " + std::to_string(place.column) + ", row " +
                            std::to_string(place.row));
  // Places are 1-based and libvterm positions 0-based: column 1, row 1 is its row 0, col 0.
  VTermScreenCell cell;
  vterm_screen_get_cell(screen_, VTermPos{place.row - 1, place.column - 1}, &cell);
  return cell;
}

// Cells are checked one by one, so a run past the last column throws instead of continuing on the
// next row.
std::string TerminalSession::Text(Place from, int length) const {
  if (length < 0) throw std::out_of_range("negative length");
  std::string text;
  for (int i = 0; i < length; ++i) {
    const VTermScreenCell cell = Cell({from.column + i, from.row});
    if (cell.chars[0] == 0) {
      text += ' ';
    } else if (cell.chars[0] != static_cast<uint32_t>(-1)) {  // -1: right half of a wide glyph
      // A cell holds a base character and its combining marks, ended by a zero unless the array is
      // full.
      for (int k = 0; k < VTERM_MAX_CHARS_PER_CELL && cell.chars[k] != 0; ++k)
        AppendUtf8(text, cell.chars[k]);
    }
  }
  return text;
}

std::string TerminalSession::RowText(int row) const { return Text({1, row}, Columns()); }

std::string TerminalSession::ScreenText() const {
  std::string screen;
  for (int row = 1; row <= Rows(); ++row) {
    std::string line = RowText(row);
    // In a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole line is
    // erased.
    line.erase(line.find_last_not_of(' ') + 1);
    screen += line + '\n';
  }
  return screen;
}

char32_t TerminalSession::Glyph(Place place) const {
  const VTermScreenCell cell = Cell(place);
  return cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
}

// libvterm keeps reverse as an attribute and leaves the two colours unswapped, so the swap happens
// here: SGR 7;31;44 gives foreground 1 and background 4.
int TerminalSession::Foreground(Place place) const {
  const VTermScreenCell cell = Cell(place);
  return DosColourOf(cell.attrs.reverse ? cell.bg : cell.fg);
}

int TerminalSession::Background(Place place) const {
  const VTermScreenCell cell = Cell(place);
  return DosColourOf(cell.attrs.reverse ? cell.fg : cell.bg);
}

bool TerminalSession::Bold(Place place) const { return Cell(place).attrs.bold != 0; }

int TerminalSession::CursorColumn() const {
  VTermPos position;
  vterm_state_get_cursorpos(state_, &position);
  return position.col + 1;
}

int TerminalSession::CursorRow() const {
  VTermPos position;
  vterm_state_get_cursorpos(state_, &position);
  return position.row + 1;
}

bool TerminalSession::CursorVisible() const { return cursorVisible_; }
bool TerminalSession::AltScreen() const { return altScreen_; }
std::string TerminalSession::Title() const { return title_; }
int TerminalSession::Bells() const { return bells_; }

int TerminalSession::Columns() const {
  int rows, columns;
  vterm_get_size(vterm_.get(), &rows, &columns);
  return columns;
}

int TerminalSession::Rows() const {
  int rows, columns;
  vterm_get_size(vterm_.get(), &rows, &columns);
  return rows;
}

const std::string& TerminalSession::Output() const { return output_; }

pid_t TerminalSession::Pid() const { return pid_; }
bool TerminalSession::Exited() const { return reaped_; }
// The reaped_ test matters: status_ starts at 0, which would otherwise read as a normal exit with
// code 0.
int TerminalSession::ExitCode() const { return reaped_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }
int TerminalSession::TermSignal() const { return reaped_ && WIFSIGNALED(status_) ? WTERMSIG(status_) : -1; }

void TerminalSession::Signal(int signal) {
  // A reaped child's pid may be reused, and the signal would hit a stranger.
  if (reaped_) throw std::logic_error("Signal after the child was reaped");
  if (kill(pid_, signal) != 0) ThrowErrno("kill");
}

// Output not yet read is lost. Marking it ended lets WaitForExit finish as soon as the child is
// reaped.
void TerminalSession::HangUp() {
  master_.Reset();
  outputEnded_ = true;
  pendingInput_.clear();
}

void TerminalSession::Resize(int columns, int rows) {
  RequireMaster("Resize");
  if (rows < 1 || columns < 1) throw std::invalid_argument("terminal size must be positive");
  // The terminal first, so that what the program draws in answer lands on the new size.
  vterm_set_size(vterm_.get(), rows, columns);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  if (ioctl(master_.Get(), TIOCSWINSZ, &size) != 0) ThrowErrno("TIOCSWINSZ");
}

termios TerminalSession::ModesBefore() const { return modesBefore_; }

// Linux applies termios requests on a pty master to its slave, so no slave descriptor is held:
// holding one would keep the master from ever reading the end of the output.
termios TerminalSession::ModesNow() const {
  RequireMaster("ModesNow");
  termios modes;
  if (tcgetattr(master_.Get(), &modes) != 0) ThrowErrno("tcgetattr");
  return modes;
}

#include "pty_relay.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "process/child_process.h"
#include "process/write_all.h"
#include "user_shell.h"

namespace {

[[noreturn]] void ThrowErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// The cursor, the modes the shell must not inherit, and last a status report
// that ends the answers.
constexpr std::string_view kCursorAndModes =
    "\x1b[6n\x1b[?25$p\x1b[?1$p\x1b[?66$p\x1b[4$p\x1b[?1000$p\x1b[?1002$p\x1b[?1003$p"
    "\x1b[?47$p\x1b[?1047$p\x1b[?1049$p\x1b[5n";

}  // namespace

void SequenceTracker::Take(std::string_view bytes) {
  for (unsigned char byte : bytes) Take(byte);
}

// The state outlives the call, so a sequence split between two reads is still followed. The lead
// byte E2 sets two bytes to come, and Between turns true again after the second continuation byte.
void SequenceTracker::Take(unsigned char byte) {
  switch (state_) {
    case State::kGround:
      if (utf8Left_ > 0 && (byte & 0xC0) == 0x80)
        --utf8Left_;
      else if (byte == 0x1B)
        state_ = State::kEscape, utf8Left_ = 0;
      else
        utf8Left_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
      break;
    case State::kEscape:
      if (byte == '[')
        state_ = State::kControl;
      else if (byte == ']' || byte == 'P' || byte == '_' || byte == '^' || byte == 'X')
        state_ = State::kString;
      else if (byte < 0x20 || byte > 0x2F)
        state_ = State::kGround;  // intermediates keep it open
      break;
    case State::kControl:
      // Parameters and intermediates lie below 0x40, so the first byte from @ to ~ closes the
      // sequence.
      if (byte >= 0x40 && byte <= 0x7E) state_ = State::kGround;
      break;
    case State::kString:
      if (byte == 0x07)
        state_ = State::kGround;
      else if (byte == 0x1B)
        state_ = State::kStringEscape;
      break;
    // ESC ends a string only together with a backslash; any other byte after it belongs to the
    // string still.
    case State::kStringEscape: state_ = byte == '\\' ? State::kGround : State::kString; break;
  }
}

PtyRelay::PtyRelay() : master_(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {
  if (!master_ || grantpt(master_.Get()) != 0 || unlockpt(master_.Get()) != 0)
    ThrowErrno("pty for the emulator");
  // ptsname returns a buffer that a later call may overwrite, hence the copy.
  name_ = ptsname(master_.Get());
  // Non-blocking, so that Carry can read until nothing is left instead of hanging there.
  emulatorSide_.Reset(open(name_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  termios raw;
  if (!emulatorSide_ || tcgetattr(emulatorSide_.Get(), &raw) != 0) ThrowErrno(name_);
  // Raw mode keeps the line discipline from echoing keys back to the emulator, holding them until
  // a newline or translating line ends in the output.
  cfmakeraw(&raw);
  if (tcsetattr(emulatorSide_.Get(), TCSANOW, &raw) != 0) ThrowErrno(name_);
}

PtyRelay::~PtyRelay() {
  EndChild(program_.pid);
  EndChild(emulator_);
}

void PtyRelay::EmulatorStarted(pid_t emulator, const std::string& log) {
  emulator_ = emulator;
  log_ = log;
  master_.Reset(-1);
}

void PtyRelay::StartProgram(const std::string& script,
                            const std::vector<std::pair<std::string, std::string>>& environment) {
  program_ = StartUserShell(script, environment);
}

// After whatever the emulator has to say about what it has shown (a focus
// report that a program's mode asked for, say): a person types later than that.
void PtyRelay::Type(std::string_view bytes) {
  // Even with no queries of its own, Ask waits for the closing status report, so the emulator has
  // worked through all earlier output when the bytes go out.
  Ask("");
  WriteAll(program_.master.Get(), bytes, "pty master");
}

void PtyRelay::Ask(std::string_view queries) {
  Carry();
  Await([&] { return tracker_.Between(); }, "the program's output ended inside a sequence");
  answers_.clear();
  asking_ = true;
  begun_ = false;
  // The secondary device attributes first, which the program does not ask
  // for: what the emulator answers before them is the program's, to
  // questions it asked before these.
  asked_ = "\x1b[>c" + std::string(queries) + std::string(kCursorAndModes);
  WriteAll(emulatorSide_.Get(), asked_, "the emulator's pty");
  Await([&] { return answers_.contains("0n"); }, "no answer to the queries");
  asking_ = false;
}

void PtyRelay::ReadCursorAndModes(ShownScreen& screen) const {
  const std::string& position = answers_.at("R");
  std::istringstream(position) >> screen.cursorRow;
  screen.cursorColumn = std::stoi(position.substr(position.find(';') + 1));
  screen.cursorVisible = Set("?25");
  LeftModes& m = *screen.modes;
  m.applicationCursor = Set("?1");
  m.applicationKeypad = Set("?66");
  m.insert = Set("4");
  m.mouse = Set("?1000") || Set("?1002") || Set("?1003");
  m.alternateScreen = Set("?47") || Set("?1047") || Set("?1049");
  winsize size{};
  if (ioctl(emulatorSide_.Get(), TIOCGWINSZ, &size) == 0) screen.windowSize = {size.ws_col, size.ws_row};
}

std::string PtyRelay::ModeState(const std::string& mode) const {
  const auto answer = answers_.find(mode);
  if (answer == answers_.end()) throw std::runtime_error("the emulator did not report mode " + mode);
  return answer->second;
}

bool PtyRelay::Set(const std::string& mode) const {
  const std::string state = ModeState(mode);
  // In DECRQM 3 means permanently set; 0 (not recognised), 2 and 4 count as not set.
  return state == "1" || state == "3";
}

// Carries what is there now both ways: the program's output to the emulator,
// the emulator's keys to the program; answers to the queries are kept back.
// The program's pty takes the size of the emulator's, as a pty an emulator
// holds itself would.
void PtyRelay::Carry() {
  winsize emulatorSize{}, programSize{};
  if (program_.master && ioctl(emulatorSide_.Get(), TIOCGWINSZ, &emulatorSize) == 0 &&
      emulatorSize.ws_row > 0 && ioctl(program_.master.Get(), TIOCGWINSZ, &programSize) == 0 &&
      (emulatorSize.ws_row != programSize.ws_row || emulatorSize.ws_col != programSize.ws_col))
    ioctl(program_.master.Get(), TIOCSWINSZ, &emulatorSize);
  char buffer[65536];
  // While asking, the screen must stand still: the program's output waits.
  for (ssize_t got;
       !asking_ && program_.master && (got = read(program_.master.Get(), buffer, sizeof buffer)) > 0;) {
    const std::string_view bytes(buffer, static_cast<std::size_t>(got));
    tracker_.Take(bytes);
    WriteAll(emulatorSide_.Get(), bytes, "the emulator's pty");
  }
  for (ssize_t got; (got = read(emulatorSide_.Get(), buffer, sizeof buffer)) > 0;)
    fromEmulator_.append(buffer, static_cast<std::size_t>(got));
  if (!keysFollow_) return;
  std::string keys;
  std::size_t at = 0;
  while (at < fromEmulator_.size()) {
    if (!asking_ || fromEmulator_.compare(at, 2, "\x1b[") != 0) {
      if (asking_ && fromEmulator_.size() - at == 1 && fromEmulator_[at] == '\x1b') break;  // maybe an answer
      keys += fromEmulator_[at++];
      continue;
    }
    std::size_t end = at + 2;
    while (end < fromEmulator_.size() && !(fromEmulator_[end] >= 0x40 && fromEmulator_[end] <= 0x7E)) ++end;
    if (end == fromEmulator_.size()) break;  // the rest is still to come
    Answer(fromEmulator_.substr(at + 2, end - at - 2), fromEmulator_[end], keys,
           fromEmulator_.substr(at, end + 1 - at));
    at = end + 1;
  }
  fromEmulator_.erase(0, at);
  if (!keys.empty() && program_.master) WriteAll(program_.master.Get(), keys, "pty master");
}

// After the secondary device attributes: CSI row;column R, CSI [?]mode;state $ y for
// a mode asked, CSI 0 n; any other sequence is a key, or the answer to a
// question of the program's.
void PtyRelay::Answer(const std::string& parameters, char final, std::string& keys,
                      const std::string& whole) {
  if (!begun_) {
    if (final == 'c' && parameters.starts_with(">"))
      begun_ = true;
    else
      keys += whole;
  } else if (final == 'R' || final == 'n') {
    answers_[final == 'R' ? "R" : parameters + "n"] = parameters;
  } else if (final == 'y' && parameters.ends_with("$") &&
             asked_.find("\x1b[" + parameters.substr(0, parameters.find(';')) + "$p") != std::string::npos) {
    const std::size_t semicolon = parameters.find(';');
    answers_[parameters.substr(0, semicolon)] =
        parameters.substr(semicolon + 1, parameters.size() - semicolon - 2);
  } else {
    keys += whole;
  }
}

void PtyRelay::Await(const std::function<bool()>& done, const char* failure) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    Carry();
    if (done()) return;
    int status;
    if (emulator_ > 0 && waitpid(emulator_, &status, WNOHANG) == emulator_) {
      // Already reaped here, so the destructor must not end that pid, which may by then belong to
      // another process.
      emulator_ = -1;
      throw std::runtime_error(std::string("the emulator ended: ") + failure + "; see " + log_);
    }
    if (std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error(std::string("the emulator: ") + failure);
    pollfd wait[2] = {{emulatorSide_.Get(), POLLIN, 0}, {program_.master.Get(), POLLIN, 0}};
    // While asking, the program's pty is left out: its unread output would make poll return at
    // once, over and over. The 20 ms limit lets conditions that no descriptor signals be checked
    // too.
    poll(wait, asking_ || !program_.master ? 1 : 2, 20);
  }
}

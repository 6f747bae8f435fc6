// xterm under a private Xvfb in its slave mode (-S): xterm holds the master of
// a pty of the test's, and the test carries the bytes between that pty and the
// program's own. So it can ask xterm, at a moment when the program's bytes stand
// between two sequences, for the cursor and the modes (DSR, DECRQM) and have it
// print the screen with its attributes (MC) through printerCommand into a file.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "emulator.h"
#include "child_process.h"
#include "installed.h"
#include "write_all.h"
#include "pty_child.h"
#include "user_shell.h"
#include "xvfb_display.h"

namespace {

[[noreturn]] void ThrowErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// Where a stream of terminal output stands: between two characters and
// sequences, or inside one.
class SequenceTracker {
 public:
  void Take(std::string_view bytes) {
    for (unsigned char byte : bytes) Take(byte);
  }
  bool Between() const { return state_ == State::kGround && utf8Left_ == 0; }

 private:
  enum class State { kGround, kEscape, kControl, kString, kStringEscape };
  void Take(unsigned char byte) {
    switch (state_) {
      case State::kGround:
        if (utf8Left_ > 0 && (byte & 0xC0) == 0x80) --utf8Left_;
        else if (byte == 0x1B) state_ = State::kEscape, utf8Left_ = 0;
        else utf8Left_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
        break;
      case State::kEscape:
        if (byte == '[') state_ = State::kControl;
        else if (byte == ']' || byte == 'P' || byte == '_' || byte == '^' || byte == 'X') state_ = State::kString;
        else if (byte < 0x20 || byte > 0x2F) state_ = State::kGround;  // intermediates keep it open
        break;
      case State::kControl:
        if (byte >= 0x40 && byte <= 0x7E) state_ = State::kGround;
        break;
      case State::kString:
        if (byte == 0x07) state_ = State::kGround;
        else if (byte == 0x1B) state_ = State::kStringEscape;
        break;
      case State::kStringEscape: state_ = byte == '\\' ? State::kGround : State::kString; break;
    }
  }
  State state_ = State::kGround;
  int utf8Left_ = 0;
};

// Print the screen, the cursor, the modes the shell must not inherit or must
// get back as it had them, and last a status report that ends the answers.
constexpr std::string_view kQueries =
    "\x1b[i\x1b[6n\x1b[?25$p\x1b[?1$p\x1b[?66$p\x1b[4$p\x1b[?1000$p\x1b[?1002$p\x1b[?1003$p"
    "\x1b[?47$p\x1b[?1047$p\x1b[?1049$p\x1b[?1036$p\x1b[5n";

// xterm prints each line as a single-width line (ESC # 5) ended by CR LF, and
// extended colours with colons: what tmux writes, once those are taken out.
std::string AsSgrRows(std::string print) {
  static const std::regex kWidth("\x1b#5"), kReturn("\r");
  static const std::regex kDirect("([34]8):2::?(\\d+):(\\d+):(\\d+)"), kIndexed("([34]8):5:(\\d+)");
  print = std::regex_replace(print, kWidth, "");
  print = std::regex_replace(print, kReturn, "");
  print = std::regex_replace(print, kDirect, "$1;2;$2;$3;$4");
  return std::regex_replace(print, kIndexed, "$1;5;$2");
}

class Xterm : public WindowedEmulator {
 public:
  Xterm(const std::string& script, const std::string& scratch, const std::vector<std::string>& resources)
      : display_(scratch), log_(scratch + "/xterm.log"), print_(scratch + "/xterm-print") {
    UniqueFd master(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!master || grantpt(master.Get()) != 0 || unlockpt(master.Get()) != 0) ThrowErrno("pty for xterm");
    const std::string name = ptsname(master.Get());
    xtermSide_.Reset(open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    termios raw;
    if (!xtermSide_ || tcgetattr(xtermSide_.Get(), &raw) != 0) ThrowErrno(name);
    cfmakeraw(&raw);
    if (tcsetattr(xtermSide_.Get(), TCSANOW, &raw) != 0) ThrowErrno(name);
    const std::string part = print_ + ".part";
    std::vector<std::string> argv = {"xterm", "-geometry", "80x25", "-S" + name + "/0", "-xrm",
                                     "XTerm*printerCommand: cat > " + part + " && mv " + part + " " + print_,
                                     "-xrm", "XTerm*printAttributes: 2", "-xrm", "XTerm*printerAutoClose: true"};
    for (const std::string& resource : resources) argv.insert(argv.end(), {"-xrm", resource});
    xterm_ = StartOnDisplay(display_, argv, log_, {}, master.Get());
    // In slave mode xterm first writes its window's id, in hex, on a line.
    std::string id;
    Await([&] {
      const std::size_t end = fromXterm_.find('\n');
      if (end == std::string::npos) return false;
      id = fromXterm_.substr(0, end);
      fromXterm_.erase(0, end + 1);
      return true;
    }, "no window id");
    window_ = std::stoul(id, nullptr, 16);

    // As xterm tells the programs that it runs.
    program_ = StartUserShell(script, {{"XTERM_VERSION", "XTerm(379)"}});
  }

  ~Xterm() override {
    EndChild(program_.pid);
    EndChild(xterm_);
  }

  void Type(std::string_view bytes) override { WriteAll(program_.master.Get(), bytes, "pty master"); }

  ShownScreen Show() override {
    Carry();
    Await([&] { return tracker_.Between(); }, "the program's output ended inside a sequence");
    std::filesystem::remove(print_);
    answers_.clear();
    asking_ = true;
    WriteAll(xtermSide_.Get(), kQueries, "xterm's pty");
    Await([&] { return answers_.contains("0n"); }, "no answer to the queries");
    asking_ = false;
    Await([&] { return std::filesystem::exists(print_); }, "no print of the screen");

    ShownScreen screen;
    std::ostringstream print;
    print << std::ifstream(print_, std::ios::binary).rdbuf();
    ReadSgrRows(AsSgrRows(print.str()), screen);
    std::istringstream(answers_.at("R")) >> screen.cursorRow;
    screen.cursorColumn = std::stoi(answers_.at("R").substr(answers_.at("R").find(';') + 1));
    screen.cursorVisible = Set("?25");
    LeftModes& m = *screen.modes;
    m.applicationCursor = Set("?1");
    m.applicationKeypad = Set("?66");
    m.insert = Set("4");
    m.mouse = Set("?1000") || Set("?1002") || Set("?1003");
    m.alternateScreen = Set("?47") || Set("?1047") || Set("?1049");
    m.metaSendsEscape = Set("?1036");
    return screen;
  }

  void Press(const std::string& keys) override { PressKeys(display_, std::to_string(window_), keys); }

 private:
  // DECRQM's answer for a mode: 1 set, 3 permanently set.
  bool Set(const std::string& mode) const {
    const auto answer = answers_.find(mode);
    if (answer == answers_.end()) throw std::runtime_error("xterm did not report mode " + mode);
    return answer->second == "1" || answer->second == "3";
  }

  // Carries what is there now both ways: the program's output to xterm,
  // xterm's keys to the program; answers to the queries are kept back.
  void Carry() {
    char buffer[65536];
    // While asking, the screen must stand still: the program's output waits.
    for (ssize_t got; !asking_ && (got = read(program_.master.Get(), buffer, sizeof buffer)) > 0;) {
      const std::string_view bytes(buffer, static_cast<std::size_t>(got));
      tracker_.Take(bytes);
      WriteAll(xtermSide_.Get(), bytes, "xterm's pty");
    }
    for (ssize_t got; (got = read(xtermSide_.Get(), buffer, sizeof buffer)) > 0;)
      fromXterm_.append(buffer, static_cast<std::size_t>(got));
    if (window_ == 0) return;  // the window's id comes first, for the test alone
    std::string keys;
    std::size_t at = 0;
    while (at < fromXterm_.size()) {
      if (!asking_ || fromXterm_.compare(at, 2, "\x1b[") != 0) {
        if (asking_ && fromXterm_.size() - at == 1 && fromXterm_[at] == '\x1b') break;  // maybe an answer
        keys += fromXterm_[at++];
        continue;
      }
      std::size_t end = at + 2;
      while (end < fromXterm_.size() && !(fromXterm_[end] >= 0x40 && fromXterm_[end] <= 0x7E)) ++end;
      if (end == fromXterm_.size()) break;  // the rest is still to come
      Answer(fromXterm_.substr(at + 2, end - at - 2), fromXterm_[end], keys, fromXterm_.substr(at, end + 1 - at));
      at = end + 1;
    }
    fromXterm_.erase(0, at);
    if (!keys.empty()) WriteAll(program_.master.Get(), keys, "pty master");
  }

  // CSI row;column R, CSI [?]mode;state $ y, CSI 0 n; any other sequence is a key.
  void Answer(const std::string& parameters, char final, std::string& keys, const std::string& whole) {
    if (final == 'R' || final == 'n') {
      answers_[final == 'R' ? "R" : parameters + "n"] = parameters;
    } else if (final == 'y' && parameters.ends_with("$")) {
      const std::size_t semicolon = parameters.find(';');
      answers_[parameters.substr(0, semicolon)] = parameters.substr(semicolon + 1, parameters.size() - semicolon - 2);
    } else {
      keys += whole;
    }
  }

  void Await(const std::function<bool()>& done, const char* failure) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
      Carry();
      if (done()) return;
      int status;
      if (waitpid(xterm_, &status, WNOHANG) == xterm_) {
        xterm_ = -1;
        throw std::runtime_error(std::string("xterm ended: ") + failure + "; see " + log_);
      }
      if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error(std::string("xterm: ") + failure);
      pollfd wait[2] = {{xtermSide_.Get(), POLLIN, 0}, {program_.master.Get(), POLLIN, 0}};
      poll(wait, asking_ ? 1 : 2, 20);
    }
  }

  XvfbDisplay display_;
  std::string log_, print_;
  UniqueFd xtermSide_;
  pid_t xterm_ = -1;
  unsigned long window_ = 0;
  PtyChild program_;
  SequenceTracker tracker_;
  std::string fromXterm_;
  bool asking_ = false;
  std::map<std::string, std::string> answers_;
};

}  // namespace

std::unique_ptr<WindowedEmulator> StartXterm(const std::string& script, const std::string& scratch,
                                             const std::vector<std::string>& resources) {
  RequirePrograms({"xterm"});
  return std::make_unique<Xterm>(script, scratch, resources);
}

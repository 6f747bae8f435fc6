// kitty under a private Xvfb with software OpenGL, driven through its remote
// control on a private socket: keys go in with send-text, the screen comes
// out of get-text with its colours and the cursor.
#include <sys/wait.h>

#include <chrono>
#include <regex>
#include <stdexcept>
#include <thread>

#include "emulator.h"
#include "installed.h"
#include "process/child_process.h"
#include "process/run_process.h"
#include "xvfb_display.h"

namespace {

class Kitty : public WindowedEmulator {
 public:
  Kitty(const std::string& script, const std::string& scratch)
      : display_(scratch), log_(scratch + "/kitty.log"), socket_("unix:" + scratch + "/kitty.socket") {
    // The c suffix gives the window's size in cells, and remember_window_size=no keeps a size
    // saved by an earlier kitty from overriding it. The call does not wait for the remote-control
    // socket; Remote copes with that by trying again.
    kitty_ = StartOnDisplay(display_,
                            {"kitty", "--config", "NONE", "-o", "allow_remote_control=yes", "--listen-on",
                             socket_, "-o", "remember_window_size=no", "-o", "initial_window_width=80c", "-o",
                             "initial_window_height=25c", "--", "/bin/sh", script},
                            log_, {{"LIBGL_ALWAYS_SOFTWARE", "1"}});
    window_ = WindowOfClass(display_, "kitty");
  }
  ~Kitty() override { EndChild(kitty_); }

  // The bytes travel on standard input, so control bytes and escape sequences need no quoting as
  // an argument.
  void Type(std::string_view bytes) override { Remote({"send-text", "--stdin"}, std::string(bytes)); }

  ShownScreen Show() override {
    std::string text = Remote({"get-text", "--ansi", "--add-cursor"});
    // After the rows: the cursor's visibility, its place and its blinking.
    static const std::regex kCursor("\x1b\\[\\?25([hl])\x1b\\[(\\d+);(\\d+)H\x1b\\[\\?12[hl]\\s*$");
    // A tail of ESC[?25h ESC[22;48H ESC[?12h gives a visible cursor at row 22, column 48: the row
    // comes first. The matches point into text, so they must be read before the erase below, which
    // also keeps the cursor sequences out of the rows.
    std::smatch cursor;
    if (!std::regex_search(text, cursor, kCursor)) throw std::runtime_error("kitty gave no cursor:\n" + text);
    ShownScreen screen;
    screen.cursorVisible = cursor[1] == "h";
    screen.cursorRow = std::stoi(cursor[2]);
    screen.cursorColumn = std::stoi(cursor[3]);
    text.erase(static_cast<std::size_t>(cursor.position(0)));
    ReadSgrRows(WithSemicolonColours(text), screen);
    screen.modes.reset();  // kitty does not tell them
    return screen;
  }

  void Press(const std::string& keys) override { PressKeys(display_, window_, keys); }
  void Click(Place cell, int button, int clicks) override {
    ClickCell(display_, window_, cell, button, clicks);
  }
  // The leading :: picks the free function; the member of the same name would otherwise hide it.
  void FocusAway() override { ::FocusAway(display_); }

 private:
  // A remote-control command; until kitty listens, it is tried again.
  std::string Remote(std::vector<std::string> command, std::string input = "") {
    ProcessRun run;
    run.argv = {"kitty", "@", "--to", socket_};
    run.argv.insert(run.argv.end(), command.begin(), command.end());
    run.input = std::move(input);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
      // The same run is repeated after any non-zero exit, so a command that kitty rejects is also
      // retried until the deadline, 100 ms apart. An ended kitty is looked for first, which
      // reports its log at once instead of after a minute. The deadline comes after the attempt,
      // so there is at least one try and its error text is at hand.
      const ProcessResult result = RunProcess(run);
      if (result.end.exitCode == 0) return result.out;
      int status;
      if (waitpid(kitty_, &status, WNOHANG) == kitty_) {
        kitty_ = -1;
        throw std::runtime_error("kitty ended; see " + log_);
      }
      if (std::chrono::steady_clock::now() > deadline)
        throw std::runtime_error("kitty @ " + command.at(0) + " failed: " + result.err);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }

  // Declared first, so the display exists before kitty starts and is destroyed only after the
  // destructor has ended kitty.
  XvfbDisplay display_;
  std::string log_, socket_;
  pid_t kitty_ = -1;
  std::string window_;
};

}  // namespace

std::unique_ptr<WindowedEmulator> StartKitty(const std::string& script, const std::string& scratch) {
  // Checked before the display is made, so a missing kitty fails at once and not in Remote's
  // retries.
  RequirePrograms({"kitty"});
  return std::make_unique<Kitty>(script, scratch);
}

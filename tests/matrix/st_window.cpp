#include "st_window.h"

#include <stdexcept>

#include "installed.h"
#include "process/child_process.h"

StWindow::StWindow(const std::string& script, const std::string& scratch)
    : display_(scratch), typescript_(scratch + "/st-typescript") {
  RequirePrograms({"st", "script"});
  // -f: each write reaches the typescript at once.
  st_ = StartOnDisplay(display_,
                       {"st", "-c", "matrix-st", "-g", "80x25", "-e", "script", "-q", "-f", "-c",
                        "/bin/sh " + script, typescript_},
                       scratch + "/st.log");
  window_ = WindowOfClass(display_, "matrix-st");
}

// st's shell runs in a session of its own, and script's shell in another
// below it: ending st alone left them running with the menu.
StWindow::~StWindow() { EndProcessTree(st_); }

void StWindow::Press(const std::string& keys) { PressKeys(display_, window_, keys); }

std::unique_ptr<TerminalSession> StWindow::Replay() const {
  SessionOptions options;
  options.program = "/bin/cat";
  options.arguments = {typescript_};
  auto replay = std::make_unique<TerminalSession>(options);
  if (!replay->WaitForExit(60)) throw std::runtime_error("cat of the typescript did not end");
  return replay;
}

#pragma once
// st (st-256color) under a private Xvfb. Its screen cannot be dumped, so the
// script runs under script(1) inside it, and the bytes that reached st are
// played into libvterm to see the screen that they made.
#include <sys/types.h>

#include <string>

#include "terminal/terminal_session.h"
#include "xvfb_display.h"

class StWindow {
 public:
  StWindow(const std::string& script, const std::string& scratch);
  StWindow(const StWindow&) = delete;
  StWindow& operator=(const StWindow&) = delete;
  ~StWindow();

  void Press(const std::string& keys);
  // libvterm, once it has shown every byte that st was given so far.
  std::unique_ptr<TerminalSession> Replay() const;

 private:
  XvfbDisplay display_;
  std::string typescript_;
  pid_t st_ = -1;
  std::string window_;
};

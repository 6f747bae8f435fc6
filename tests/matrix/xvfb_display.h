#pragma once
// A private X server (Xvfb) for emulators that need a window: it picks a free
// display number itself, listens on no network, and ends with the object.
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "place.h"

class XvfbDisplay {
 public:
  explicit XvfbDisplay(const std::string& scratch);
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;
  ~XvfbDisplay();

  // DISPLAY for the programs that draw on it.
  const std::string& Name() const { return name_; }
  // The user's environment with this display.
  std::vector<std::pair<std::string, std::string>> Environment() const;

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// Starts an X program on the display with its output and errors into the log;
// it gets SIGTERM should the test's thread end first.
pid_t StartOnDisplay(const XvfbDisplay& display, const std::vector<std::string>& argv, const std::string& log,
                     std::vector<std::pair<std::string, std::string>> environment = {}, int stdinFd = -1);

// Presses keys on the display's keyboard (xdotool's names, e.g. "alt+n", one
// after the other where blanks part them), as a person does, into the window
// given, which gets the focus first.
void PressKeys(const XvfbDisplay& display, const std::string& window, const std::string& keys);
// Gives the keyboard's focus to the display's root window, away from every
// window; the next PressKeys gives it back.
void FocusAway(const XvfbDisplay& display);
// Moves the pointer onto the middle of a cell of the window's 80 x 25 and
// clicks the button given (1 left, 2 middle) as many times as given, quickly,
// as a person does: a double click selects a word.
void ClickCell(const XvfbDisplay& display, const std::string& window, Place cell, int button, int clicks);
// The id of the mapped window of the class given, once there is one.
std::string WindowOfClass(const XvfbDisplay& display, const std::string& windowClass);

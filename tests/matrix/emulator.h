#pragma once
// A real terminal emulator that runs a script (the menu's wrapper) at 80 x 25:
// keys go in as the bytes its keyboard sends, its screen comes out. Each one
// runs privately (its own sockets in the scratch directory) and ends with the
// object, by the pids the test knows.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "shown_screen.h"

enum class EmulatorKind {
  kXtermJs,
  kTmux,
  kScreen,
  kTmuxInScreen,
  kScreenInTmux,
  kMosh,
  kRxvtUnicode,
  kXterm,
  kVte,
  kKitty,
  kDvtm
};

class Emulator {
 public:
  virtual ~Emulator() = default;
  virtual void Type(std::string_view bytes) = 0;
  // The screen as it stands now.
  virtual ShownScreen Show() = 0;
};

// One with a window under a private Xvfb, which takes keys pressed as a person
// presses them (xdotool's names, e.g. "alt+n", blanks between keys).
class WindowedEmulator : public Emulator {
 public:
  virtual void Press(const std::string& keys) = 0;
  // The mouse, as ClickCell clicks it.
  virtual void Click(Place cell, int button, int clicks) = 0;
  // The keyboard's focus away from the window, until the next Press.
  virtual void FocusAway() = 0;
};

// A row of a table of windowed emulators: its name and how it starts.
struct WindowedTerminal {
  const char* name;
  std::unique_ptr<WindowedEmulator> (*start)(const std::string& script, const std::string& scratch);
};

// script is run by /bin/sh (a path of no blanks or quotes); scratch is a private directory of the test's that
// outlives the emulator. Each throws when its emulator cannot be started.
std::unique_ptr<Emulator> StartXtermJs(const std::string& script, const std::string& scratch);
std::unique_ptr<Emulator> StartTmux(const std::string& script, const std::string& scratch);
std::unique_ptr<Emulator> StartScreen(const std::string& script, const std::string& scratch);
// tmux started inside GNU screen, and GNU screen inside tmux.
std::unique_ptr<Emulator> StartTmuxInScreen(const std::string& script, const std::string& scratch);
std::unique_ptr<Emulator> StartScreenInTmux(const std::string& script, const std::string& scratch);
std::unique_ptr<Emulator> StartMosh(const std::string& script, const std::string& scratch);
// Each under a private Xvfb of its own.
std::unique_ptr<Emulator> StartRxvtUnicode(const std::string& script, const std::string& scratch);
// xterm with its default settings, or with the resources given (e.g.
// "XTerm*metaSendsEscape: true"), as a user's X resources set them.
std::unique_ptr<WindowedEmulator> StartXterm(const std::string& script, const std::string& scratch,
                                             const std::vector<std::string>& resources = {});
std::unique_ptr<WindowedEmulator> StartVte(const std::string& script, const std::string& scratch);
std::unique_ptr<WindowedEmulator> StartKitty(const std::string& script, const std::string& scratch);
// dvtm inside a private tmux, which shows what dvtm draws.
std::unique_ptr<Emulator> StartDvtm(const std::string& script, const std::string& scratch);

inline std::unique_ptr<Emulator> StartEmulator(EmulatorKind kind, const std::string& script,
                                               const std::string& scratch) {
  switch (kind) {
    case EmulatorKind::kXtermJs: return StartXtermJs(script, scratch);
    case EmulatorKind::kTmux: return StartTmux(script, scratch);
    case EmulatorKind::kScreen: return StartScreen(script, scratch);
    case EmulatorKind::kTmuxInScreen: return StartTmuxInScreen(script, scratch);
    case EmulatorKind::kScreenInTmux: return StartScreenInTmux(script, scratch);
    case EmulatorKind::kMosh: return StartMosh(script, scratch);
    case EmulatorKind::kRxvtUnicode: return StartRxvtUnicode(script, scratch);
    case EmulatorKind::kXterm: return StartXterm(script, scratch);
    case EmulatorKind::kVte: return StartVte(script, scratch);
    case EmulatorKind::kKitty: return StartKitty(script, scratch);
    case EmulatorKind::kDvtm: return StartDvtm(script, scratch);
  }
  return nullptr;
}

// The environment of the user's session that every emulator starts from: a
// UTF-8 locale and a terminal that announces 24-bit colour.
inline const std::vector<std::pair<std::string, std::string>> kUserEnvironment = {{"LANG", "C.UTF-8"},
                                                                                  {"LC_ALL", "C.UTF-8"},
                                                                                  {"COLORTERM", "truecolor"}};

// Waits for the screen with a deadline that a loaded machine needs; the last
// screen read is left in `shown` for the failure message.
inline bool Await(Emulator& emulator, const std::function<bool(const ShownScreen&)>& condition,
                  ShownScreen& shown, double seconds = 60) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    shown = emulator.Show();
    if (condition(shown)) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

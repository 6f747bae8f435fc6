#pragma once
// Every way the real program can end, from different screens: the setting it
// runs in, the keys that lead to the screen of the stop, the stop itself, the
// status it ends with and the last text that stays on the screen.
#include <cstdint>
#include <string>
#include <vector>

#include "cases/keys.h"
#include "place.h"

enum class StopSetting : std::uint8_t {
  kDisk,                     // the tier's own disk as it is
  kAtTheRoot,                // started from the root directory
  kUnreadableProgram,        // TUMEX.EXE there, but not executable
  kLongDocument,             // DISK.DOC longer than a page
  kKeyboardNotATerminal,     // standard input a pipe, not the terminal
  kProgramThatCrashesOnKey,  // the build with the crash hook
};

// One key, and the screen it leads to: its text at a place.
struct StopStep {
  CaseKeys keys;
  Place shows;
  std::string text;
};

enum class StopBy : std::uint8_t {
  kKeys,         // keys typed
  kSignal,       // a signal from outside
  kHangUp,       // the terminal closed: the kernel hangs up the session
  kEndOfInput,   // the keyboard's input closed
  kCrashingKey,  // the key the crash hook crashes on
};

// The stop itself: the keys, or the signal, when it is by them.
struct StopAct {
  StopBy by;
  CaseKeys keys{};
  int signal = 0;
};
StopAct ByKeys(CaseKeys keys);
StopAct BySignal(int signal);

// A status is an exit code, or death by a signal.
struct StopEnding {
  int exitCode = -1;
  int signal = -1;
};

struct StopPathCase {
  std::string name;
  StopSetting setting;
  std::vector<StopStep> steps;  // each waited for before the next
  StopAct stop;
  StopEnding ending;
  // Where the last text starts; row 0 when the terminal itself has gone.
  Place lastTextAt;
  std::string lastText;
  // What is written once the terminal is given back, as a regular
  // expression; empty when the last text is the last screen's.
  std::string reportAfterGivingBack{};
};

const std::vector<StopPathCase>& AllStopPaths();

// The cases of these names, in this order; throws on a name not in the table.
std::vector<StopPathCase> StopPaths(const std::vector<std::string>& names);

#pragma once
// An emulator that is the terminal of a pty the test holds (xterm in its
// slave mode, VTE on a foreign pty): the test carries the program's output to
// it and its keys to the program, and, at a moment when the program's output
// stands between two sequences, asks it for the cursor and the modes (DSR,
// DECRQM), keeping the answers from the program.
#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shown_screen.h"
#include "terminal/pty_child.h"
#include "terminal/unique_fd.h"

// Where a stream of terminal output stands: between two characters and
// sequences, or inside one.
class SequenceTracker {
 public:
  void Take(std::string_view bytes);
  bool Between() const { return state_ == State::kGround && utf8Left_ == 0; }

 private:
  enum class State { kGround, kEscape, kControl, kString, kStringEscape };
  void Take(unsigned char byte);
  State state_ = State::kGround;
  int utf8Left_ = 0;
};

class PtyRelay {
 public:
  PtyRelay();
  ~PtyRelay();
  PtyRelay(const PtyRelay&) = delete;
  PtyRelay& operator=(const PtyRelay&) = delete;

  // The pty's master for the emulator, and its name; the relay's own copy of
  // the master is closed once the emulator is started with it, and the
  // emulator ends with the relay, after the program.
  int EmulatorMaster() const { return master_.Get(); }
  const std::string& Name() const { return name_; }
  void EmulatorStarted(pid_t emulator, const std::string& log);
  pid_t& Emulator() { return emulator_; }  // -1 once it has ended

  void StartProgram(const std::string& script,
                    const std::vector<std::pair<std::string, std::string>>& environment = {});
  void Type(std::string_view bytes);
  // What the emulator has written that is not yet taken: before keys are
  // looked for (KeysFollow), all of it.
  std::string& FromEmulator() { return fromEmulator_; }
  void KeysFollow() { keysFollow_ = true; }

  // Sends the queries and the cursor's and modes' own, with the program's
  // output held, and waits for the answers.
  void Ask(std::string_view queries);
  // The cursor, its visibility and the modes from the answers.
  void ReadCursorAndModes(ShownScreen& screen) const;
  // DECRQM's answer for a mode (e.g. "?1036"): 1 set, 2 reset, ...
  std::string ModeState(const std::string& mode) const;

  // Carries until done, or throws after a minute or once the emulator ends.
  void Await(const std::function<bool()>& done, const char* failure);

 private:
  void Carry();
  void Answer(const std::string& parameters, char final, std::string& keys, const std::string& whole);
  bool Set(const std::string& mode) const;

  UniqueFd master_, emulatorSide_;
  std::string name_;
  pid_t emulator_ = -1;
  std::string log_;
  PtyChild program_;
  std::string fromEmulator_;
  bool keysFollow_ = false;
  bool asking_ = false;
  std::string asked_;
  std::map<std::string, std::string> answers_;
  bool begun_ = false;  // the answers to the relay's own questions have begun
  SequenceTracker tracker_;
};

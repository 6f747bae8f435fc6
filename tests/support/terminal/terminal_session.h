#pragma once

// Runs a real program on a pseudo-terminal inside a libvterm terminal, types keys as libvterm's
// keyboard encoder produces them and reads the emulated screen. Single-threaded: output is read
// only inside the Wait* calls. A cell is a Place {column, row}, both 1-based.

#include <sys/types.h>
#include <termios.h>
#include <vterm.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cga_palette.h"
#include "place.h"
#include "terminal/unique_fd.h"

struct SessionOptions {
  std::string program;                 // executable path; no search path, no shell
  std::vector<std::string> arguments;  // argv[1..]; argv[0] is program
  std::string workingDirectory;        // empty: inherit
  // The test's environment is inherited, then setEnvironment adds or overrides, then
  // unsetEnvironment removes.
  std::vector<std::pair<std::string, std::string>> setEnvironment;
  std::vector<std::string> unsetEnvironment;
  int columns = 80;
  int rows = 25;
  // false: stdin is a pipe written with WriteStdin/CloseStdin; stdout and stderr stay on the pty.
  bool stdinIsPty = true;
};

// VTERM_KEY_FUNCTION(n) is an int in C++.
inline VTermKey VTermFunctionKey(int number) { return static_cast<VTermKey>(VTERM_KEY_FUNCTION(number)); }

// Colour numbers reported for a cell: a DOS colour, kDefaultColour
// (cga_palette.h), or kUnmatchedColour, neither a 16-colour index nor an
// exact CGA RGB.
inline constexpr int kUnmatchedColour = -2;

class TerminalSession {
 public:
  // Starts the program and returns once it has been exec'd; throws std::system_error when the
  // pty, the fork, the child's set-up or the exec fails.
  explicit TerminalSession(const SessionOptions& options);
  // Kills the child with SIGKILL by its pid if it has not been reaped, then reaps it.
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Keys go through libvterm's encoder, so they honour the modes the program set (for example
  // application cursor keys). Bytes that the pty cannot take at once are queued and sent while
  // waiting. After HangUp these throw std::logic_error.
  void TypeChar(uint32_t unicode, VTermModifier modifiers = VTERM_MOD_NONE);
  void TypeKey(VTermKey key, VTermModifier modifiers = VTERM_MOD_NONE);
  void TypeText(std::string_view ascii);   // TypeChar for each; throws on a non-ASCII byte
  void SendBytes(std::string_view bytes);  // raw bytes to the master, bypassing the encoder

  // Only when !stdinIsPty (std::logic_error otherwise). CloseStdin closes the pipe once the
  // queued bytes are written. Bytes the child can no longer read (it closed stdin) are dropped.
  void WriteStdin(std::string_view bytes);
  void CloseStdin();

  // Each pumps the program's output into the terminal until its goal or the deadline. They
  // return false early once nothing can change any more: the child is reaped and its output
  // has ended.
  bool WaitFor(const std::function<bool()>& condition, double seconds = 10);
  bool WaitForText(Place from, std::string_view utf8, double seconds = 10);
  // No output for quietSeconds (also true once output has ended).
  bool WaitForQuiet(double quietSeconds = 0.2, double seconds = 10);
  // True once the child is reaped and the end of its output has been read (end of file on the
  // master, or HangUp), so that the screen shows everything it wrote.
  bool WaitForExit(double seconds = 10);

  // UTF-8 of the cells; an empty cell reads as a blank, the right half of a wide glyph as
  // nothing. Out-of-screen cells throw std::out_of_range.
  std::string Text(Place from, int length) const;
  std::string RowText(int row) const;  // whole row, trailing blanks kept
  // All rows, trailing blanks cut, each ended by '\n': for failure messages.
  std::string ScreenText() const;
  char32_t Glyph(Place cell) const;  // U' ' for an empty cell

  // DOS colour numbers: foreground 0..15, background 0..7 (8..15 for a bright background),
  // kDefaultColour, or kUnmatchedColour. A 16-colour SGR index is mapped from ANSI order to DOS
  // order; a 24-bit colour must be exactly one of the CGA palette's. Reverse video is applied,
  // so these are the colours the cell shows. Bold is not folded into the foreground (the
  // terminal does not brighten bold); read it with Bold.
  int Foreground(Place cell) const;
  int Background(Place cell) const;
  bool Bold(Place cell) const;

  int CursorColumn() const;
  int CursorRow() const;
  bool CursorVisible() const;
  bool AltScreen() const;
  std::string Title() const;
  int Bells() const;  // BEL characters the terminal has rung
  int Columns() const;
  int Rows() const;

  const std::string& Output() const;  // every byte the program has written so far

  pid_t Pid() const;
  bool Exited() const;      // reaped
  int ExitCode() const;     // WEXITSTATUS, -1 unless it exited normally
  int TermSignal() const;   // WTERMSIG, -1 unless a signal ended it
  void Signal(int signal);  // kill(pid, signal); std::logic_error once reaped
  // Closes the master, as when a terminal window is closed: the kernel hangs up the session.
  void HangUp();
  // Resizes the terminal, then the pty (the kernel sends SIGWINCH).
  void Resize(int columns, int rows);

  termios ModesBefore() const;  // the slave's modes as set up before exec
  termios ModesNow() const;     // the slave's modes now; std::logic_error after HangUp

 private:
  using Clock = std::chrono::steady_clock;

  static int OnTermProp(VTermProp property, VTermValue* value, void* self);
  static int OnBell(void* self);
  static void OnTerminalOutput(const char* bytes, size_t length, void* self);

  void RequireMaster(const char* operation) const;
  VTermScreenCell Cell(Place cell) const;
  bool Finished() const;
  void Pump(Clock::duration timeout);
  void ReadOutput();
  void FlushInput();
  void FlushStdin();
  void Reap();

  std::unique_ptr<VTerm, void (*)(VTerm*)> vterm_;
  VTermScreen* screen_;
  VTermState* state_;
  bool cursorVisible_ = true;
  bool altScreen_ = false;
  std::string title_;
  int bells_ = 0;

  UniqueFd master_;
  std::string pendingInput_;  // keys and terminal replies not yet taken by the master
  bool outputEnded_ = false;
  std::string output_;
  std::string heldOutput_;  // the start of a character whose other bytes are still to come
  Clock::time_point lastOutput_;

  bool stdinIsPipe_;
  UniqueFd stdinPipe_;
  std::string pendingStdin_;
  bool stdinClosing_ = false;

  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = 0;
  termios modesBefore_{};
};

/*
 * Plays one stop case in a fixed order: PrepareStop before the program starts, as it changes the
 * disk and the run, ReachAndStop once the menu waits, then ExpectStopEnding. ExpectEnding does not
 * wait and needs a session that has already ended.
 */
#include "session/stop_path.h"

#include <string>

#include "session/pressed_keys.h"

namespace {

// Sixty lines cannot fit on a screen of 25 rows, so the document takes more than one page.
void WriteLongDocument(ScratchDirectory& disk) {
  std::string document;
  for (int line = 1; line <= 60; ++line)
    document += "Line " + std::to_string(line) + " of the disk document\r\n";
  disk.Write("DISK.DOC", document);
}

}  // namespace

void PrepareStop(const StopPathCase& stop, ScratchDirectory& disk, KirovexRun& run) {
  switch (stop.setting) {
    case StopSetting::kDisk:
    case StopSetting::kProgramThatCrashesOnKey: return;
    case StopSetting::kAtTheRoot: run.directory = "/"; return;
    case StopSetting::kUnreadableProgram:
      // With read permission alone the file exists but cannot be executed.
      disk.Write("TUMEX.EXE", "#!/bin/sh\n", std::filesystem::perms::owner_read);
      return;
    case StopSetting::kLongDocument: WriteLongDocument(disk); return;
    case StopSetting::kKeyboardNotATerminal: run.stdinIsPty = false; return;
  }
}

void ReachAndStop(TerminalSession& session, const StopPathCase& stop) {
  for (const StopStep& step : stop.steps) {
    Press(session, step.keys);
    // Waiting after each step keeps the next keys from arriving before their screen; on a failure
    // the stop is not made.
    ASSERT_TRUE(session.WaitForText(step.shows, step.text)) << session.ScreenText();
  }
  switch (stop.stop.by) {
    case StopBy::kKeys: return Press(session, stop.stop.keys);
    case StopBy::kSignal: return session.Signal(stop.stop.signal);
    case StopBy::kHangUp: return session.HangUp();
    case StopBy::kEndOfInput: return session.CloseStdin();
    case StopBy::kCrashingKey: return session.SendBytes("\x1d");
  }
}

void ExpectStopEnding(TerminalSession& session, const StopPathCase& stop) {
  ASSERT_TRUE(WaitForStop(session)) << "still running:\n" << session.ScreenText();
  ExpectEnding(session, stop.ending);
}

void ExpectEnding(const TerminalSession& session, const StopEnding& ending) {
  // A negative signal in the case means that an exit code is expected instead.
  if (ending.signal >= 0) {
    EXPECT_EQ(session.TermSignal(), ending.signal) << "exit code " << session.ExitCode();
  } else {
    EXPECT_EQ(session.ExitCode(), ending.exitCode) << "signal " << session.TermSignal();
  }
}

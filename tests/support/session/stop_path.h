#pragma once
// A stop path of the table played on the real program: its setting made in
// the disk and the run, its screens reached key by key, the stop itself, and
// the status it ends with.
#include "cases/stop_paths.h"
#include "process/scratch_directory.h"
#include "session/kirovex_session.h"
#include "terminal/terminal_session.h"

// The disk and the run of the case's setting; the crash hook's build is the
// tier's to start.
void PrepareStop(const StopPathCase& stop, ScratchDirectory& disk, KirovexRun& run);

// From the menu, each step's keys and a wait for its screen, then the stop.
void ReachAndStop(TerminalSession& session, const StopPathCase& stop);

// The program ended, by the case's signal or with its exit code.
void ExpectStopEnding(TerminalSession& session, const StopPathCase& stop);

// The ended program's status: death by the signal, or the exit code.
void ExpectEnding(const TerminalSession& session, const StopEnding& ending);

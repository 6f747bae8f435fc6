#pragma once
// What every benchmark shares: the programs, the clock, medians, /proc figures.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

using Clock = std::chrono::steady_clock;

double MillisecondsBetween(Clock::time_point from, Clock::time_point to);

double Median(std::vector<double> values);

// A field in kB of a file of /proc/<pid>: status (VmHWM, VmRSS) or
// smaps_rollup (Pss); -1 when the process is gone.
long ProcKilobytes(pid_t pid, const char* file, const char* field);

// The environment of a colour xterm with a UTF-8 locale, as the end-to-end tests use.
using Environment = std::vector<std::pair<std::string, std::string>>;
Environment TerminalEnvironment(const std::string& term, bool trueColour);

// The build's paths.
std::string ProgramPath();          // the program as users get it
std::string CountingProgramPath();  // the same program with the allocation counter
std::string DemoDisk();             // the directory it runs in

// One line of a report table, the columns padded to the widths given.
std::string Row(const std::vector<std::string>& cells, const std::vector<int>& widths);
std::string Fixed(double value, int decimals);

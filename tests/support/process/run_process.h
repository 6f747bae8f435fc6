#pragma once

// Runs a program to its end with its standard input fed from a pipe and its output captured.

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "process/child_process.h"

// Members default to empty, so that a run names only what it needs.
struct ProcessRun {
  std::vector<std::string> argv{};  // argv[0] is looked up in PATH; no shell
  std::vector<std::pair<std::string, std::string>> setEnvironment{};
  std::vector<std::string> unsetEnvironment{};
  std::string input{};  // written to the stdin pipe, which is closed after it
};

struct ProcessResult {
  ChildEnd end;
  std::string out;
  std::string err;
};

// Throws std::system_error when the program cannot be started, and std::runtime_error when it
// has not ended by the deadline (it is then killed and reaped first).
ProcessResult RunProcess(const ProcessRun& run,
                         std::chrono::milliseconds deadline = std::chrono::seconds(60));

/*
 * Runs a private X server and drives the windows on it through xdotool. The constructor starts
 * Xvfb and reads the display number from a pipe into name_; programs then get that name as DISPLAY
 * from Environment(), and each xdotool call gets it from Name(). Keys, clicks and searches share
 * one helper that runs the tool to its end and turns a failure into an exception. The display must
 * outlive the programs started on it, since its destructor ends the server. A window's id comes
 * from WindowOfClass() and is what PressKeys() and ClickCell() take.
 */
#include "xvfb_display.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "emulator.h"
#include "installed.h"
#include "process/child_process.h"
#include "process/run_process.h"
#include "terminal/unique_fd.h"

namespace {

// Appending lets several programs, or both streams of one, write to the same log without
// overwriting each other.
UniqueFd OpenLog(const std::string& path) {
  UniqueFd log(open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
  if (!log) throw std::system_error(errno, std::generic_category(), path);
  return log;
}

}  // namespace

XvfbDisplay::XvfbDisplay(const std::string& scratch) {
  RequirePrograms({"Xvfb", "xdotool"});
  int number[2];
  if (pipe2(number, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe for Xvfb");
  const UniqueFd numberRead(number[0]), numberWrite(number[1]);
  const UniqueFd log = OpenLog(scratch + "/xvfb.log");
  // -displayfd: the server takes the first free display and writes its number.
  pid_ = LaunchChild({.argv = {"Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"},
                      .stdoutFd = numberWrite.Get(),
                      .stderrFd = log.Get(),
                      .endWithParentThread = true});
  std::string digits;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // The number is complete only with its newline: the bytes "1", "2" and a newline become ":12",
  // where stopping at the first digit would name display 1.
  while (digits.empty() || digits.back() != '\n') {
    if (std::chrono::steady_clock::now() > deadline) {
      // A constructor that throws runs no destructor, so the server has to be ended here.
      EndChild(pid_);
      throw std::runtime_error("Xvfb gave no display number within a minute; see xvfb.log in " + scratch);
    }
    pollfd wait{numberRead.Get(), POLLIN, 0};
    // A timeout and an interrupted poll both lead back to the deadline check.
    if (poll(&wait, 1, 1000) <= 0) continue;
    char c;
    if (read(numberRead.Get(), &c, 1) != 1) {
      EndChild(pid_);
      throw std::runtime_error("Xvfb ended; see xvfb.log in " + scratch);
    }
    digits += c;
  }
  digits.pop_back();
  name_ = ":" + digits;
}

XvfbDisplay::~XvfbDisplay() { EndChild(pid_); }

std::vector<std::pair<std::string, std::string>> XvfbDisplay::Environment() const {
  auto environment = kUserEnvironment;
  environment.emplace_back("DISPLAY", name_);
  return environment;
}

pid_t StartOnDisplay(const XvfbDisplay& display, const std::vector<std::string>& argv, const std::string& log,
                     std::vector<std::pair<std::string, std::string>> environment, int stdinFd) {
  const UniqueFd out = OpenLog(log);
  auto all = display.Environment();
  // The caller's entries go after those of the display and replace none: a name given in both
  // stays in the list twice.
  all.insert(all.end(), environment.begin(), environment.end());
  return LaunchChild({.argv = argv,
                      .setEnvironment = all,
                      .stdinFd = stdinFd,
                      .stdoutFd = out.Get(),
                      .stderrFd = out.Get(),
                      .endWithParentThread = true});
}

namespace {

// Waits for xdotool to end. Its error text goes into the exception, where WindowOfClass() looks
// for BadWindow, so the text must stay part of the message.
std::string Xdotool(const XvfbDisplay& display, const std::vector<std::string>& arguments) {
  ProcessRun run;
  run.argv = {"xdotool"};
  run.argv.insert(run.argv.end(), arguments.begin(), arguments.end());
  run.setEnvironment = {{"DISPLAY", display.Name()}};
  const ProcessResult result = RunProcess(run);
  if (result.end.exitCode != 0)
    throw std::runtime_error("xdotool " + arguments.at(0) + " failed: " + result.err);
  return result.out;
}

}  // namespace

void PressKeys(const XvfbDisplay& display, const std::string& window, const std::string& keys) {
  // Focus and keys are one chain of xdotool commands, so the keys are pressed only after --sync
  // has seen the focus arrive.
  std::vector<std::string> arguments = {"windowfocus", "--sync", window, "key", "--clearmodifiers"};
  std::istringstream names(keys);
  for (std::string name; names >> name;) arguments.push_back(name);
  Xdotool(display, arguments);
}

void FocusAway(const XvfbDisplay& display) {
  const std::string root = Xdotool(display, {"search", "--maxdepth", "0", "--name", ""});
  Xdotool(display, {"windowfocus", "--sync", root.substr(0, root.find('\n'))});
}

// Cells count from 1, and the middle of column c lies at (2c - 1) / 2 cell widths, each width /
// 80. In a window 800 wide, column 3 gives 5 * 800 / 160 = 25, the middle of 20 to 30. Rows work
// alike with 25: at height 500, row 2 gives 3 * 500 / 50 = 30.
void ClickCell(const XvfbDisplay& display, const std::string& window, Place cell, int button, int clicks) {
  std::istringstream geometry(Xdotool(display, {"getwindowgeometry", "--shell", window}));
  // The sizes stay 0 when xdotool prints no such line, which the check below refuses.
  int width = 0, height = 0;
  for (std::string line; std::getline(geometry, line);) {
    if (line.rfind("WIDTH=", 0) == 0) width = std::stoi(line.substr(6));
    if (line.rfind("HEIGHT=", 0) == 0) height = std::stoi(line.substr(7));
  }
  if (width <= 0 || height <= 0) throw std::runtime_error("xdotool gave no size of window " + window);
  // Not sent to the window (which xterm ignores) but made on the display.
  Xdotool(display,
          {"mousemove", "--sync", "--window", window, std::to_string((2 * cell.column - 1) * width / 160),
           std::to_string((2 * cell.row - 1) * height / 50), "click", "--repeat", std::to_string(clicks),
           "--delay", "80", std::to_string(button)});
}

std::string WindowOfClass(const XvfbDisplay& display, const std::string& windowClass) {
  // Only a mapped one: kitty makes, and drops, an unmapped window of its class first. A window
  // that goes while xdotool looks at it ends the search with BadWindow: it is searched again.
  for (int attempt = 1;; ++attempt) {
    try {
      const std::string found =
          Xdotool(display, {"search", "--sync", "--onlyvisible", "--class", windowClass});
      // One id stands on each line; where several windows match, the first is taken.
      return found.substr(0, found.find('\n'));
    } catch (const std::runtime_error& failure) {
      // Any other failure is passed on at once. BadWindow is passed on at the 20th attempt, after
      // 19 pauses of 50 ms.
      if (attempt == 20 || std::string(failure.what()).find("BadWindow") == std::string::npos) throw;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
}

/*
 * Runs a command in a pane of a tmux server and reads the pane back as a ShownScreen. The
 * constructor starts the server, waits until its socket exists and only then opens the session
 * "matrix" with the command in it. Type and Show each run one tmux client through Tmux, which
 * reaches that session by the same socket and throws when the client fails.
 */
#include "tmux_server.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "installed.h"
#include "process/run_process.h"

namespace {

std::string Configuration(const std::string& scratch) {
  const std::string path = scratch + "/tmux.conf";
  // The temporary stream closes at the end of the statement, so the file is whole before the
  // server is given its path.
  std::ofstream(path) << "set -g status off\n";
  return path;
}

std::vector<std::pair<std::string, std::string>> With(
    std::vector<std::pair<std::string, std::string>> a,
    const std::vector<std::pair<std::string, std::string>>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

TmuxServer::TmuxServer(const std::string& command, const std::string& scratch,
                       const std::vector<std::pair<std::string, std::string>>& environment)
    : socket_(scratch + "/tmux.socket"),
      // -D keeps the server a child of the test, so that it ends by its pid.
      server_({"tmux", "-D", "-S", scratch + "/tmux.socket", "-f", Configuration(scratch)},
              scratch + "/tmux.log", With(kUserEnvironment, environment)) {
  // A client started before the socket is there would start a server of its own.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!std::filesystem::exists(socket_)) {
    if (server_.Ended() || std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error("tmux made no socket; see tmux.log in " + scratch);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  Tmux({"new-session", "-d", "-x", "80", "-y", "25", "-s", "matrix", command});
}

void TmuxServer::Type(std::string_view bytes) {
  std::vector<std::string> arguments{"send-keys", "-t", "matrix", "-H"};
  for (unsigned char byte : bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    // High half first, then low: ESC (0x1b) becomes "1b", one argument for each byte.
    arguments.push_back({kDigits[byte >> 4], kDigits[byte & 15]});
  }
  Tmux(arguments);
}

ShownScreen TmuxServer::Show() {
  // One command line, so that the cells and the cursor are of the same moment.
  const std::string out =
      Tmux({"capture-pane", "-p", "-e", "-N", "-t", "matrix", ";", "display-message", "-p", "-t", "matrix",
            "#{cursor_x} #{cursor_y} #{cursor_flag} #{keypad_cursor_flag} #{keypad_flag} "
            "#{insert_flag} #{mouse_any_flag} #{alternate_on}"});
  // The output ends in a newline, so the search starts just before it and finds the end of the
  // last captured row; the line of cursor and flags follows.
  const std::size_t last = out.rfind('\n', out.size() - 2);
  if (last == std::string::npos) throw std::runtime_error("no pane to capture: " + out);
  ShownScreen screen;
  ReadSgrRows(std::string_view(out).substr(0, last + 1), screen);
  std::istringstream state(out.substr(last + 1));
  LeftModes& m = *screen.modes;
  bool insert = false;
  state >> screen.cursorColumn >> screen.cursorRow >> screen.cursorVisible >> m.applicationCursor >>
      m.applicationKeypad >> insert >> m.mouse >> m.alternateScreen;
  m.insert = insert;
  // tmux counts from 0 and the screen from 1: the top left cell, "0 0", becomes 1, 1.
  ++screen.cursorColumn;
  ++screen.cursorRow;
  return screen;
}

std::string TmuxServer::Tmux(std::vector<std::string> arguments) {
  // With three words put in front, the tmux command itself stands at index 3, where the error
  // message takes it from.
  arguments.insert(arguments.begin(), {"tmux", "-S", socket_});
  ProcessRun run;
  run.argv = arguments;
  const ProcessResult result = RunProcess(run);
  if (result.end.exitCode != 0)
    throw std::runtime_error("tmux " + arguments.at(3) + " failed: " + result.err);
  return result.out;
}

// tmux, GNU screen, the two nested either way, mosh and dvtm, each shown through a private tmux that stands
// for the user's terminal window, read and typed into as tmux is. What either leaves running on its own
// (screen's session, the detached mosh-server) becomes a child of the test, which is a subreaper, and ends by
// its pid.
#include <sys/prctl.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "installed.h"
#include "process/child_process.h"
#include "process/run_process.h"
#include "tmux_server.h"

namespace {

void BecomeSubreaper() {
  if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0)
    throw std::system_error(errno, std::generic_category(), "subreaper");
}

// The outer tmux's modes are those that screen or mosh-client set for itself.
ShownScreen WithoutModes(ShownScreen screen) {
  screen.modes.reset();
  return screen;
}

std::string ScreenDirectory(const std::string& scratch) {
  const std::string path = scratch + "/screens";
  std::filesystem::create_directories(path);
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);  // screen insists
  return path;
}

std::string ScreenConfiguration(const std::string& scratch) {
  const std::string path = scratch + "/screenrc";
  std::ofstream(path) << "startup_message off\nautodetach off\n";
  return path;
}

// A session's socket is named by its pid.
void EndScreenSessions(const std::string& directory) {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(directory, ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".matrix")) EndChild(std::stoi(name));
  }
}

// GNU screen running the command line given.
class Screen : public Emulator {
 public:
  Screen(const std::string& command, const std::string& scratch)
      : directory_((BecomeSubreaper(), ScreenDirectory(scratch))),
        terminal_("screen -c " + ScreenConfiguration(scratch) + " -S matrix " + command, scratch,
                  {{"SCREENDIR", directory_}}) {}
  ~Screen() override { EndScreenSessions(directory_); }

  void Type(std::string_view bytes) override { terminal_.Type(bytes); }
  ShownScreen Show() override { return WithoutModes(terminal_.Show()); }

 private:
  std::string directory_;
  TmuxServer terminal_;
};

// mosh-server on the loopback address only, with 256 colours as mosh's own
// start script asks for on a 256-colour terminal; it ends with the object.
class MoshServer {
 public:
  explicit MoshServer(const std::string& script) {
    BecomeSubreaper();
    ProcessRun run;
    run.argv = {"mosh-server", "new", "-i", "127.0.0.1", "-c", "256", "--", "/bin/sh", script};
    run.setEnvironment = kUserEnvironment;
    const ProcessResult result = RunProcess(run);
    // "MOSH CONNECT port key" on its output, "[mosh-server detached, pid = N]" on its errors.
    const std::size_t connect = result.out.find("MOSH CONNECT ");
    const std::size_t detached = result.err.find("detached, pid = ");
    if (connect == std::string::npos || detached == std::string::npos)
      throw std::runtime_error("mosh-server did not start: " + result.out + result.err);
    std::istringstream(result.out.substr(connect + 13)) >> port_ >> key_;
    pid_ = std::stoi(result.err.substr(detached + 16));
  }
  MoshServer(const MoshServer&) = delete;
  MoshServer& operator=(const MoshServer&) = delete;
  ~MoshServer() { EndChild(pid_); }

  const std::string& Port() const { return port_; }
  const std::string& Key() const { return key_; }

 private:
  std::string port_, key_;
  pid_t pid_ = -1;
};

class Mosh : public Emulator {
 public:
  Mosh(const std::string& script, const std::string& scratch)
      : server_(script),
        // The key goes by the environment, as mosh's own start script hands it over.
        terminal_("mosh-client 127.0.0.1 " + server_.Port(), scratch,
                  {{"MOSH_KEY", server_.Key()}, {"MOSH_PREDICTION_DISPLAY", "never"}}) {}

  void Type(std::string_view bytes) override { terminal_.Type(bytes); }
  ShownScreen Show() override { return WithoutModes(terminal_.Show()); }

 private:
  MoshServer server_;
  TmuxServer terminal_;
};

// dvtm with one window, which then fills the whole screen without a bar, and
// the outer terminal's COLORTERM=truecolor (kUserEnvironment) passed on. The
// tmux that stands for the user's window is no multiplexer of the user's:
// its variables do not reach dvtm.
class Dvtm : public Emulator {
 public:
  Dvtm(const std::string& script, const std::string& scratch)
      : terminal_("env -u TMUX -u TMUX_PANE dvtm '/bin/sh " + script + "'", scratch) {}

  void Type(std::string_view bytes) override { terminal_.Type(bytes); }
  ShownScreen Show() override { return WithoutModes(terminal_.Show()); }

 private:
  TmuxServer terminal_;
};

std::string InnerDirectory(const std::string& scratch) {
  const std::string path = scratch + "/inner";
  std::filesystem::create_directories(path);
  return path;
}

// tmux keeps the colours of the cells that a program erases and draws them
// so, but capture-pane leaves erased cells out; so a command in a pane of a
// tmux of its own is shown by what a client of that tmux draws in the window
// given: the tmux that stands for the user's, or GNU screen inside it. Its
// modes are read from the pane itself, where they are the program's. Keys go
// into the pane directly, so that none is taken as a key of a multiplexer's
// own on the way.
template <class Window>
class TmuxPaneIn : public Emulator {
 public:
  TmuxPaneIn(const std::string& command, const std::string& scratch,
             const std::vector<std::pair<std::string, std::string>>& environment, bool programsModes)
      : pane_(command, InnerDirectory(scratch), environment),
        window_("env -u TMUX -u TMUX_PANE tmux -S " + InnerDirectory(scratch) +
                    "/tmux.socket attach -t matrix",
                scratch),
        programsModes_(programsModes) {}

  void Type(std::string_view bytes) override { pane_.Type(bytes); }
  ShownScreen Show() override {
    ShownScreen screen = window_.Show();
    screen.modes = programsModes_ ? pane_.Show().modes : std::nullopt;
    return screen;
  }

 private:
  TmuxServer pane_;
  Window window_;
  bool programsModes_;
};

// GNU screen inside tmux's pane: the pane's modes are screen's.
class ScreenInTmux : public TmuxPaneIn<TmuxServer> {
 public:
  ScreenInTmux(const std::string& script, const std::string& scratch)
      : TmuxPaneIn("screen -c " + ScreenConfiguration(scratch) + " -S matrix /bin/sh " + script, scratch,
                   {{"SCREENDIR", (BecomeSubreaper(), ScreenDirectory(scratch))}}, false),
        directory_(ScreenDirectory(scratch)) {}
  ~ScreenInTmux() override { EndScreenSessions(directory_); }

 private:
  std::string directory_;
};

}  // namespace

std::unique_ptr<Emulator> StartTmux(const std::string& script, const std::string& scratch) {
  RequirePrograms({"tmux"});
  return std::make_unique<TmuxPaneIn<TmuxServer>>("/bin/sh " + script, scratch,
                                                  std::vector<std::pair<std::string, std::string>>{}, true);
}

std::unique_ptr<Emulator> StartTmuxInScreen(const std::string& script, const std::string& scratch) {
  RequirePrograms({"screen", "tmux"});
  // Its server has screen's STY, as one that a shell of screen's starts does.
  return std::make_unique<TmuxPaneIn<Screen>>("/bin/sh " + script, scratch,
                                              std::vector<std::pair<std::string, std::string>>{
                                                  {"STY", "1.matrix"}},
                                              true);
}

std::unique_ptr<Emulator> StartScreenInTmux(const std::string& script, const std::string& scratch) {
  RequirePrograms({"screen", "tmux"});
  return std::make_unique<ScreenInTmux>(script, scratch);
}

std::unique_ptr<Emulator> StartDvtm(const std::string& script, const std::string& scratch) {
  RequirePrograms({"dvtm", "tmux"});
  return std::make_unique<Dvtm>(script, scratch);
}

std::unique_ptr<Emulator> StartScreen(const std::string& script, const std::string& scratch) {
  RequirePrograms({"screen", "tmux"});
  return std::make_unique<Screen>("/bin/sh " + script, scratch);
}

std::unique_ptr<Emulator> StartMosh(const std::string& script, const std::string& scratch) {
  RequirePrograms({"mosh-server", "mosh-client", "tmux"});
  return std::make_unique<Mosh>(script, scratch);
}

// GNU screen, mosh and dvtm, each shown through a private tmux that stands for the
// user's terminal window, read and typed into as tmux is. What either leaves
// running on its own (screen's session, the detached mosh-server) becomes a
// child of the test, which is a subreaper, and ends by its pid.
#include <sys/prctl.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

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

class Screen : public Emulator {
 public:
  Screen(const std::string& script, const std::string& scratch)
      : directory_((BecomeSubreaper(), Directory(scratch))),
        terminal_("screen -c " + Configuration(scratch) + " -S matrix /bin/sh " + script, scratch,
                  {{"SCREENDIR", directory_}}) {}

  ~Screen() override {
    // The session's socket is named by its pid.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(directory_, ignored)) {
      const std::string name = entry.path().filename().string();
      if (name.ends_with(".matrix")) EndChild(std::stoi(name));
    }
  }

  void Type(std::string_view bytes) override { terminal_.Type(bytes); }
  ShownScreen Show() override { return WithoutModes(terminal_.Show()); }

 private:
  static std::string Directory(const std::string& scratch) {
    const std::string path = scratch + "/screens";
    std::filesystem::create_directory(path);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);  // screen insists
    return path;
  }
  static std::string Configuration(const std::string& scratch) {
    const std::string path = scratch + "/screenrc";
    std::ofstream(path) << "startup_message off\nautodetach off\n";
    return path;
  }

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

}  // namespace

std::unique_ptr<Emulator> StartDvtm(const std::string& script, const std::string& scratch) {
  RequirePrograms({"dvtm", "tmux"});
  return std::make_unique<Dvtm>(script, scratch);
}

std::unique_ptr<Emulator> StartScreen(const std::string& script, const std::string& scratch) {
  RequirePrograms({"screen", "tmux"});
  return std::make_unique<Screen>(script, scratch);
}

std::unique_ptr<Emulator> StartMosh(const std::string& script, const std::string& scratch) {
  RequirePrograms({"mosh-server", "mosh-client", "tmux"});
  return std::make_unique<Mosh>(script, scratch);
}

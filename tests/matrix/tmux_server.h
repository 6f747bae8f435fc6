#pragma once
// A private tmux server (its own socket in the scratch directory, no
// configuration of the user's) with one 80 x 25 pane and no status line.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "emulator.h"
#include "process/daemon_process.h"

class TmuxServer : public Emulator {
 public:
  // Runs the command line in the pane; the server's environment is the
  // user's with the settings given added.
  TmuxServer(const std::string& command, const std::string& scratch,
             const std::vector<std::pair<std::string, std::string>>& environment = {});
  void Type(std::string_view bytes) override;  // as the bytes of keys typed into the pane
  ShownScreen Show() override;

 private:
  std::string Tmux(std::vector<std::string> arguments);

  std::string socket_;
  DaemonProcess server_;
};

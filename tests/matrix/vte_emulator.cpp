// VTE (the engine of GNOME Terminal, xfce4-terminal, Tilix and others) in a
// Gtk window of a small Python host (vte_screen.py) under a private Xvfb, on
// a pty whose other side the test holds and relays (pty_relay.h): the host
// gives the cells, VTE's own answers the cursor and the modes.
#include "cell_dump_channel.h"
#include "emulator.h"
#include "installed.h"
#include "pty_relay.h"
#include "xvfb_display.h"

namespace {

class Vte : public WindowedEmulator {
 public:
  Vte(const std::string& script, const std::string& scratch)
      : display_(scratch), log_(scratch + "/vte.log"), channel_(scratch + "/vte") {
    relay_.EmulatorStarted(StartOnDisplay(display_,
                                          {"/usr/bin/python3", VTE_SCREEN_SCRIPT, channel_.CommandsPath(),
                                           channel_.ScreensPath()},
                                          log_, {}, relay_.EmulatorMaster()),
                           log_);
    relay_.KeysFollow();
    window_ = WindowOfClass(display_, "matrix-vte");
    // What VTE tells the programs that it starts itself.
    relay_.StartProgram(script, {{"VTE_VERSION", "7006"}});
  }

  void Type(std::string_view bytes) override { relay_.Type(bytes); }

  ShownScreen Show() override {
    relay_.Ask("");
    ShownScreen screen = channel_.Show(relay_.Emulator(), log_);
    relay_.ReadCursorAndModes(screen);
    return screen;
  }

  void Press(const std::string& keys) override { PressKeys(display_, window_, keys); }
  void Click(Place cell, int button, int clicks) override {
    ClickCell(display_, window_, cell, button, clicks);
  }
  void FocusAway() override { ::FocusAway(display_); }

 private:
  XvfbDisplay display_;
  std::string log_;
  CellDumpChannel channel_;
  std::string window_;
  PtyRelay relay_;
};

}  // namespace

std::unique_ptr<WindowedEmulator> StartVte(const std::string& script, const std::string& scratch) {
  RequirePrograms({"python3"});
  return std::make_unique<Vte>(script, scratch);
}

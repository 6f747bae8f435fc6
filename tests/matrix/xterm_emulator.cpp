// xterm under a private Xvfb in its slave mode (-S): xterm holds the master of
// a pty of the test's, which relays the program's bytes (pty_relay.h). So the
// test can ask xterm for the cursor and the modes, have it print the screen
// with its attributes (MC) through printerCommand into a file, and dump it
// (CSI 10 i) for the colours of the cells that the print leaves out.
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "emulator.h"
#include "installed.h"
#include "pty_relay.h"
#include "xterm_screen_dump.h"
#include "xvfb_display.h"

namespace {

// xterm prints each line as a single-width line (ESC # 5) ended by CR LF, and
// extended colours with colons: what tmux writes, once those are taken out.
std::string AsSgrRows(std::string print) {
  static const std::regex kWidth("\x1b#5"), kReturn("\r");
  print = std::regex_replace(print, kWidth, "");
  return WithSemicolonColours(std::regex_replace(print, kReturn, ""));
}

class Xterm : public WindowedEmulator {
 public:
  Xterm(const std::string& script, const std::string& scratch, const std::vector<std::string>& resources)
      : display_(scratch),
        log_(scratch + "/xterm.log"),
        print_(scratch + "/xterm-print"),
        dumps_(scratch + "/xterm-dumps") {
    std::filesystem::create_directories(dumps_);
    const std::string part = print_ + ".part";
    // Started in the folder where its dumps land, under names of its own.
    std::vector<std::string> argv = {"sh",
                                     "-c",
                                     "cd \"$0\" && exec \"$@\"",
                                     dumps_,
                                     "xterm",
                                     "-geometry",
                                     "80x25",
                                     "-S" + relay_.Name() + "/0",
                                     "-xrm",
                                     "XTerm*printerCommand: cat > " + part + " && mv " + part + " " + print_,
                                     "-xrm",
                                     "XTerm*printAttributes: 2",
                                     "-xrm",
                                     "XTerm*printerAutoClose: true"};
    for (const std::string& resource : XtermColourResources()) argv.push_back(resource);
    for (const std::string& resource : resources) argv.insert(argv.end(), {"-xrm", resource});
    relay_.EmulatorStarted(StartOnDisplay(display_, argv, log_, {}, relay_.EmulatorMaster()), log_);
    // In slave mode xterm first writes its window's id, in hex, on a line.
    std::string id;
    relay_.Await(
        [&] {
          std::string& written = relay_.FromEmulator();
          const std::size_t end = written.find('\n');
          if (end == std::string::npos) return false;
          id = written.substr(0, end);
          written.erase(0, end + 1);
          return true;
        },
        "no window id");
    window_ = std::stoul(id, nullptr, 16);
    relay_.KeysFollow();
    // As xterm tells the programs that it runs.
    relay_.StartProgram(script, {{"XTERM_VERSION", "XTerm(379)"}});
  }

  void Type(std::string_view bytes) override { relay_.Type(bytes); }

  ShownScreen Show() override {
    std::filesystem::remove(print_);
    for (const auto& dump : std::filesystem::directory_iterator(dumps_)) std::filesystem::remove(dump.path());
    // Print and dump the screen; meta-sends-escape, which the shell must get
    // back as it had it.
    relay_.Ask("\x1b[i\x1b[10i\x1b[?1036$p");
    relay_.Await([&] { return std::filesystem::exists(print_); }, "no print of the screen");

    ShownScreen screen;
    for (auto& cells : screen.cells) cells.fill(ShownCell{kUndrawn});
    std::ostringstream print;
    print << std::ifstream(print_, std::ios::binary).rdbuf();
    ReadSgrRows(AsSgrRows(print.str()), screen);
    std::ostringstream dump;
    for (const auto& file : std::filesystem::directory_iterator(dumps_))
      dump << std::ifstream(file.path(), std::ios::binary).rdbuf();
    FillUndrawnCells(dump.str(), screen);
    relay_.ReadCursorAndModes(screen);
    const std::string meta = relay_.ModeState("?1036");
    screen.modes->metaSendsEscape = meta == "1" || meta == "3";
    return screen;
  }

  void Press(const std::string& keys) override { PressKeys(display_, std::to_string(window_), keys); }
  void Click(Place cell, int button, int clicks) override {
    ClickCell(display_, std::to_string(window_), cell, button, clicks);
  }
  void FocusAway() override { ::FocusAway(display_); }

 private:
  XvfbDisplay display_;
  std::string log_, print_, dumps_;
  unsigned long window_ = 0;
  PtyRelay relay_;
};

}  // namespace

std::unique_ptr<WindowedEmulator> StartXterm(const std::string& script, const std::string& scratch,
                                             const std::vector<std::string>& resources) {
  RequirePrograms({"xterm"});
  return std::make_unique<Xterm>(script, scratch, resources);
}

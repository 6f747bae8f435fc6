/*
 * Builds the sessions for three menu programs and decides when their screens are finished. One
 * table of entries feeds both the arguments of the two peers and the test that a menu is complete,
 * so what is asked for and what is looked for stay the same. The wait combines a test of the
 * screen with a spell without output.
 */
#include "menu_programs.h"

#include <array>
#include <string_view>

namespace {

// The size of this table is also the list height, 11, that PeerMenu passes as text; change both
// together.
constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kEntries = {{
    {"1", "ZOB-RIN"},
    {"2", "Tumex"},
    {"3", "Halbrok"},
    {"4", "Ferrix"},
    {"5", "Dravenox"},
    {"6", "QX-Lob"},
    {"O", "Kiro*Vex Catalog"},
    {"D", "Documentation"},
    {"R", "Registration"},
    {"T", "Technical Support"},
    {"E", "Exit to DOS"},
}};

// dialog and whiptail take the same form: a title, the prompt, the box's size,
// the list's height and the tag-item pairs.
SessionOptions PeerMenu(const std::string& program) {
  SessionOptions options;
  options.program = program;
  options.arguments = {"--title", "THE KIRO*VEX PROGRAM MENU", "--menu", "Your selection?", "25", "80", "11"};
  for (const auto& [tag, item] : kEntries) {
    options.arguments.emplace_back(tag);
    options.arguments.emplace_back(item);
  }
  return options;
}

}  // namespace

std::vector<MenuProgram> MenuPrograms() {
  const Environment environment = TerminalEnvironment("xterm-256color", true);
  SessionOptions kirovex;
  kirovex.program = ProgramPath();
  kirovex.workingDirectory = DemoDisk();
  std::vector<MenuProgram> programs = {{"kirovex", kirovex},
                                       {"dialog", PeerMenu("/usr/bin/dialog")},
                                       {"whiptail", PeerMenu("/usr/bin/whiptail")}};
  for (MenuProgram& program : programs) {
    program.options.setEnvironment = environment;
    program.options.unsetEnvironment = {"LPDEST", "PRINTER", "CUPS_SERVER", "DIALOGRC", "NEWT_COLORS"};
  }
  return programs;
}

bool ShowsAllEntries(const TerminalSession& session) {
  const std::string screen = session.ScreenText();
  // Only the item texts are searched for, since a tag of one character could match elsewhere on
  // the screen.
  for (const auto& entry : kEntries)
    if (screen.find(entry.second) == std::string::npos) return false;
  return true;
}

bool WaitForPaint(TerminalSession& session, const std::function<bool()>& shown, Clock::time_point& lastByte,
                  Clock::duration quiet) {
  // Output that is already there on entry doesn't count as new.
  std::size_t seen = session.Output().size();
  lastByte = Clock::now();
  return session.WaitFor([&] {
    const auto now = Clock::now();
    if (session.Output().size() != seen) {
      seen = session.Output().size();
      lastByte = now;
      // New bytes restart the quiet spell: with 100 ms of quiet and the last bytes noticed at 40
      // ms, success comes at 140 ms or later, while lastByte stays at 40 ms.
      return false;
    }
    return now - lastByte >= quiet && shown();
  });
}

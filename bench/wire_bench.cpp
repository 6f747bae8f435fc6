/*
 * Plays fixed walks of keys through the menu program in a terminal session and counts the bytes it
 * sends for each named screen. Each walk runs twice, first with STY unset and then with it set,
 * and the two lists are joined by index. The shortest encoding is worked out from the screens of
 * the first run, each taken as a change from the screen that stood just before it.
 */
#include "wire_bench.h"

#include <functional>
#include <stdexcept>

#include "bench_support.h"
#include "menu_programs.h"
#include "plain_encoding.h"

namespace {

struct Shown {
  std::string name;
  long bytes;
  Screen before, after;
};

// One screen after another: the keys that lead to it and what tells that it
// stands; the first step has no keys (the first paint).
struct Step {
  const char* name;  // null: a step back to the menu, not measured
  const char* keys;
  // Null: the step ends when the program exits. Only a walk's last step can have it, as no keys
  // can follow, and MeasureScreenBytes tells the exit text by it.
  std::function<bool(const TerminalSession&)> stands;
};

bool ShowsMenu(const TerminalSession& session) { return ShowsAllEntries(session); }

bool CursorAt(const TerminalSession& session, int column, int row) {
  return session.CursorColumn() == column && session.CursorRow() == row;
}

const std::vector<std::vector<Step>> kWalks = {
    {{"menu, first paint", "", ShowsMenu},
     {"R notice", "R", [](const TerminalSession& s) { return !ShowsMenu(s) && CursorAt(s, 50, 22); }},
     {nullptr, "x", ShowsMenu},
     {"T notice", "T", [](const TerminalSession& s) { return !ShowsMenu(s) && CursorAt(s, 50, 21); }},
     {nullptr, "x", ShowsMenu},
     {nullptr, "O", [](const TerminalSession& s) { return CursorAt(s, 63, 10); }},
     {"pager, first page", "S",
      [](const TerminalSession& s) {
        // The prompt is 31 characters with its leading and trailing blank, so a new wording needs
        // a new length here.
        return s.Text({10, 24}, 31) == " STRIKE ANY KEY FOR MORE . . . ";
      }}},
    {{nullptr, "", ShowsMenu}, {"E, exit text", "E", nullptr}},
};

// The screens of one walk, each with the bytes sent for it.
std::vector<Shown> Walk(const std::vector<Step>& steps, bool erasingTrusted) {
  SessionOptions options;
  options.program = ProgramPath();
  options.workingDirectory = DemoDisk();
  options.setEnvironment = TerminalEnvironment("xterm-256color", false);
  options.unsetEnvironment = {"LPDEST", "PRINTER", "CUPS_SERVER", "TMUX", "DVTM", "COLORTERM"};
  if (erasingTrusted)
    options.unsetEnvironment.push_back("STY");
  else
    options.setEnvironment.emplace_back("STY", "1.bench");
  TerminalSession session(options);
  std::vector<Shown> shown;
  Screen before;
  for (const Step& step : steps) {
    const long start = static_cast<long>(session.Output().size());
    session.TypeText(step.keys);
    Clock::time_point lastByte;
    const bool stands = step.stands ? WaitForPaint(
                                          session, [&] { return step.stands(session); }, lastByte)
                                    : session.WaitForExit();
    if (!stands)
      throw std::runtime_error(std::string("screen bytes: no ") + (step.name ? step.name : "menu") + "\n" +
                               session.ScreenText());
    const Screen after = CaptureScreen(session);
    if (step.name != nullptr)
      shown.push_back({step.name, static_cast<long>(session.Output().size()) - start, before, after});
    // Kept for unnamed steps too: the pager is measured from the menu as the O step left it.
    before = after;
  }
  return shown;
}

}  // namespace

std::vector<ScreenBytes> MeasureScreenBytes() {
  std::vector<ScreenBytes> figures;
  for (const std::vector<Step>& steps : kWalks) {
    const std::vector<Shown> erasing = Walk(steps, true);
    const std::vector<Shown> plain = Walk(steps, false);
    for (std::size_t i = 0; i < erasing.size(); ++i) {
      const Shown& s = erasing[i];
      // Only the first walk names its opening step, so only there is entry 0 a first paint with no
      // previous screen. In the second walk entry 0 is the exit text, which follows the menu.
      const bool firstPaint = i == 0 && steps[0].name != nullptr;
      const long minimum =
          ShortestErasingEncoding(firstPaint ? nullptr : &s.before, s.after, ColourCodes::kSixteen);
      // The exit text is short, and the modes given back at the stop weigh on it.
      const bool exitText = steps.back().stands == nullptr && i + 1 == erasing.size();
      // Walk throws or returns one entry for each named step, so plain[i] is the same screen as
      // erasing[i]. A goal of 1.1 allows 1100 bytes where the minimum is 1000.
      figures.push_back({s.name, s.bytes, plain[i].bytes, minimum, exitText ? 2.0 : 1.1});
    }
  }
  return figures;
}

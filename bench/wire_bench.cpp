#include "wire_bench.h"

#include <functional>
#include <future>
#include <optional>
#include <stdexcept>

#include "bench_support.h"
#include "menu_programs.h"
#include "plain_encoding.h"
#include "system_texts.h"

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
        return s.Text({10, 24}, 31) == kMorePrompt;
      }}},
    {{nullptr, "", ShowsMenu}, {"E, exit text", "E", nullptr}},
};

// A terminal as the program sees it: TERM, and the variable of the
// multiplexer it runs inside, if any.
struct WireTerminal {
  const char* name;
  const char* term;
  const char* variable;  // null: none
  const char* value;
  EraseColours erase;
};

const WireTerminal kTerminals[] = {
    {"xterm-256color", "xterm-256color", nullptr, nullptr, EraseColours::kInForce},
    {"tmux-256color + TMUX", "tmux-256color", "TMUX", "/tmp/tmux-bench/default,1,0", EraseColours::kInForce},
    {"screen-256color + STY", "screen-256color", "STY", "1.bench", EraseColours::kDefault},
};

// The screens of one walk, each with the bytes sent for it.
std::vector<Shown> Walk(const std::vector<Step>& steps, const WireTerminal& terminal) {
  SessionOptions options;
  options.program = ProgramPath();
  options.workingDirectory = DemoDisk();
  options.setEnvironment = TerminalEnvironment(terminal.term, false);
  options.unsetEnvironment = {"LPDEST", "PRINTER", "CUPS_SERVER", "TMUX",
                              "STY",    "DVTM",    "COLORTERM",   "XTERM_VERSION"};
  if (terminal.variable != nullptr) {
    std::erase(options.unsetEnvironment, std::string(terminal.variable));
    options.setEnvironment.emplace_back(terminal.variable, terminal.value);
  }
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
      throw std::runtime_error(std::string("screen bytes under ") + terminal.name + ": no " +
                               (step.name ? step.name : "menu") + "\n" + session.ScreenText());
    const Screen after = CaptureScreen(session);
    if (step.name != nullptr)
      shown.push_back({step.name, static_cast<long>(session.Output().size()) - start, before, after});
    before = after;
  }
  return shown;
}

bool SameCells(const Screen& a, const Screen& b) {
  return a.cells == b.cells && a.cursorColumn == b.cursorColumn && a.cursorRow == b.cursorRow;
}

}  // namespace

std::vector<ScreenBytes> MeasureScreenBytes() {
  std::vector<ScreenBytes> figures;
  for (const std::vector<Step>& steps : kWalks) {
    std::vector<std::vector<Shown>> walked;
    for (const WireTerminal& terminal : kTerminals) walked.push_back(Walk(steps, terminal));
    // Each search on a thread of its own; a terminal that erases as one
    // before it did, and was shown the same screens, shares its minimum.
    std::vector<std::vector<std::shared_future<long>>> minima;
    for (std::size_t t = 0; t < walked.size(); ++t) {
      minima.emplace_back();
      for (std::size_t i = 0; i < walked[t].size(); ++i) {
        const Shown& s = walked[t][i];
        std::optional<std::shared_future<long>> shared;
        for (std::size_t earlier = 0; earlier < t && !shared; ++earlier)
          if (kTerminals[earlier].erase == kTerminals[t].erase &&
              SameCells(walked[earlier][i].before, s.before) && SameCells(walked[earlier][i].after, s.after))
            shared = minima[earlier][i];
        const bool firstPaint = i == 0 && steps[0].name != nullptr;
        const Screen* before = firstPaint ? nullptr : &s.before;
        const EraseColours erase = kTerminals[t].erase;
        minima.back().push_back(shared ? *shared : std::async(std::launch::async, [before, &s, erase] {
                                                     return ShortestErasingEncoding(before, s.after,
                                                                                    ColourCodes::kSixteen,
                                                                                    erase);
                                                   }).share());
      }
    }
    for (std::size_t t = 0; t < walked.size(); ++t)
      for (std::size_t i = 0; i < walked[t].size(); ++i) {
        const Shown& s = walked[t][i];
        // The exit text is short, and the modes given back at the stop weigh on it.
        const bool exitText = steps.back().stands == nullptr && i + 1 == walked[t].size();
        figures.push_back({kTerminals[t].name, s.name, s.bytes, minima[t][i].get(), exitText ? 2.0 : 1.1});
      }
  }
  return figures;
}

#include "platform/engine/terminal_facts.h"

namespace {

// What a terminal does with 24-bit SGR that its user's COLORTERM announces.
enum class TrueColour : unsigned char {
  kShown,           // an emulator that shows it exactly under its own TERM
  kWhereDescribed,  // shown exactly only where the description has RGB or Tc
  kDropped,         // never shown, whatever the description says
  kNearest,         // shown as the nearest of 256 colours unless described (mlterm-direct);
                    // the sixteen colours are the emulator's whatever colours# says
};

// The terminals that TERM or the environment names. COLORTERM is the word of
// the outermost emulator, and a multiplexer passes it on unchanged: GNU
// screen and dvtm drop 24-bit colour, tmux keeps it only when configured to,
// which only a description with RGB or Tc tells. A multiplexer leaves its
// variable for every program inside it, whatever TERM the user sets there.
// The emulators named after them show 24-bit colour under their own TERM
// (kitty's xterm-kitty and mosh's xterm-256color among the xterm ones);
// mlterm paints 24-bit SGR as the nearest of its 256 colours (0000AF for
// 0000AA). Any other TERM gets it only where its description has RGB or Tc.
enum class Multiplexer : unsigned char { kNone, kScreen, kTmux, kDvtm };

// How a terminal erases (ECH, EL, ED). tmux erases in the colours in force,
// though tmux-256color has no bce, and paints its own screen on the outer
// terminal, so what that one does does not matter; GNU screen erases in
// default colours; dvtm is not known to keep them.
enum class Erase : unsigned char { kAsDescribed, kInBackground, kNotInBackground };

struct TerminalFamily {
  std::string_view term;  // TERM, alone or before a '-' or '.'
  Multiplexer multiplexer;
  TrueColour trueColour;
  Erase erase;
};

constexpr TerminalFamily kFamilies[] = {
    {"screen", Multiplexer::kScreen, TrueColour::kDropped, Erase::kNotInBackground},
    {"dvtm", Multiplexer::kDvtm, TrueColour::kDropped, Erase::kNotInBackground},
    {"tmux", Multiplexer::kTmux, TrueColour::kWhereDescribed, Erase::kInBackground},
    {"xterm", Multiplexer::kNone, TrueColour::kShown, Erase::kAsDescribed},
    {"vte", Multiplexer::kNone, TrueColour::kShown, Erase::kAsDescribed},
    {"gnome", Multiplexer::kNone, TrueColour::kShown, Erase::kAsDescribed},
    {"konsole", Multiplexer::kNone, TrueColour::kShown, Erase::kAsDescribed},
    {"alacritty", Multiplexer::kNone, TrueColour::kShown, Erase::kAsDescribed},
    {"foot", Multiplexer::kNone, TrueColour::kShown, Erase::kAsDescribed},
    {"st", Multiplexer::kNone, TrueColour::kShown, Erase::kAsDescribed},
    {"mlterm", Multiplexer::kNone, TrueColour::kNearest, Erase::kAsDescribed},
};

bool NamesFamily(std::string_view term, std::string_view family) {
  if (term.size() < family.size() || std::string_view(term.data(), family.size()) != family) return false;
  return term.size() == family.size() || term[family.size()] == '-' || term[family.size()] == '.';
}

// The multiplexer whose variable is set; the first of the table where several are.
Multiplexer VariableMultiplexer(const TerminalFacts& facts) {
  if (facts.screenVariable) return Multiplexer::kScreen;
  if (facts.dvtmVariable) return Multiplexer::kDvtm;
  if (facts.tmuxVariable) return Multiplexer::kTmux;
  return Multiplexer::kNone;
}

// The multiplexer in between, else the family that TERM names; null for a
// TERM of no family.
const TerminalFamily* FindFamily(const TerminalFacts& facts) {
  const Multiplexer multiplexer = VariableMultiplexer(facts);
  for (const TerminalFamily& family : kFamilies) {
    if (multiplexer != Multiplexer::kNone ? family.multiplexer == multiplexer
                                          : NamesFamily(facts.term, family.term))
      return &family;
  }
  return nullptr;
}

bool TrueColourKnownToWork(const TerminalFacts& facts, const TerminalFamily* family) {
  if (facts.colorTerm != "truecolor" && facts.colorTerm != "24bit") return false;
  const TrueColour trueColour = family != nullptr ? family->trueColour : TrueColour::kWhereDescribed;
  const bool described = trueColour == TrueColour::kWhereDescribed || trueColour == TrueColour::kNearest;
  return trueColour == TrueColour::kShown || (described && facts.rgb);
}

ColourDepth ChooseDepth(const TerminalFacts& facts, const TerminalFamily* family) {
  if (TrueColourKnownToWork(facts, family)) return ColourDepth::kTrue;
  if (family != nullptr && family->trueColour == TrueColour::kNearest) return ColourDepth::kSixteen;
  if (facts.colours >= 8 && facts.colours < 16) return ColourDepth::kEight;
  return ColourDepth::kSixteen;
}

// A multiplexer paints a screen of its own, whatever TERM the user gives
// inside it. With both STY and TMUX set, a TERM of tmux's own says that tmux
// is the nearer (GNU screen never gives one); any other leaves it unknown.
bool ErasesInBackground(const TerminalFacts& facts, const TerminalFamily* family) {
  if (facts.screenVariable && facts.tmuxVariable && !facts.dvtmVariable)
    return NamesFamily(facts.term, "tmux");
  if (family == nullptr) return facts.bce;
  switch (family->erase) {
    case Erase::kInBackground: return true;
    case Erase::kNotInBackground: return false;
    case Erase::kAsDescribed: return facts.bce;
  }
  return false;
}

}  // namespace

TerminalChoices ChooseForTerminal(const TerminalFacts& facts) {
  const TerminalFamily* family = FindFamily(facts);
  TerminalChoices choices;
  choices.depth = ChooseDepth(facts, family);
  choices.eraseInBackground = ErasesInBackground(facts, family);
  choices.keypadTransmit = facts.keypadTransmit;
  if (VariableMultiplexer(facts) != Multiplexer::kNone) return choices;
  // An emulator's own variable, set for its programs whatever TERM the user
  // sets. One inherited from the emulator that started this one (an xterm
  // opened from a VTE window) leaves only what both have: both report their
  // modes, keep a title stack and reset the palette.
  const bool xterm = facts.xtermVariable, vte = facts.vteVariable, mlterm = facts.mltermVariable;
  // mlterm, like xterm, sends Alt as an eighth bit unless its meta mode is
  // set; it reports that mode, so that it is set only to be given back.
  choices.metaSendsEscape = xterm || mlterm;
  choices.reportsModes = xterm || vte || mlterm;
  choices.savesModes = xterm && !vte && !mlterm;
  choices.titleStack = xterm || vte;
  choices.paletteReset = xterm || vte;
  // xterm's DECSCUSR 0 is a blinking block, whatever the user's cursor.
  choices.cursorShapeReset = vte && !xterm;
  // xterm honours it where its window operations are allowed; VTE asks its
  // host, and GNOME Terminal resizes.
  choices.sizeRequest = xterm || vte;
  return choices;
}

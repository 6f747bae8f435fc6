#include "platform/posix/terminal_description.h"

#include <cstdlib>
#include <cstring>

#include <curses.h>
#include <term.h>

namespace {

int terminfoColours = -1;
bool terminfoRgb = false;  // the description says 24-bit colour works: RGB, Tc or direct colours
bool terminfoBce = false;  // the description says erasing leaves the colours in force

// smkx and rmkx as the description has them, padding left out.
char keypadOn[32];
char keypadOff[32];
std::size_t keypadOnSize = 0;
std::size_t keypadOffSize = 0;

// A string capability of the terminal's description, or null.
const char* Capability(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  return value != reinterpret_cast<char*>(-1) ? value : nullptr;
}

// Copies a terminfo string without its padding ($<...>), delays that only
// slow terminals need; the size, or 0 when it does not fit.
std::size_t CopyWithoutPadding(const char* capability, char (&out)[32]) {
  std::size_t size = 0;
  for (const char* c = capability; *c != '\0'; ++c) {
    if (c[0] == '$' && c[1] == '<') {
      if (const char* end = std::strchr(c, '>'); end != nullptr) {
        c = end;
        continue;
      }
    }
    if (size == sizeof out) return 0;
    out[size++] = *c;
  }
  return size;
}

// An unset variable reads as empty.
std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// What a terminal does with 24-bit SGR that its user's COLORTERM announces.
enum class TrueColour : unsigned char {
  kShown,           // an emulator that shows it under its own TERM
  kWhereDescribed,  // shown only where the description has RGB or Tc
  kDropped,         // never shown, whatever the description says
};

// The terminals that TERM or the environment names. COLORTERM is the word of
// the outermost emulator, and a multiplexer passes it on unchanged: GNU
// screen and dvtm drop 24-bit colour, tmux keeps it only when configured to,
// which only a description with RGB or Tc tells. A multiplexer leaves its
// variable for every program inside it, whatever TERM the user sets there.
// The emulators named after them show 24-bit colour under their own TERM
// (kitty's xterm-kitty and mosh's xterm-256color among the xterm ones); any
// other TERM gets it only where its description has RGB or Tc.
struct TerminalFamily {
  std::string_view term;  // TERM, alone or before a '-' or '.'
  const char* variable;   // what a multiplexer sets for the programs inside it
  TrueColour trueColour;
};

constexpr TerminalFamily kFamilies[] = {
    {"screen", "STY", TrueColour::kDropped},       {"dvtm", "DVTM", TrueColour::kDropped},
    {"tmux", "TMUX", TrueColour::kWhereDescribed}, {"xterm", nullptr, TrueColour::kShown},
    {"vte", nullptr, TrueColour::kShown},          {"gnome", nullptr, TrueColour::kShown},
    {"konsole", nullptr, TrueColour::kShown},      {"alacritty", nullptr, TrueColour::kShown},
    {"foot", nullptr, TrueColour::kShown},         {"st", nullptr, TrueColour::kShown},
    {"mlterm", nullptr, TrueColour::kShown},
};

bool NamesFamily(std::string_view term, std::string_view family) {
  return term.size() >= family.size() && std::string_view(term.data(), family.size()) == family &&
         (term.size() == family.size() || term[family.size()] == '-' || term[family.size()] == '.');
}

// The multiplexer the system runs in, whatever TERM says; null when none.
const TerminalFamily* Multiplexer() {
  for (const TerminalFamily& family : kFamilies)
    if (family.variable != nullptr && !Environment(family.variable).empty()) return &family;
  return nullptr;
}

// The multiplexer in between, else the family that TERM names; null for a
// TERM of no family.
const TerminalFamily* FindFamily() {
  if (const TerminalFamily* multiplexer = Multiplexer()) return multiplexer;
  const std::string_view term = Environment("TERM");
  for (const TerminalFamily& family : kFamilies)
    if (NamesFamily(term, family.term)) return &family;
  return nullptr;
}

bool TrueColourKnownToWork() {
  const std::string_view announced = Environment("COLORTERM");
  if (announced != "truecolor" && announced != "24bit") return false;
  const TerminalFamily* family = FindFamily();
  const TrueColour trueColour = family != nullptr ? family->trueColour : TrueColour::kWhereDescribed;
  return trueColour == TrueColour::kShown || (trueColour == TrueColour::kWhereDescribed && terminfoRgb);
}

}  // namespace

void ReadTerminalDescription(int fd) {
  terminfoColours = -1;
  terminfoRgb = false;
  terminfoBce = false;
  keypadOnSize = keypadOffSize = 0;
  const char* term = std::getenv("TERM");
  int status = 0;
  if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0 ||
      setupterm(term, fd, &status) != OK)
    return;
  terminfoColours = tigetnum(const_cast<char*>("colors"));
  if (terminfoColours < 0) terminfoColours = 0;
  // RGB may be a flag, a number or a string.
  char rgb[] = "RGB";
  terminfoRgb = tigetflag(rgb) > 0 || tigetnum(rgb) > 0 || Capability(rgb) != nullptr ||
                tigetflag(const_cast<char*>("Tc")) > 0 || terminfoColours >= 0x1000000;
  terminfoBce = tigetflag(const_cast<char*>("bce")) > 0;
  // Both or neither: a keypad turned on must be turned off at every stop.
  const char* on = Capability("smkx");
  const char* off = Capability("rmkx");
  if (on != nullptr && off != nullptr) {
    keypadOnSize = CopyWithoutPadding(on, keypadOn);
    keypadOffSize = CopyWithoutPadding(off, keypadOff);
    if (keypadOnSize == 0 || keypadOffSize == 0) keypadOnSize = keypadOffSize = 0;
  }
  del_curterm(cur_term);
}

int TerminfoColours() { return terminfoColours; }

std::string_view KeypadTransmitOn() { return {keypadOn, keypadOnSize}; }

std::string_view KeypadTransmitOff() { return {keypadOff, keypadOffSize}; }

// xterm sets XTERM_VERSION for its programs, whatever TERM the user sets.
bool TerminalIsXterm() { return !Environment("XTERM_VERSION").empty() && Multiplexer() == nullptr; }

ColourDepth ChooseColourDepth() {
  if (TrueColourKnownToWork()) return ColourDepth::kTrue;
  if (terminfoColours >= 8 && terminfoColours < 16) return ColourDepth::kEight;
  return ColourDepth::kSixteen;
}

// A multiplexer paints a screen of its own, whatever TERM the user gives
// inside it: GNU screen erases in default colours unless configured
// otherwise, and the others are not sure to pass on what the outer terminal does.
bool EraseInBackgroundKnownToWork() {
  const TerminalFamily* family = FindFamily();
  return terminfoBce && (family == nullptr || family->variable == nullptr);
}

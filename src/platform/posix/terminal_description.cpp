#include "platform/posix/terminal_description.h"

#include <cstdlib>
#include <cstring>

#include <curses.h>
#include <term.h>

namespace {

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

TerminalFacts facts;

}  // namespace

void ReadTerminalDescription(int fd) {
  facts = {};
  facts.term = Environment("TERM");
  facts.colorTerm = Environment("COLORTERM");
  facts.screenVariable = !Environment("STY").empty();
  facts.tmuxVariable = !Environment("TMUX").empty();
  facts.dvtmVariable = !Environment("DVTM").empty();
  facts.xtermVariable = !Environment("XTERM_VERSION").empty();
  facts.vteVariable = !Environment("VTE_VERSION").empty();
  facts.mltermVariable = !Environment("MLTERM").empty();
  keypadOnSize = keypadOffSize = 0;
  const char* term = std::getenv("TERM");
  int status = 0;
  if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0 ||
      setupterm(term, fd, &status) != OK)
    return;
  facts.colours = tigetnum(const_cast<char*>("colors"));
  if (facts.colours < 0) facts.colours = 0;
  // RGB may be a flag, a number or a string.
  char rgb[] = "RGB";
  facts.rgb = tigetflag(rgb) > 0 || tigetnum(rgb) > 0 || Capability(rgb) != nullptr ||
              tigetflag(const_cast<char*>("Tc")) > 0 || facts.colours >= 0x1000000;
  facts.bce = tigetflag(const_cast<char*>("bce")) > 0;
  // Both or neither: a keypad turned on must be turned off at every stop.
  const char* on = Capability("smkx");
  const char* off = Capability("rmkx");
  if (on != nullptr && off != nullptr) {
    keypadOnSize = CopyWithoutPadding(on, keypadOn);
    keypadOffSize = CopyWithoutPadding(off, keypadOff);
    if (keypadOnSize == 0 || keypadOffSize == 0) keypadOnSize = keypadOffSize = 0;
  }
  facts.keypadTransmit = keypadOnSize > 0;
  del_curterm(cur_term);
}

const TerminalFacts& FoundTerminalFacts() { return facts; }

int TerminfoColours() { return facts.colours; }

std::string_view KeypadTransmitOn() { return {keypadOn, keypadOnSize}; }

std::string_view KeypadTransmitOff() { return {keypadOff, keypadOffSize}; }

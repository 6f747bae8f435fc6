#pragma once
// What the system may ask of a terminal, judged from what the start finds
// out about it: the environment and the terminfo description. Pure; the
// twins gather the facts.
#include <string_view>

#include "platform/engine/screen_renderer.h"

struct TerminalFacts {
  std::string_view term;       // TERM; empty when unset
  std::string_view colorTerm;  // COLORTERM, the outermost emulator's word
  // Set for the programs inside a multiplexer or an emulator, whatever TERM
  // the user gives there.
  bool screenVariable = false;  // STY: GNU screen
  bool tmuxVariable = false;    // TMUX
  bool dvtmVariable = false;    // DVTM
  bool xtermVariable = false;   // XTERM_VERSION: xterm itself
  bool vteVariable = false;     // VTE_VERSION: an emulator built on VTE
  bool mltermVariable = false;  // MLTERM
  // The description's: colours (-1 without a usable description), 24-bit
  // colour (RGB, Tc or direct colours), erase in the colours in force (bce),
  // keypad transmit mode (smkx and rmkx both).
  int colours = -1;
  bool rgb = false;
  bool bce = false;
  bool keypadTransmit = false;
};

struct TerminalChoices {
  ColourDepth depth = ColourDepth::kSixteen;
  bool eraseInBackground = false;
  bool metaSendsEscape = false;  // xterm's mode for Alt as ESC, set and given back
  bool keypadTransmit = false;
  // How the modes found at the start can be given back: the terminal
  // reports them (DECRQM), and xterm saves and restores them itself (XTSAVE,
  // XTRESTORE), which its report completes: it restores some modes only once
  // and others not at all. Neither: the defaults are given back.
  bool reportsModes = false;
  bool savesModes = false;
  bool titleStack = false;        // CSI 22 ; 0 t pushes the window title, CSI 23 ; 0 t pops it
  bool paletteReset = false;      // OSC 104 puts the user's own palette back
  bool cursorShapeReset = false;  // DECSCUSR 0 puts the user's own cursor shape back
  bool sizeRequest = false;       // CSI 8 ; rows ; columns t may resize the window
};

TerminalChoices ChooseForTerminal(const TerminalFacts& facts);

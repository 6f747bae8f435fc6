/*
 * Checks what ChooseForTerminal decides from plain facts about a terminal, without reading the
 * real environment or terminfo. A Description and a set of Variable bits go through Facts, which
 * builds the TerminalFacts a case needs. The first table looks at colour depth, erasing and the
 * meta key over many pairs of TERM and variables. The second keeps one description and changes
 * only which emulator or multiplexer is announced. The last test flips the keypad flag alone.
 */
#include "platform/engine/terminal_facts.h"

#include <gtest/gtest.h>

#include "case_name.h"

namespace {

using ::PrintTo;

// A TERM and what its terminfo description says, as Debian's ncurses has it.
struct Description {
  std::string_view term;
  // The number of colours described; -1 stands for no description at all.
  int colours;
  // Set for a description that claims 24-bit colour, by RGB or by Tc.
  bool rgb;
  // Whether an erase fills with the background colour in force. It is only a claim: inside screen
  // the choice is false even for xterm-256color, which has it set, and inside tmux it is true for
  // tmux-256color, which has not.
  bool bce;
};

constexpr Description kXterm256{"xterm-256color", 256, false, true};
constexpr Description kXterm{"xterm", 8, false, true};
// 0x1000000 is 2 to the 24th. Even with this count and RGB set, the case without COLORTERM expects
// 16 colours.
constexpr Description kXtermDirect{"xterm-direct", 0x1000000, true, true};
constexpr Description kScreen{"screen", 8, false, false};
constexpr Description kScreen256{"screen-256color", 256, false, false};
constexpr Description kTmux256{"tmux-256color", 256, false, false};
constexpr Description kTmuxDirect{"tmux-direct", 0x1000000, true, false};
// Differs from kTmux256 in the rgb flag alone, so the step from 16 colours to 24-bit between the
// cases Tmux and TmuxWithTc comes from that flag.
constexpr Description kTmuxWithTc{"tmux-256color", 256, true, false};  // a user's entry with Tc
constexpr Description kDvtm8{"dvtm", 8, false, false};
constexpr Description kDvtm256{"dvtm-256color", 256, false, false};
constexpr Description kRxvtUnicode{"rxvt-unicode-256color", 256, false, true};
// No bce here, so this is the case where 24-bit colour and no erasing in the background go
// together.
constexpr Description kKitty{"xterm-kitty", 256, false, false};
constexpr Description kVte{"vte-256color", 256, false, true};
constexpr Description kEterm{"eterm-color", 8, false, false};
// Stays at eight colours though its cases set COLORTERM=truecolor: the variable does not lift this
// TERM as it lifts xterm.
constexpr Description kLinux{"linux", 8, false, true};
constexpr Description kMlterm{"mlterm", 8, false, true};
constexpr Description kMlterm256{"mlterm-256color", 256, false, true};
constexpr Description kMltermDirect{"mlterm-direct", 0x1000000, true, true};
constexpr Description kSixteenColours{"sixteen", 16, false, false};  // e.g. a 16-colour console's
// Gets 16 colours, not eight, and no erasing, even with COLORTERM=truecolor.
constexpr Description kUnknown{"unknown", -1, false, false};

// The variables the environment may set, besides TERM.
enum Variable : unsigned {
  // Each value is a bit of its own, so that a case can join them with |: kTruecolor | kTmux is 1 +
  // 4 = 5.
  kTruecolor = 1,  // COLORTERM=truecolor
  // With both this and kTmux set, TERM tells which of the two is nearer: tmux-256color expects
  // erasing in the background, screen-256color does not.
  kSty = 2,
  kTmux = 4,
  kDvtm = 8,
  kXtermVersion = 16,
  kRxvtXpm = 32,  // COLORTERM=rxvt-xpm, rxvt-unicode's own
  kColorterm24bit = 64,
};

// Leaves vteVariable and mltermVariable at their defaults, as no Variable bit stands for them.
// That is why the mlterm cases of the first table expect no meta-sends-escape while the Mlterm
// case of the second, which sets its variable, does.
TerminalFacts Facts(const Description& description, unsigned variables) {
  TerminalFacts facts;
  facts.term = description.term;
  // COLORTERM holds one value, so the first bit that matches wins: truecolor, then 24bit, then
  // rxvt-xpm. Without these bits it is empty.
  facts.colorTerm = (variables & kTruecolor)        ? "truecolor"
                    : (variables & kColorterm24bit) ? "24bit"
                    : (variables & kRxvtXpm)        ? "rxvt-xpm"
                                                    : "";
  // For the multiplexers and xterm only the presence of the variable is passed on, not its text.
  facts.screenVariable = (variables & kSty) != 0;
  facts.tmuxVariable = (variables & kTmux) != 0;
  facts.dvtmVariable = (variables & kDvtm) != 0;
  facts.xtermVariable = (variables & kXtermVersion) != 0;
  facts.colours = description.colours;
  facts.rgb = description.rgb;
  facts.bce = description.bce;
  // On for every case built here; the keypad test at the end turns it off itself.
  facts.keypadTransmit = true;
  return facts;
}

// The facts of one terminal and the three choices expected from them.
struct FactsCase {
  const char* name;
  TerminalFacts facts;
  ColourDepth depth;
  bool eraseInBackground;
  bool metaSendsEscape;
};

class TerminalChoice : public ::testing::TestWithParam<FactsCase> {};

// The three choices are checked separately, as they do not move together: XtermWithTermLinux
// expects only eight colours from TERM=linux, yet meta-sends-escape from xterm's variable.
TEST_P(TerminalChoice, FollowsTheFacts) {
  const TerminalChoices choices = ChooseForTerminal(GetParam().facts);
  EXPECT_EQ(choices.depth, GetParam().depth);
  EXPECT_EQ(choices.eraseInBackground, GetParam().eraseInBackground);
  EXPECT_EQ(choices.metaSendsEscape, GetParam().metaSendsEscape);
}

// Short names for the expected depths in the table. kTrue is a depth that comes out; kTruecolor is
// an environment bit that goes in.
constexpr ColourDepth kTrue = ColourDepth::kTrue;
constexpr ColourDepth kSixteen = ColourDepth::kSixteen;
constexpr ColourDepth kEight = ColourDepth::kEight;

// COLORTERM is the outermost emulator's word, and a multiplexer passes it on:
// its variable outranks TERM. Only an emulator's own TERM, or a description
// with RGB or Tc, proves 24-bit colour; in doubt, 16 colours.
INSTANTIATE_TEST_SUITE_P(
    , TerminalChoice,
    ::testing::Values(
        FactsCase{"Xterm256Truecolor", Facts(kXterm256, kTruecolor), kTrue, true, false},
        FactsCase{"Xterm256Colorterm24bit", Facts(kXterm256, kColorterm24bit), kTrue, true, false},
        FactsCase{"Xterm256", Facts(kXterm256, 0), kSixteen, true, false},
        FactsCase{"XtermEightColours", Facts(kXterm, 0), kEight, true, false},
        FactsCase{"XtermEightColoursTruecolor", Facts(kXterm, kTruecolor), kTrue, true, false},
        FactsCase{"XtermDirect", Facts(kXtermDirect, kTruecolor), kTrue, true, false},
        FactsCase{"XtermDirectWithoutColorterm", Facts(kXtermDirect, 0), kSixteen, true, false},
        FactsCase{"SixteenColourDescription", Facts(kSixteenColours, 0), kSixteen, false, false},
        FactsCase{"NoDescription", Facts(kUnknown, kTruecolor), kSixteen, false, false},
        FactsCase{"Screen", Facts(kScreen, kTruecolor), kEight, false, false},
        FactsCase{"Screen256", Facts(kScreen256, kTruecolor), kSixteen, false, false},
        FactsCase{"XtermTermInsideScreen", Facts(kXterm256, kTruecolor | kSty), kSixteen, false, false},
        FactsCase{"XtermDirectInsideScreen", Facts(kXtermDirect, kTruecolor | kSty), kSixteen, false, false},
        FactsCase{"ScreenTermWithoutSty", Facts(kScreen256, kTruecolor), kSixteen, false, false},
        FactsCase{"Tmux", Facts(kTmux256, kTruecolor | kTmux), kSixteen, true, false},
        FactsCase{"TmuxWithTc", Facts(kTmuxWithTc, kTruecolor | kTmux), kTrue, true, false},
        FactsCase{"TmuxDirect", Facts(kTmuxDirect, kTruecolor | kTmux), kTrue, true, false},
        FactsCase{"XtermTermInsideTmux", Facts(kXterm256, kTruecolor | kTmux), kSixteen, true, false},
        FactsCase{"XtermBceInsideTmux", Facts(kXterm256, kTmux), kSixteen, true, false},
        // tmux paints its own screen: its erase is in the colours in force
        // whatever the terminal outside it does.
        FactsCase{"TmuxTermWithoutItsVariable", Facts(kTmux256, 0), kSixteen, true, false},
        FactsCase{"TmuxInsideScreen", Facts(kTmux256, kSty | kTmux), kSixteen, true, false},
        FactsCase{"ScreenInsideTmux", Facts(kScreen256, kSty | kTmux), kSixteen, false, false},
        FactsCase{"XtermTermInScreenAndTmux", Facts(kXterm256, kSty | kTmux), kSixteen, false, false},
        FactsCase{"Dvtm", Facts(kDvtm8, kTruecolor | kDvtm), kEight, false, false},
        FactsCase{"Dvtm256", Facts(kDvtm256, kTruecolor | kDvtm), kSixteen, false, false},
        FactsCase{"Dvtm256WithoutItsVariable", Facts(kDvtm256, kTruecolor), kSixteen, false, false},
        FactsCase{"XtermTermInsideDvtm", Facts(kXterm256, kTruecolor | kDvtm), kSixteen, false, false},
        FactsCase{"DvtmInsideTmux", Facts(kDvtm256, kTruecolor | kDvtm | kTmux), kSixteen, false, false},
        FactsCase{"RxvtUnicode", Facts(kRxvtUnicode, kRxvtXpm), kSixteen, true, false},
        FactsCase{"RxvtUnicodeTruecolorInherited", Facts(kRxvtUnicode, kTruecolor), kSixteen, true, false},
        FactsCase{"Kitty", Facts(kKitty, kTruecolor), kTrue, false, false},
        FactsCase{"Vte", Facts(kVte, kTruecolor), kTrue, true, false},
        // mlterm shows 24-bit colour as the nearest of its 256, and all of
        // its sixteen, whatever its description's colours#8 says; only
        // mlterm-direct claims 24-bit.
        FactsCase{"MltermTruecolorInherited", Facts(kMlterm, kTruecolor), kSixteen, true, false},
        FactsCase{"Mlterm256TruecolorInherited", Facts(kMlterm256, kTruecolor), kSixteen, true, false},
        FactsCase{"Mlterm", Facts(kMlterm, 0), kSixteen, true, false},
        FactsCase{"MltermDirect", Facts(kMltermDirect, kTruecolor), kTrue, true, false},
        FactsCase{"EmacsTerm", Facts(kEterm, kTruecolor), kEight, false, false},
        FactsCase{"LinuxConsole", Facts(kLinux, kTruecolor), kEight, true, false},
        FactsCase{"Xterm", Facts(kXterm256, kTruecolor | kXtermVersion), kTrue, true, true},
        FactsCase{"XtermWithTermLinux", Facts(kLinux, kTruecolor | kXtermVersion), kEight, true, true},
        FactsCase{"TmuxInsideXterm", Facts(kTmux256, kTruecolor | kXtermVersion | kTmux), kSixteen, true,
                  false},
        FactsCase{"ScreenInsideXterm", Facts(kScreen, kTruecolor | kXtermVersion | kSty), kEight, false,
                  false},
        FactsCase{"DvtmInsideXterm", Facts(kDvtm256, kTruecolor | kXtermVersion | kDvtm), kSixteen, false,
                  false}),
    CaseName());

// Which emulator is there decides how its modes are given back as found and
// what else of it the system may use; a multiplexer in between outranks it.
struct EmulatorCase {
  const char* name;
  // What is announced: the first three go straight into the facts, while tmux picks the variable
  // bits. The table fills the fields by position, so a bool added or moved here shifts the meaning
  // of every row.
  bool xterm, vte, mlterm, tmux;
  // Reporting is expected for each emulator outside tmux; saving only for xterm alone, since with
  // vte's variable set as well it is not certain that the terminal can do it.
  bool reportsModes, savesModes;
  bool windowFeatures;  // title stack, palette reset, size request; the cursor shape's but in xterm
  // Expected with xterm's or mlterm's variable, also when vte's is set beside xterm's, but not for
  // vte alone and not inside tmux.
  bool metaSendsEscape;
};

class EmulatorChoice : public ::testing::TestWithParam<EmulatorCase> {};

TEST_P(EmulatorChoice, GivesModesBackAsFound) {
  // TERM stays xterm-256color even for the tmux rows, so tmux is known there by its variable only.
  // The braces turn the lone enumerator into unsigned, the type that the | gives on the other
  // side.
  TerminalFacts facts = Facts(kXterm256, GetParam().tmux ? kTruecolor | kTmux : unsigned{kTruecolor});
  // Set after Facts, which has just written false here because kXtermVersion is not among the
  // bits.
  facts.xtermVariable = GetParam().xterm;
  facts.vteVariable = GetParam().vte;
  facts.mltermVariable = GetParam().mlterm;
  const TerminalChoices choices = ChooseForTerminal(facts);
  EXPECT_EQ(choices.reportsModes, GetParam().reportsModes);
  EXPECT_EQ(choices.savesModes, GetParam().savesModes);
  EXPECT_EQ(choices.titleStack, GetParam().windowFeatures);
  EXPECT_EQ(choices.paletteReset, GetParam().windowFeatures);
  // Derived, not a column of its own: Vte expects true, while Xterm and XtermAndVte expect false
  // though their windowFeatures is true.
  EXPECT_EQ(choices.cursorShapeReset, GetParam().windowFeatures && !GetParam().xterm);
  EXPECT_EQ(choices.sizeRequest, GetParam().windowFeatures);
  EXPECT_EQ(choices.metaSendsEscape, GetParam().metaSendsEscape);
}

// In each row four bools go in and four are expected. Vte, for example, reads: not xterm, vte, not
// mlterm, not tmux; then modes reported, not saved, window features, no meta-sends-escape.
INSTANTIATE_TEST_SUITE_P(
    , EmulatorChoice,
    ::testing::Values(EmulatorCase{"Xterm", true, false, false, false, true, true, true, true},
                      EmulatorCase{"Vte", false, true, false, false, true, false, true, false},
                      EmulatorCase{"Mlterm", false, false, true, false, true, false, false, true},
                      // One of the two variables inherited: what both do.
                      EmulatorCase{"XtermAndVte", true, true, false, false, true, false, true, true},
                      EmulatorCase{"XtermInsideTmux", true, false, false, true, false, false, false, false},
                      EmulatorCase{"VteInsideTmux", false, true, false, true, false, false, false, false},
                      EmulatorCase{"MltermInsideTmux", false, false, true, true, false, false, false, false},
                      EmulatorCase{"Other", false, false, false, false, false, false, false, false}),
    CaseName());

// A description without smkx or rmkx leaves the keypad as it is.
TEST(TerminalKeypad, TransmitModeOnlyWhereDescribed) {
  // The same facts are asked about twice with one flag changed between, so a different answer can
  // come from that flag only.
  TerminalFacts facts = Facts(kXterm256, kTruecolor);
  EXPECT_TRUE(ChooseForTerminal(facts).keypadTransmit);
  facts.keypadTransmit = false;
  EXPECT_FALSE(ChooseForTerminal(facts).keypadTransmit);
}

}  // namespace

#include "platform/engine/found_modes.h"

#include <gtest/gtest.h>

#include <string>

#include "case_name.h"
#include "platform/engine/key_decoder.h"

namespace {

using ::PrintTo;

struct AnswerCase {
  const char* name;
  std::string input;  // what the terminal sends after the queries
  std::string keys;   // what is left for the key decoder
  bool done;
  ModeState cursorKeys, cursorShown, mouse;
};

class ModeAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ModeAnswers, AreTakenAndKeysKept) {
  ModeAnswerReader reader;
  for (char c : GetParam().input) reader.Feed(static_cast<std::uint8_t>(c));
  reader.Finish();
  EXPECT_EQ(std::string(reader.Keys()), GetParam().keys);
  EXPECT_EQ(reader.Done(), GetParam().done);
  EXPECT_EQ(reader.Found().Of(1), GetParam().cursorKeys);
  EXPECT_EQ(reader.Found().Of(25), GetParam().cursorShown);
  EXPECT_EQ(reader.Found().Of(1000), GetParam().mouse);
}

constexpr ModeState kSet = ModeState::kSet, kReset = ModeState::kReset, kUnknown = ModeState::kUnknown;

INSTANTIATE_TEST_SUITE_P(
    , ModeAnswers,
    ::testing::Values(AnswerCase{"Answers", "\x1b[?1;1$y\x1b[?25;2$y\x1b[?1000;1$y\x1b[?62;22c", "", true,
                                 kSet, kReset, kSet},
                      // Keys typed before and between the answers, a key's own sequence
                      // (Up) among them, come out as typed.
                      AnswerCase{"TypedAhead", "T\x1b[A\x1b[?1;2$y\rx\x1b[?25;1$y\x1b[?64c", "T\x1b[A\rx",
                                 true, kReset, kSet, kUnknown},
                      // 0: the terminal does not know the mode; 3 and 4: it cannot change.
                      AnswerCase{"NotRecognisedOrPermanent", "\x1b[?1;0$y\x1b[?25;3$y\x1b[?1000;4$y\x1b[?1c",
                                 "", true, kUnknown, kUnknown, kUnknown},
                      AnswerCase{"NoAnswer", "", "", false, kUnknown, kUnknown, kUnknown},
                      // An Escape typed last, and a mode not asked for, are not answers.
                      AnswerCase{"EscapeAtTheEnd", "\x1b[?4711;1$y\x1b", "\x1b", false, kUnknown, kUnknown,
                                 kUnknown},
                      AnswerCase{"AltBracket", "\x1b[?q", "\x1b[?q", false, kUnknown, kUnknown, kUnknown}),
    CaseName());

// Answers that come after the wait are dropped by the key decoder: never a key.
TEST(ModeAnswersLate, AreNoKeys) {
  KeyDecoder decoder;
  for (char c : std::string("\x1b[?1;2$y\x1b[?2004;1$y\x1b[?62;22cT"))
    decoder.Feed(static_cast<std::uint8_t>(c));
  const auto key = decoder.Take();
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->code, 'T');
  EXPECT_FALSE(decoder.Take().has_value());
}

enum class Emulator { kXterm, kVte, kOther };

TerminalChoices Choices(Emulator emulator) {
  TerminalChoices choices;
  const bool known = emulator != Emulator::kOther;
  choices.reportsModes = known;
  choices.savesModes = emulator == Emulator::kXterm;
  choices.metaSendsEscape = known;
  choices.keypadTransmit = true;
  choices.titleStack = known;
  choices.paletteReset = known;
  choices.cursorShapeReset = emulator == Emulator::kVte;
  return choices;
}

constexpr std::string_view kKeypadOn = "\x1b[?1h\x1b=", kKeypadOff = "\x1b[?1l\x1b>";
const std::string kList = "1;66;25;7;5;1000;1002;1003;1006;1004;2004;1036";

// xterm saves every mode once and puts them back at each hand-over and stop;
// what it reported is put back after that, as it restores some modes only once.
TEST(TerminalModes, XtermSavesAndRestores) {
  const TerminalModeBytes modes = BuildTerminalModes(Choices(Emulator::kXterm), {}, kKeypadOn, kKeypadOff);
  EXPECT_EQ(modes.firstTake.View(), "\x1b[?" + kList + "s\x1b[22;0t");
  EXPECT_EQ(modes.take.View(),
            "\x1b[?25h\x1b[?7h\x1b[?5l\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1006l\x1b[?1004l\x1b[?2004l"
            "\x1b[?1036h\x1b[?1h\x1b=");
  EXPECT_EQ(modes.giveBack[1][1].View(), "\x1b[0m\x1b[?25h\x1b[?1l\x1b>\x1b[?" + kList + "r");
  EXPECT_EQ(modes.giveBack[0][0].View(), "\x1b[0m\x1b[?25h");
  FoundModeStates found;
  found.states[1] = ModeState::kSet;  // the keypad, 66
  EXPECT_TRUE(BuildTerminalModes(Choices(Emulator::kXterm), found, kKeypadOn, kKeypadOff)
                  .giveBack[1][1]
                  .View()
                  .ends_with("r\x1b="));
  EXPECT_TRUE(modes.takeBackFromChild.View().ends_with("\x1b[23;0t\x1b[22;0t\x1b]104\x1b\\"));
  EXPECT_EQ(modes.titleBack.View(), "\x1b[23;0t");
}

// What the terminal reported is what it gets back; a mode it did not report
// gets the default and is not touched while the menu runs.
TEST(TerminalModes, AskedModesComeBackAsFound) {
  FoundModeStates found;
  const auto set = [&](int mode, ModeState state) {
    for (std::size_t i = 0; i < kFoundModeCount; ++i)
      if (kFoundModeNumbers[i] == mode) found.states[i] = state;
  };
  set(1, kSet);
  set(66, kSet);
  set(25, kReset);
  set(7, kReset);
  set(1000, kSet);
  set(2004, kReset);
  const TerminalModeBytes modes = BuildTerminalModes(Choices(Emulator::kVte), found, kKeypadOn, kKeypadOff);
  EXPECT_EQ(modes.firstTake.View(), "\x1b[22;0t");
  // Meta-sends-escape was not reported: left alone.
  EXPECT_EQ(modes.take.View(), "\x1b[?25h\x1b[?7h\x1b[?1000l\x1b[?1h\x1b=");
  EXPECT_EQ(modes.giveBack[1][1].View(),
            "\x1b[0m\x1b[?25h\x1b[?1l\x1b>\x1b[?25l\x1b[?7l\x1b[?2004l\x1b[?1h\x1b=\x1b[?1000h");
}

TEST(TerminalModes, UnknownTerminalGetsTheDefaults) {
  const TerminalModeBytes modes = BuildTerminalModes(Choices(Emulator::kOther), {}, kKeypadOn, kKeypadOff);
  EXPECT_EQ(modes.firstTake.View(), "");
  EXPECT_EQ(modes.take.View(), kKeypadOn);
  EXPECT_EQ(modes.giveBack[1][1].View(), "\x1b[0m\x1b[?25h\x1b[?1l\x1b>");
  EXPECT_EQ(modes.titleBack.View(), "");
  EXPECT_EQ(modes.childLeftovers.View(), "");
}

}  // namespace

// mlterm's meta mode: set while the menu runs, so that Alt comes as an
// Escape prefix, only where mlterm has reported it, and then given back as
// found at every hand-over and stop.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/found_modes.h"
#include "platform/engine/terminal_facts.h"

namespace {

constexpr int kMetaModeIndex = 11;  // 1036 in kFoundModeNumbers

TerminalModeBytes MltermModes(ModeState metaFound) {
  TerminalFacts facts;
  facts.term = "mlterm";
  facts.colours = 256;
  facts.mltermVariable = true;
  FoundModeStates found;
  found.states[kMetaModeIndex] = metaFound;
  return BuildTerminalModes(ChooseForTerminal(facts), found, "", "");
}

bool Has(const ModeBytes& bytes, std::string_view part) {
  return bytes.View().find(part) != std::string_view::npos;
}

TEST(MltermMetaMode, SetOnlyWhereReportedAndGivenBackAsFound) {
  static_assert(kFoundModeNumbers[kMetaModeIndex] == 1036);
  for (const ModeState found : {ModeState::kReset, ModeState::kSet}) {
    const TerminalModeBytes modes = MltermModes(found);
    EXPECT_TRUE(Has(modes.take, "\x1b[?1036h"));
    const std::string back = found == ModeState::kSet ? "\x1b[?1036h" : "\x1b[?1036l";
    for (const auto& held : modes.giveBack) EXPECT_TRUE(Has(held[1], back)) << held[1].View();
  }
  const TerminalModeBytes unreported = MltermModes(ModeState::kUnknown);
  EXPECT_FALSE(Has(unreported.take, "1036"));
  for (const auto& held : unreported.giveBack) EXPECT_FALSE(Has(held[1], "1036"));
}

}  // namespace

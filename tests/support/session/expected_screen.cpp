#include "session/expected_screen.h"

#include <cstdint>
#include <regex>

#include "session/kirovex_session.h"

namespace {

// Whether on came after the last off; false when neither came.
bool LastIsOn(std::string_view output, std::string_view on, std::string_view off) {
  const std::size_t lastOn = output.rfind(on);
  const std::size_t lastOff = output.rfind(off);
  // npos is the largest size_t, so a missing sequence would compare as the latest one; each case
  // therefore needs its own test.
  return lastOn != std::string_view::npos && (lastOff == std::string_view::npos || lastOn > lastOff);
}

}  // namespace

KeyModes KeyModesAfter(std::string_view output) {
  // xterm puts meta-sends-escape back with the modes it saved: CSI ? ...;1036 r.
  return {LastIsOn(output, "\x1b[?1036h", "1036r"), LastIsOn(output, "\x1b[?1h\x1b=", "\x1b[?1l\x1b>")};
}

std::optional<std::string> WrittenAfterGivingBack(const TerminalSession& session) {
  // After the reset: the key modes off, the modes as found (xterm's restore
  // of what it saved, or each mode set or reset), the window's title and
  // size, the cursor's shape and the palette, where the program had changed
  // or found them.
  static const std::regex kGivenBack(
      "(?:\x1b\\[\\?[0-9;]*[hlr]|\x1b[=>]|\x1b\\[23;0t|\x1b\\[8;[0-9]+;[0-9]+t|\x1b\\[0 "
      "q|\x1b\\]104\x1b\\\\)*");
  const std::string reset = "\x1b[0m\x1b[?25h";
  const std::size_t at = session.Output().rfind(reset);
  if (at == std::string::npos) return std::nullopt;
  std::string text = session.Output().substr(at + reset.size());
  std::smatch modes;
  if (std::regex_search(text, modes, kGivenBack, std::regex_constants::match_continuous))
    text.erase(0, static_cast<std::size_t>(modes.length()));
  if (!text.ends_with(kCleanBelow)) return std::nullopt;  // a last text not followed by the erase
  text.resize(text.size() - kCleanBelow.size());
  // The last screen, ended by its own erase, before a report written on the
  // restored terminal.
  if (const std::size_t screenEnd = text.rfind(kCleanBelow); screenEnd != std::string::npos)
    text.erase(0, screenEnd + kCleanBelow.size());
  return text;
}

void ExpectModesGivenBack(const TerminalSession& session) {
  EXPECT_TRUE(SameModes(session.ModesNow(), session.ModesBefore()));
  EXPECT_TRUE(session.CursorVisible());
  EXPECT_EQ(KeyModesAfter(session.Output()), KeyModes{}) << "key modes left on";
}

void ExpectTerminalRestored(const TerminalSession& session) {
  ExpectModesGivenBack(session);
  const std::optional<std::string> after = WrittenAfterGivingBack(session);
  ASSERT_TRUE(after.has_value()) << "never given back";
  for (const char* mode : {"\x1b[?", "\x1b=", "\x1b>"})
    EXPECT_EQ(after->find(mode), std::string::npos) << "a mode changed after giving the terminal back";
}

void ExpectCleanBelowCursor(const TerminalSession& session) {
  bool clean = true;
  ForEachCellBelow({session.CursorColumn(), session.CursorRow()}, [&](Place cell) {
    if (!clean) return;
    clean = session.Glyph(cell) == kCleanCell.glyph && session.Background(cell) == kCleanCell.background &&
            session.Foreground(cell) == kCleanCell.foreground;
    EXPECT_TRUE(clean) << "not clean at " << cell.column << "," << cell.row << "\n" << session.ScreenText();
  });
}

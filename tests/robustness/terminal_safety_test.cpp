// No input reaches the terminal as anything but glyphs: documents, keys,
// directory names and the environment full of escape sequences, checked on
// the bytes the real program wrote and on what they did to a terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "case_name.h"
#include "output_grammar.h"
#include "robust_session.h"
#include "system_texts.h"
#include "terminal_replay.h"

namespace {

using ::PrintTo;

using Environment = std::vector<std::pair<std::string, std::string>>;

// Only the program's own sequences, and nothing that changed the terminal
// beyond its cells.
void ExpectOnlyOwnOutput(const TerminalSession& session, bool utf8) {
  const auto foreign = FirstForeignBytes(session.Output(), utf8);
  EXPECT_FALSE(foreign.has_value()) << foreign->what;
  const TerminalEffects effects = ReplayOnFreshTerminal(session.Output(), utf8);
  for (const std::string& change : effects.changes) ADD_FAILURE() << "the terminal saw: " << change;
  // Only the answers to the system's own question at the start: the modes it
  // may change (DECRQM), then the device attributes that end them.
  static const std::regex kAnswersToItsModeQuestion("(\x1b\\[\\?[0-9]+;[0-4]\\$y)*\x1b\\[\\?[0-9;]*c");
  std::string answers = effects.answers;
  std::smatch own;
  if (std::regex_search(answers, own, kAnswersToItsModeQuestion, std::regex_constants::match_continuous))
    answers.erase(0, static_cast<std::size_t>(own.length()));
  EXPECT_EQ(Escaped(answers), "") << "the terminal answered into the keyboard";
  EXPECT_FALSE(effects.paletteChanged);
  // The system's own keypad mode while it runs, none after.
  if (session.Exited()) {
    EXPECT_FALSE(effects.keyboardModesChanged);
  } else {
    EXPECT_EQ(effects.keyboard, KeyboardWhileOwned());
  }
  EXPECT_EQ(session.Title(), "");
  EXPECT_FALSE(session.AltScreen());
  EXPECT_TRUE(session.CursorVisible());
}

void Exit(TerminalSession& session) {
  session.TypeChar('E');
  ASSERT_TRUE(WaitForStop(session));
  EXPECT_EQ(session.ExitCode(), 0);
}

// Lines of a document that try to talk to the terminal. None holds a CR or
// a character 26, which would end the line or the document early.
std::vector<std::string> HostileLines() {
  std::vector<std::string> lines = {
      "\x1b]0;owned title\x07 OSC title, BEL",
      "\x1b]2;owned title\x1b\\ OSC title, ST",
      "\x1b]52;c;b3duZWQ=\x07 clipboard, BEL",
      "\x1b]52;p;b3duZWQ=\x1b\\ clipboard, ST",
      "\x1b]4;1;rgb:ff/ff/00\x07 palette",
      "\x1bP1$r0m\x1b\\ DCS query \x1bPq#0;2;0;0;0#0~~@@\x1b\\ sixel",
      "\x1b[?1049h\x1b[?25l\x1b[?5h\x1b[?1000h\x1b[?1h\x1b[?2004h\x1b= modes",
      "\x1b[6n\x1b[c\x1b[21t\x1b[5m\x1b[8m\x1b(0\x1b#8\x1b[3;5r queries and more",
      "\x9b?1049h\x9d"
      "0;c1 title\x9c\x90"
      "c1 dcs\x9c C1 controls",
      "\xc0\x9b\xe0\x80\x9b\xc1\xbf\xf0\x80\x80\x9b\xc2\x9b overlong, and UTF-8 of C1",
      "\xe2\x82"
      "A\x80\xbf\xed\xa0\x80\xf4\x90\x80\x80\xff\xfe broken UTF-8",
      "ends in a lone escape \x1b",
  };
  std::string c1;
  for (int code = 128; code < 160; ++code) c1 += static_cast<char>(code);
  lines.push_back(c1);
  // Every other byte the console draws as a glyph, 60 to a line.
  std::string all;
  for (int code = 0; code < 256; ++code)
    if (code != 7 && code != 8 && code != 10 && code != 13 && code != 26) all += static_cast<char>(code);
  for (std::size_t start = 0; start < all.size(); start += 60) lines.push_back(all.substr(start, 60));
  return lines;
}

std::string Document(const std::vector<std::string>& lines) {
  std::string document;
  for (const std::string& line : lines) document += line + "\r\n";
  return document;
}

std::string PaddedRow(const std::string& shown, int cells) { return shown + std::string(80 - cells, ' '); }

int CellCount(const std::string& line) {
  return static_cast<int>(line.size() - std::count(line.begin(), line.end(), '\a'));
}

struct LocaleCase {
  const char* name;
  Environment environment;
  bool utf8;
};

class HostileDocument : public ::testing::TestWithParam<LocaleCase> {
 protected:
  ScratchDirectory disk;
};

TEST_P(HostileDocument, IsPagedAsGlyphsAndNothingElse) {
  const std::vector<std::string> lines = HostileLines();
  ASSERT_LE(lines.size(), 22u);
  disk.Write("cat.doc", Document(lines));
  const auto session =
      StartKirovex({.directory = disk.Path().string(), .environment = GetParam().environment});
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  session->TypeChar('O');
  ASSERT_TRUE(session->WaitForText({18, 10}, kOutputQuestion));
  session->TypeChar('S');
  ASSERT_TRUE(session->WaitForText({10, 24}, kReturnPrompt)) << session->ScreenText();

  if (GetParam().utf8) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const int row = static_cast<int>(i) + 1;
      EXPECT_EQ(session->RowText(row), PaddedRow(ShownAs(lines[i]), CellCount(lines[i])))
          << "row " << row << " from \"" << Escaped(lines[i]) << "\"";
    }
  }
  ExpectOnlyOwnOutput(*session, GetParam().utf8);

  session->TypeChar(' ');
  ASSERT_TRUE(WaitForMenu(*session));
  Exit(*session);
  ExpectOnlyOwnOutput(*session, GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(, HostileDocument,
                         ::testing::Values(LocaleCase{"Utf8", {}, true},
                                           LocaleCase{"Ascii", {{"LANG", "C"}, {"LC_ALL", "C"}}, false}),
                         CaseName());

// Key bytes that would do harm if anything echoed them. The menu, a notice
// or a program start may answer them; E, O and D are left out so that the
// test knows where it ends.
TEST(HostileKeys, AreReadWithoutEcho) {
  ScratchDirectory disk;
  const auto session = StartKirovex({.directory = disk.Path().string()});
  ASSERT_TRUE(WaitForMenu(*session));
  for (const char* keys : {"\x1b]0;##\x07", "\x1b]2;##\x1b\\", "\x1b]52;c;##\x07", "\x1bP1$r0m\x1b\\",
                           "\x1b[?1049h", "\x1b[6n", "\x9b?25l",
                           "\x9d"
                           "0;##\x9c",
                           "\xc0\x9b", "\xe0\x80\x9b", "\xc2\x9b", "\xed\xa0\x80", "\xff\xfe",
                           "\x1b[200~##\x1b[201~", "\x1b[M !!", "\x1bO", "\x1b[", "\x1b[1;5", "\x1b"}) {
    session->SendBytes(keys);
    ASSERT_TRUE(session->WaitForQuiet(0.1));
  }
  session->TypeChar('x');  // leaves a notice, if one came
  ASSERT_TRUE(session->WaitForQuiet(0.1));
  ASSERT_TRUE(MenuIsComplete(*session));
  Exit(*session);
  ExpectOnlyOwnOutput(*session, true);
}

TEST(HostileDirectoryName, IsShownAsGlyphsInTheWayBack) {
  ScratchDirectory disk;
  const std::string name = "\x1b]0;t\x07\x9b?5h\xc2\x9b";
  std::filesystem::create_directory(disk.Path() / name);
  const auto session = StartKirovex({.directory = (disk.Path() / name).string()});
  ASSERT_TRUE(WaitForMenu(*session));
  Exit(*session);

  std::string dosPath = (disk.Path() / name).string();
  std::replace(dosPath.begin(), dosPath.end(), '/', '\\');
  // The name ends in the UTF-8 of a C1 control, which code page 437 lacks.
  const std::string instruction = "To get to the program directory, type: CD " +
                                  ShownAsName(dosPath.substr(0, dosPath.size() - 2)) + "? <ENTER>";
  EXPECT_TRUE((session->RowText(6) + session->RowText(7)).starts_with(instruction)) << session->ScreenText();
  ExpectOnlyOwnOutput(*session, true);
}

struct EnvironmentCase {
  const char* name;
  Environment environment;
  std::vector<std::string> unset;
  bool utf8;
};

class HostileEnvironment : public ::testing::TestWithParam<EnvironmentCase> {};

// From the start to the stop, nothing but its own output reaches the terminal.
TEST_P(HostileEnvironment, WritesOnlyItsOwnOutput) {
  ScratchDirectory disk;
  const auto session = StartKirovex({.directory = disk.Path().string(),
                                     .environment = GetParam().environment,
                                     .unsetEnvironment = GetParam().unset});
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  Exit(*session);
  ExpectOnlyOwnOutput(*session, GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    , HostileEnvironment,
    ::testing::Values(
        EnvironmentCase{"TermWithEscapes", {{"TERM", "xterm\x1b]0;t\x07\x1b[?1049h"}}, {}, true},
        EnvironmentCase{"TermAPath", {{"TERM", "../../../../etc/passwd"}}, {}, true},
        EnvironmentCase{"TermUnset", {}, {"TERM"}, true},
        EnvironmentCase{"TermDumb", {{"TERM", "dumb"}}, {}, true},
        EnvironmentCase{"TerminfoWithEscapes", {{"TERMINFO", "/nowhere\x1b]0;t\x07"}}, {}, true},
        EnvironmentCase{"ColortermWithEscapes", {{"COLORTERM", "\x1b]4;1;rgb:ff/00/00\x07"}}, {}, true},
        EnvironmentCase{
            "LocaleWithEscapes", {{"LANG", "\x1b[?1049h"}, {"LC_ALL", "C.UTF-8\x1b]2;t\x07"}}, {}, false},
        EnvironmentCase{"LocaleUnknown", {{"LANG", "xx_YY.ISO-8859-15"}}, {"LC_ALL"}, false},
        EnvironmentCase{"LocaleLatin1", {{"LC_ALL", "C.ISO-8859-1"}}, {}, false}),
    CaseName());

// The checks above are only as good as these two tools: each must catch
// what it guards against.
TEST(SafetyCheckers, CatchWhatTheyGuardAgainst) {
  for (const char* foreign : {"\x1b]0;t\x07", "\x1b[?1049h", "\x1b[5m", "\x1b[7m", "\x1b[m", "\x1b[3;5r",
                              "\x1bP", "\x1b(0", "\x1b[6n", "\x1b[12b", "\x9b", "\xc2\x9b", "\xc0\xaf",
                              "\x00", "\x7f", "\t", "\x0c", "\xe2\x82\xac" /* euro, not in the code page */})
    EXPECT_TRUE(
        FirstForeignBytes(std::string_view(foreign, std::max<std::size_t>(1, std::strlen(foreign))), true))
        << Escaped(foreign);
  EXPECT_TRUE(FirstForeignBytes("\xc3\xa9", false)) << "UTF-8 without a UTF-8 locale";
  for (const char* own : {"\x1b[0m\x1b[?25h\x1b[H\x1b[2J", "\x1b[38;2;170;0;0;48;2;0;0;170m",
                          "\x1b[22;31;1;91;44m\x1b[12;3H\x1b[5C", "\xe2\x95\x92\xe2\x95\x90\r\n\b\a\xc3\xa9"})
    EXPECT_FALSE(FirstForeignBytes(own, true)) << Escaped(own);

  EXPECT_FALSE(ReplayOnFreshTerminal("\x1b]2;t\x07").changes.empty());
  EXPECT_FALSE(ReplayOnFreshTerminal("\x1b]52;c;eA==\x07").changes.empty());
  EXPECT_FALSE(ReplayOnFreshTerminal("\x1b[?1049h").changes.empty());
  EXPECT_FALSE(ReplayOnFreshTerminal("\x1bP+q544e\x1b\\").changes.empty());
  EXPECT_FALSE(ReplayOnFreshTerminal("\x1b[6n").answers.empty());
  EXPECT_TRUE(ReplayOnFreshTerminal("\x1b[?1h").keyboardModesChanged);
  EXPECT_TRUE(ReplayOnFreshTerminal("\x1b[?2004h").keyboardModesChanged);
  EXPECT_FALSE(ReplayOnFreshTerminal("\x1b[31m").penReset);
  EXPECT_FALSE(ReplayOnFreshTerminal("\x1b[?25l").cursorVisible);
  EXPECT_TRUE(ReplayOnFreshTerminal("\x1b[31;44m\x1b[0m\x1b[?25h").penReset);
}

}  // namespace

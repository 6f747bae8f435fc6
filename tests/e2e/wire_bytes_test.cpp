// The bytes that the menu's screens cost on the wire, against the fewest that
// the benchmark's search finds, under the terminals that erase otherwise:
// xterm and tmux in the colours in force, GNU screen in its own. The search
// is held to streams of the test's own, replayed into libvterm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "cga_palette.h"
#include "plain_encoding.h"
#include "session/kirovex_session.h"

namespace {

struct WireCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> environment;
  EraseColours erase;
};

const WireCase kTerminals[] = {
    {"Xterm", {{"TERM", "xterm-256color"}}, EraseColours::kInForce},
    {"Tmux", {{"TERM", "tmux-256color"}, {"TMUX", "/tmp/tmux-test/default,1,0"}}, EraseColours::kInForce},
    {"Screen", {{"TERM", "screen-256color"}, {"STY", "1.test"}}, EraseColours::kDefault},
};

std::unique_ptr<TerminalSession> StartIn16Colours(const WireCase& terminal) {
  return StartKirovex({.directory = KIROVEX_DISK_DIR,
                       .environment = terminal.environment,
                       .unsetEnvironment = {"COLORTERM", "XTERM_VERSION"}});
}

// Only the colours that change.
std::string Sgr(const ScreenCell& cell, const ScreenCell* pen) {
  const auto code = [](int colour, int base, int bright) {
    if (colour == kDefaultColour) return std::to_string(base + 9);
    return std::to_string((colour >= 8 ? bright : base) + kAnsiOfDos[colour & 7]);
  };
  const bool foreground = pen == nullptr || pen->foreground != cell.foreground;
  const bool background = pen == nullptr || pen->background != cell.background;
  if (!foreground && !background) return "";
  std::string codes = foreground ? code(cell.foreground, 30, 90) : "";
  if (background) codes += (foreground ? ";" : "") + code(cell.background, 40, 100);
  return "\x1b[" + codes + "m";
}

std::string Shortest(std::initializer_list<std::string> moves) {
  return *std::min_element(moves.begin(), moves.end(),
                           [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
}

// As session/expected_screen.h has it, whose Screen is another than the search's.
std::string Utf8(char32_t glyph) {
  std::string bytes;
  if (glyph < 0x80) {
    bytes += static_cast<char>(glyph);
  } else if (glyph < 0x800) {
    bytes += static_cast<char>(0xC0 | (glyph >> 6));
    bytes += static_cast<char>(0x80 | (glyph & 0x3F));
  } else {
    bytes += static_cast<char>(0xE0 | (glyph >> 12));
    bytes += static_cast<char>(0x80 | ((glyph >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (glyph & 0x3F));
  }
  return bytes;
}

// The shortest of CUP, and of CR, CHA or CUF along the row and then LF, CUD
// or VPA down; nothing after column 80 to the next row's start (the pending
// wrap). column 0: after column 80.
std::string Move(int row, int column, int r, int c) {
  if (column == 0 && r == row + 1 && c == 1) return "";
  const std::string cup = "\x1b[" + std::to_string(r) + ";" + std::to_string(c) + "H";
  std::string across;
  if (c == 1 && column != 1)
    across = "\r";
  else if (column == 0 || c < column)
    across = "\x1b[" + std::to_string(c) + "G";
  else if (c > column)
    across = Shortest({"\x1b[" + std::to_string(c) + "G",
                       c == column + 1 ? "\x1b[C" : "\x1b[" + std::to_string(c - column) + "C"});
  if (r < row) return cup;
  std::string down;
  if (r > row)
    down = Shortest({std::string(static_cast<std::size_t>(r - row), '\n'),
                     "\x1b[" + std::to_string(r - row) + "B", "\x1b[" + std::to_string(r) + "d"});
  return Shortest({cup, across + down});
}

// The move to cell (r, c) or, where shorter, a gap of a few cells in the
// pen's colours along the row written again: they show already what they
// should.
std::string MoveOrRewrite(const Screen& after, const ScreenCell& pen, int row, int column, int r, int c) {
  const std::string move = Move(row, column, r, c);
  if (row != r || column == 0 || c <= column || c - column > 4) return move;
  std::string again;
  for (int g = column; g < c; ++g) {
    const ScreenCell& cell = after.cells[static_cast<std::size_t>((r - 1) * Screen::kColumns + g - 1)];
    if (cell.foreground != pen.foreground || cell.background != pen.background) return move;
    again += Utf8(cell.glyph);
  }
  return again.size() < move.size() ? again : move;
}

// A stream by hand from the screen before: the cells that differ in reading
// order up to and with the glyph at eraseAfter, an erase of all after it
// (ED 0; in the terminal's own colours where it erases so), then every cell
// that the erase did not leave right, and the cursor.
std::string ByHand(const Screen& before, const Screen& after, EraseColours erase, int eraseAfter) {
  ScreenCell pen{U' ', before.penForeground, before.penBackground};
  std::string bytes = "\x1b[H" + Sgr(after.cells[0], &pen);
  pen = after.cells[0];
  int row = 1, column = 1;  // the cursor; column 0: after column 80
  bool erased = false;
  ScreenCell blank;  // what the erase leaves
  for (int r = 1; r <= Screen::kRows; ++r)
    for (int c = 1; c <= Screen::kColumns; ++c) {
      const int at = (r - 1) * Screen::kColumns + c - 1;
      const ScreenCell& cell = after.cells[static_cast<std::size_t>(at)];
      const ScreenCell& shown = erased ? blank : before.cells[static_cast<std::size_t>(at)];
      if (cell != shown || at == eraseAfter) {
        bytes += MoveOrRewrite(after, pen, row, column, r, c) + Sgr(cell, &pen) + Utf8(cell.glyph);
        pen = cell;
        row = r;
        column = c == Screen::kColumns ? 0 : c + 1;
      }
      if (at == eraseAfter && column != 0) {
        if (erase == EraseColours::kDefault) {
          bytes += "\x1b[0m";
          pen = ScreenCell{};
        }
        bytes += "\x1b[J";
        erased = true;
        blank = ScreenCell{U' ', pen.foreground, pen.background};
      }
    }
  return bytes + MoveOrRewrite(after, pen, row, column, after.cursorRow, after.cursorColumn);
}

class WireBytes : public ::testing::TestWithParam<WireCase> {};

// The stop's last flush sends the directions and the erase below them, not
// the blue of the rows that the erase covers first.
TEST_P(WireBytes, ExitTextWithinTwiceTheFewest) {
  const auto session = StartIn16Colours(GetParam());
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  ASSERT_TRUE(session->WaitForQuiet());
  const std::string menu = session->Output();
  session->TypeText("E");
  ASSERT_TRUE(WaitForStop(*session)) << session->ScreenText();
  const Screen before = ScreenOf(menu), after = ScreenOf(session->Output());
  // The screens are read from the bytes as the session reads its own.
  for (int row = 1; row <= Screen::kRows; ++row)
    for (int column = 1; column <= Screen::kColumns; ++column) {
      const ScreenCell& cell =
          after.cells[static_cast<std::size_t>((row - 1) * Screen::kColumns + column - 1)];
      ASSERT_EQ(cell, (ScreenCell{session->Glyph({column, row}), session->Foreground({column, row}),
                                  session->Background({column, row})}))
          << column << ", " << row;
    }
  ASSERT_EQ(after.cursorColumn, session->CursorColumn());
  ASSERT_EQ(after.cursorRow, session->CursorRow());
  const long bytes = static_cast<long>(session->Output().size() - menu.size());
  const long fewest = ShortestErasingEncoding(&before, after, ColourCodes::kSixteen, GetParam().erase);
  EXPECT_LE(bytes, 2 * fewest) << bytes << " bytes where " << fewest << " would do";
}

// The notices, the menu back and the pager's first page over the catalog's
// dialog: each within 1.1 times the fewest bytes, and no stream by hand that
// gives the same cells in libvterm shorter than that minimum (the pager's:
// one erase below after the frame's first row, CHA to its far border, 1,453
// bytes, as many as the search finds).
TEST_P(WireBytes, ScreensWithinTheGoalNoStreamBelowTheMinimum) {
  const auto session = StartIn16Colours(GetParam());
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  struct Shown {
    const char* keys;
    std::function<bool()> stands;
  };
  const auto cursorAt = [&](int column, int row) {
    return
        [&session, column, row] { return session->CursorColumn() == column && session->CursorRow() == row; };
  };
  for (const Shown& s :
       {Shown{"R", cursorAt(50, 22)}, Shown{"x", cursorAt(48, 22)}, Shown{"T", cursorAt(50, 21)},
        Shown{"x", cursorAt(48, 22)}, Shown{"O", cursorAt(63, 10)},
        Shown{"S", [&] {
                return session->Text({10, 24}, 31) == " STRIKE ANY KEY FOR MORE . . . ";
              }}}) {
    ASSERT_TRUE(session->WaitForQuiet());
    const std::string earlier = session->Output();
    session->TypeText(s.keys);
    ASSERT_TRUE(session->WaitFor(s.stands)) << "after " << s.keys << "\n" << session->ScreenText();
    ASSERT_TRUE(session->WaitForQuiet());
    const Screen before = ScreenOf(earlier), after = ScreenOf(session->Output());
    const long fewest = ShortestErasingEncoding(&before, after, ColourCodes::kSixteen, GetParam().erase);
    std::size_t shortest = SIZE_MAX;
    for (int eraseAfter = 0; eraseAfter < Screen::kRows * Screen::kColumns; ++eraseAfter) {
      const std::string byHand = ByHand(before, after, GetParam().erase, eraseAfter);
      if (byHand.size() >= shortest) continue;
      shortest = byHand.size();
      const Screen replayed = ScreenOf(earlier + byHand);
      ASSERT_EQ(replayed.cells, after.cells) << "after " << s.keys << ", erased after " << eraseAfter;
      ASSERT_EQ(replayed.cursorColumn, after.cursorColumn);
      ASSERT_EQ(replayed.cursorRow, after.cursorRow);
      EXPECT_LE(fewest, static_cast<long>(byHand.size()))
          << "after " << s.keys << ", erased after " << eraseAfter;
    }
    // The goal that the benchmark holds the menu to.
    const long sent = static_cast<long>(session->Output().size() - earlier.size());
    EXPECT_LE(static_cast<double>(sent), 1.1 * static_cast<double>(fewest))
        << "after " << s.keys << ": " << sent << " bytes where " << fewest << " would do";
  }
}

INSTANTIATE_TEST_SUITE_P(, WireBytes, ::testing::ValuesIn(kTerminals),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

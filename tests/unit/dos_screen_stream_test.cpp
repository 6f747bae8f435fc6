/*
 * Feeds byte strings, one byte at a time, to a decoder that paints a model of the text screen, and
 * checks the cells, the cursor and the events that come out. A plain byte is a character at the
 * running position; FFh starts a command, whose letter decides which operand bytes follow. The
 * decoder keeps its position, its attribute and a half-read command between calls, so each
 * decoding test starts with a new decoder and model. Further tests carry the model on to an
 * emulated terminal, and turn keys into the character and scan code of a PC's BIOS.
 */
#include "platform/engine/dos_screen_stream.h"
#include "case_name.h"
#include "screen_mirror.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using ::PrintTo;

using namespace std::string_literals;

struct Fed {
  ConsoleModel model;
  std::vector<DosScreenStream::Event> events;  // the events other than kNone
  DosScreenStream stream;
};

void Feed(Fed& fed, const std::string& bytes) {
  for (const char byte : bytes)
    if (const auto event = fed.stream.Feed(static_cast<std::uint8_t>(byte), fed.model);
        event != DosScreenStream::Event::kNone)
      fed.events.push_back(event);
}

// A cell as the test writes it: column, row (1-based), code, attribute.
struct Placed {
  int column, row;
  std::uint8_t code, attribute;
};

struct Case {
  const char* name;
  std::string bytes;
  std::vector<Placed> cells;  // every other cell stays a blank in 07h
  // Painting does not move the cursor, so the cases that only paint expect it still at 1, 1.
  int cursorColumn = 1, cursorRow = 1;
  bool cursorShown = true;
};

// The P command takes a cell index counted from 0, row by row, low byte first. Index 2 * 80 + 9 =
// 169 goes out as A9h 00h and means column 10, row 3; the last cell is 1999.
std::string At(int index) {
  return "\xFFP"s + static_cast<char>(index & 0xFF) + static_cast<char>(index >> 8);
}

// C takes a column and a row counted from 0, then a flag for shown: 4, 2, 1 is column 5, row 3,
// visible, while column 50h = 80 is one past the edge and changes nothing. FFh stands in a literal
// of its own before A, C and E, which the hex escape would otherwise take as digits. The s suffix
// keeps the zero bytes, at which a plain literal would end.
const Case kCases[] = {
    {"FromTheFirstCellIn07h", "Ab", {{1, 1, 'A', 0x07}, {2, 1, 'b', 0x07}}},
    {"AttributeThenCharacters",
     "\xFF"
     "A\x1E"
     "OK",
     {{1, 1, 'O', 0x1E}, {2, 1, 'K', 0x1E}}},
    {"APositionInTheMiddle", At(2 * 80 + 9) + "x", {{10, 3, 'x', 0x07}}},
    {"CharactersRunOnIntoTheNextRow", At(79) + "yz", {{80, 1, 'y', 0x07}, {1, 2, 'z', 0x07}}},
    {"EscapeDoubledIsItsCode", "\xFF\xFF", {{1, 1, 0xFF, 0x07}}},
    {"ControlCodesAreGlyphs",
     "\x07\x0A\x0D\x00"s,
     {{1, 1, 0x07, 0x07}, {2, 1, 0x0A, 0x07}, {3, 1, 0x0D, 0x07}, {4, 1, 0x00, 0x07}}},
    {"ARepeat", "\xFFR\x03#", {{1, 1, '#', 0x07}, {2, 1, '#', 0x07}, {3, 1, '#', 0x07}}},
    {"ARepeatStopsAtTheLastCell",
     At(1998) +
         "\xFFR\x05"
         "=" +
         "q",
     {{79, 25, '=', 0x07}, {80, 25, '=', 0x07}}},
    {"TheLastCellNoScrolling", At(1999) + "!", {{80, 25, '!', 0x07}}},
    {"PastTheScreenNothing", At(2500) + "x", {}},
    {"TheCursor",
     "\xFF"
     "C\x04\x02\x01",
     {},
     5,
     3},
    {"TheCursorHidden",
     "\xFF"
     "C\x00\x18\x00"s,
     {},
     1,
     25,
     false},
    {"ACursorOffTheScreenStays",
     "\xFF"
     "C\x50\x02\x01",
     {},
     1,
     1},
    {"AnUnknownCommandIsSkipped",
     "\xFFZ"
     "a",
     {{1, 1, 'a', 0x07}}},
};

class DosScreenStreamCases : public testing::TestWithParam<Case> {};

TEST_P(DosScreenStreamCases, PaintsCells) {
  const Case& c = GetParam();
  Fed fed;
  Feed(fed, c.bytes);
  ConsoleModel expected;
  // The expected screen is painted directly, without the decoder, so the loop below also catches a
  // cell painted where none should be.
  for (const Placed& cell : c.cells) expected.PutCell(cell.column, cell.row, Cell{cell.code, cell.attribute});
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column)
      ASSERT_EQ(fed.model.At(column, row), expected.At(column, row))
          << "column " << column << ", row " << row;
  EXPECT_EQ(fed.model.ScreenCursorColumn(), c.cursorColumn);
  EXPECT_EQ(fed.model.ScreenCursorRow(), c.cursorRow);
  EXPECT_EQ(fed.model.CursorShown(), c.cursorShown);
  EXPECT_TRUE(fed.events.empty());
}

INSTANTIATE_TEST_SUITE_P(, DosScreenStreamCases, testing::ValuesIn(kCases), CaseName());

TEST(DosScreenStream, TellsTicksKeysTakenAndTheModeLeftInOrder) {
  Fed fed;
  Feed(fed,
       "a\xFF"
       "E"
       "\xFF"
       "K\x03"
       "\xFF"
       "A\x02"
       "b\xFF"
       "E"
       "\xFF"
       "G\x13"
       "\xFF"
       "E");
  using Event = DosScreenStream::Event;
  // Neither A nor a painted character gives an event. The key count and the video mode can still
  // be read after later commands have gone through.
  EXPECT_EQ(fed.events, (std::vector<Event>{Event::kTickEnded, Event::kKeysTaken, Event::kTickEnded,
                                            Event::kModeLeft, Event::kTickEnded}));
  EXPECT_EQ(fed.stream.KeysTaken(), 3);
  EXPECT_EQ(fed.stream.VideoMode(), 0x13);
  EXPECT_EQ(fed.model.At(2, 1), (Cell{'b', 0x02})) << "the count is no character";
}

// Every command cut at every byte: the stream keeps its place across reads.
TEST(DosScreenStream, CommandsSplitAcrossReadsDecodeTheSame) {
  // Index 81 is column 2, row 2: six stars fill columns 2 to 7, the doubled FFh is column 8 and z
  // is column 9. All of it lies in row 2, so comparing two rows is enough.
  const std::string bytes = At(81) +
                            "\xFF"
                            "A\x4F"
                            "\xFFR\x06*"
                            "\xFF\xFF"
                            "\xFF"
                            "C\x07\x01\x00"
                            "z"s;
  Fed whole;
  Feed(whole, bytes);
  // The cuts run from 1 to size - 1, so both parts hold at least one byte.
  for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
    Fed split;
    Feed(split, bytes.substr(0, cut));
    Feed(split, bytes.substr(cut));
    for (int row = 1; row <= 2; ++row)
      for (int column = 1; column <= kScreenColumns; ++column)
        ASSERT_EQ(split.model.At(column, row), whole.model.At(column, row)) << "cut at " << cut;
    EXPECT_EQ(split.model.ScreenCursorColumn(), 8);
    EXPECT_FALSE(split.model.CursorShown());
  }
}

// The DOS program's hidden cursor reaches the terminal, and shows again.
TEST(DosScreenStream, HiddenCursorIsHiddenOnTheTerminal) {
  Fed fed;
  MirrorTerminal emulator;
  TerminalPicture picture;
  OutputBuffer out;
  const RenderStyle style;
  Feed(fed,
       "\xFF"
       "A\x1F"
       "Hidden\xFF"
       "C\x06\x00\x00"s);
  // The picture remembers what the terminal already shows, so a second call with an unchanged
  // model writes nothing. The same picture must therefore go with the same emulator throughout.
  RenderChanges(fed.model, picture, style, out);
  emulator.Play(out.View());
  EXPECT_EQ(MirrorMismatch(emulator, fed.model, style), "");
  EXPECT_FALSE(emulator.CursorVisible());
  // Without this, the bytes already played would still be in the view checked below.
  out.Clear();
  RenderChanges(fed.model, picture, style, out);
  EXPECT_EQ(out.View(), "") << "a hidden cursor is hidden once";
  Feed(fed,
       "\xFF"
       "C\x06\x00\x01"s);
  RenderChanges(fed.model, picture, style, out);
  emulator.Play(out.View());
  EXPECT_TRUE(emulator.CursorVisible());
}

struct KeyCase {
  const char* name;
  PcKey key;
  std::uint8_t character, scanCode;
};

// The scan code names the key, not the character: 1 and ! share 02h, and a and A share 1Eh. Keys
// without a character give character 0. Codes 8, 9, 13 and 27 count as Backspace, Tab, Enter and
// Escape, not as Ctrl with a letter, while 3 is Ctrl and C. Character 130 has no key here, so its
// scan code is 0.
const KeyCase kKeyCases[] = {
    {"F10", ScanCodeKey(68), 0, 0x44},
    {"Alt1", ScanCodeKey(120), 0, 0x78},
    {"Up", ScanCodeKey(72), 0, 0x48},
    {"ShiftTab", ScanCodeKey(15), 0, 0x0F},
    {"LowerA", CharacterKey('a'), 'a', 0x1E},
    {"UpperA", CharacterKey('A'), 'A', 0x1E},
    {"Digit1", CharacterKey('1'), '1', 0x02},
    {"ExclamationMark", CharacterKey('!'), '!', 0x02},
    {"QuestionMark", CharacterKey('?'), '?', 0x35},
    {"Backslash", CharacterKey('\\'), '\\', 0x2B},
    {"Tilde", CharacterKey('~'), '~', 0x29},
    {"Space", CharacterKey(' '), ' ', 0x39},
    {"Enter", CharacterKey(13), 13, 0x1C},
    {"Escape", CharacterKey(27), 27, 0x01},
    {"Backspace", CharacterKey(8), 8, 0x0E},
    {"Tab", CharacterKey(9), 9, 0x0F},
    {"CtrlC", CharacterKey(3), 3, 0x2E},
    {"CtrlZ", CharacterKey(26), 26, 0x2C},
    {"CtrlBackslash", CharacterKey(28), 28, 0x2B},
    {"EAcute", CharacterKey(130), 130, 0},
};

class BiosKeyCases : public testing::TestWithParam<KeyCase> {};

TEST_P(BiosKeyCases, GivesCharacterAndScanCode) {
  const KeyCase& c = GetParam();
  const BiosKeyBytes bytes = BiosKeyOf(c.key);
  EXPECT_EQ(bytes.character, c.character);
  EXPECT_EQ(bytes.scanCode, c.scanCode);
}

INSTANTIATE_TEST_SUITE_P(, BiosKeyCases, testing::ValuesIn(kKeyCases), CaseName());

}  // namespace

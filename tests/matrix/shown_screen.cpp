/*
 * Turns two text forms of a terminal's screen, SGR captures and cell dumps, into a ShownScreen,
 * and gives its cells back as UTF-8. For a capture, ReadSgrRows decodes characters and keeps a pen
 * that the SGR sequences change; each character is stored with the pen's colours at that moment.
 * Colon-separated colours have to go through WithSemicolonColours first, as the parameter loop
 * splits on semicolons alone. For a dump, ReadCellDump takes the cursor and modes in one pass and
 * the cells in a second. Both paths reduce colours to DOS numbers, so their screens can be
 * compared alike.
 */
#include "shown_screen.h"

#include <cstdint>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "session/expected_screen.h"
#include "terminal/dos_colour.h"

// Places count from 1, and the cells are reached with at(), so a run past column 80 throws instead
// of reading on into the next row.
std::string ShownScreen::Text(Place from, int length) const {
  std::string text;
  for (int column = from.column; column < from.column + length; ++column)
    text += Utf8(Glyph({column, from.row}));
  return text;
}

std::string ShownScreen::ScreenText() const {
  std::string text;
  for (int row = 1; row <= 25; ++row) {
    std::string line = Text({1, row}, 80);
    // In a blank row nothing is found and npos + 1 wraps to 0, which erases the whole line.
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + "\n";
  }
  return text;
}

namespace {

struct Pen {
  int foreground = kDefaultColour;
  int background = kDefaultColour;
  bool bold = false;
  bool reverse = false;
};

// 38 and 48 with 5;N or 2;R;G;B; returns the colour and moves past its parameters.
int ExtendedColour(const std::vector<int>& parameters, std::size_t& at) {
  // On entry `at` is on the 38 or 48; it is left on the last parameter used, since ApplySgr's loop
  // then steps once more. With 38;5;12 from 0, it ends on 2 and the index is 12.
  if (at + 2 < parameters.size() && parameters[at + 1] == 5) {
    at += 2;
    return DosColourOfIndex(parameters[at]);
  }
  if (at + 4 < parameters.size() && parameters[at + 1] == 2) {
    at += 4;
    return DosColourOfRgb(static_cast<std::uint8_t>(parameters[at - 2]),
                          static_cast<std::uint8_t>(parameters[at - 1]),
                          static_cast<std::uint8_t>(parameters[at]));
  }
  throw std::runtime_error("unreadable extended colour in a capture");
}

void ApplySgr(const std::vector<int>& parameters, Pen& pen) {
  for (std::size_t at = 0; at < parameters.size(); ++at) {
    const int p = parameters[at];
    if (p == 0)
      pen = Pen{};
    else if (p == 1)
      pen.bold = true;
    else if (p == 22)
      pen.bold = false;
    else if (p == 7)
      pen.reverse = true;
    else if (p == 27)
      pen.reverse = false;
    else if (p >= 30 && p <= 37)
      pen.foreground = DosColourOfIndex(p - 30);
    else if (p >= 90 && p <= 97)
      pen.foreground = DosColourOfIndex(p - 90 + 8);
    else if (p >= 40 && p <= 47)
      pen.background = DosColourOfIndex(p - 40);
    else if (p >= 100 && p <= 107)
      pen.background = DosColourOfIndex(p - 100 + 8);
    else if (p == 39)
      pen.foreground = kDefaultColour;
    else if (p == 49)
      pen.background = kDefaultColour;
    else if (p == 38)
      pen.foreground = ExtendedColour(parameters, at);
    else if (p == 48)
      pen.background = ExtendedColour(parameters, at);
    // Underline, italics, blink and the like change no colour.
  }
}

// One UTF-8 character from text at `at`, which moves past it.
char32_t NextCharacter(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text.at(i)); };
  const unsigned char lead = byte(at);
  int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
  // The mask drops the lead byte's length bits. For E2 82 AC extra is 2, the mask 0x0F and the
  // code starts as 2; the two following bytes bring it to 0x82 and then 0x20AC. A character cut
  // short makes text.at() throw.
  char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) code = (code << 6) | (byte(at + i) & 0x3F);
  at += 1 + extra;
  return code;
}

}  // namespace

std::string WithSemicolonColours(const std::string& sgr) {
  // The optional second colon covers the empty field: 38:2::255:0:10 and 38:2:255:0:10 both become
  // 38;2;255;0;10.
  static const std::regex kDirect("([34]8):2::?(\\d+):(\\d+):(\\d+)"), kIndexed("([34]8):5:(\\d+)");
  return std::regex_replace(std::regex_replace(sgr, kDirect, "$1;2;$2;$3;$4"), kIndexed, "$1;5;$2");
}

void ReadSgrRows(std::string_view capture, ShownScreen& screen) {
  // Kept outside the loop and not reset at a newline, because attributes carry on into the next
  // row.
  Pen pen;
  int row = 0;
  int column = 0;
  for (std::size_t at = 0; at < capture.size() && row < 25;) {
    if (capture[at] == '\n') {
      ++row;
      column = 0;
      ++at;
    } else if (capture[at] == '\x1b') {
      const std::size_t end = capture.find('m', at);
      if (capture.substr(at, 2) != "\x1b[" || end == std::string_view::npos)
        throw std::runtime_error("a capture with a sequence other than SGR");
      // Starting with one zero makes a bare ESC [ m read as 0, a reset, and an empty parameter
      // count as 0 too. For 1;31 the list grows from {0} to {1}, {1, 0} and {1, 31}.
      std::vector<int> parameters{0};
      for (char c : capture.substr(at + 2, end - at - 2)) {
        if (c == ';')
          parameters.push_back(0);
        else
          parameters.back() = parameters.back() * 10 + (c - '0');
      }
      ApplySgr(parameters, pen);
      at = end + 1;
    } else {
      const char32_t glyph = NextCharacter(capture, at);
      // Characters beyond column 80 are still decoded, so that `at` moves on, but not stored.
      if (column < 80) {
        // Reverse is resolved here, as a cell has no flag for it: it holds the colours as seen.
        const int foreground = pen.reverse ? pen.background : pen.foreground;
        const int background = pen.reverse ? pen.foreground : pen.background;
        screen.cells[row][column++] = ShownCell{glyph, foreground, background, pen.bold};
      }
    }
  }
}

namespace {

int ColourOfDump(const std::string& colour) {
  if (colour == "d") return kDefaultColour;
  if (colour.at(0) == 'p') return DosColourOfIndex(std::stoi(colour.substr(1)));
  const unsigned long rgb = std::stoul(colour.substr(1), nullptr, 16);
  // The casts keep the low byte of each shift: r102030 gives 0x10, 0x20 and 0x30.
  return DosColourOfRgb(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                        static_cast<std::uint8_t>(rgb));
}

}  // namespace

ShownScreen ReadCellDump(const std::vector<std::string>& lines) {
  ShownScreen screen;
  for (const std::string& line : lines) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "cursor") {
      in >> screen.cursorColumn >> screen.cursorRow >> screen.cursorVisible;
    } else if (word == "modes") {
      LeftModes& m = *screen.modes;
      // Read as a word, since extracting "-" into a bool would fail the stream and leave the mouse
      // and alternate screen fields unread.
      std::string insert;
      in >> m.applicationCursor >> m.applicationKeypad >> insert >> m.mouse >> m.alternateScreen;
      m.insert = insert == "-" ? std::nullopt : std::optional<bool>(insert == "1");
    }
  }
  // Rows carry no number in the dump; their order among the row lines alone places them.
  int row = 0;
  for (const std::string& line : lines) {
    if (!line.starts_with("row ")) continue;
    std::istringstream in(line.substr(4));
    int column = 0;
    for (std::string cell; in >> cell && column < 80; ++column) {
      std::istringstream fields(cell);
      std::string code, foreground, background, bold;
      std::getline(fields, code, ',');
      std::getline(fields, foreground, ',');
      std::getline(fields, background, ',');
      std::getline(fields, bold, ',');
      // A cell in a 26th row makes at() throw, while the loop's own condition keeps the column
      // below 80.
      screen.cells.at(row)[column] =
          ShownCell{static_cast<char32_t>(std::stoul(code)), ColourOfDump(foreground),
                    ColourOfDump(background), bold == "1"};
    }
    ++row;
  }
  return screen;
}

/*
 * Builds the screens that tests expect, as grids of glyphs with their colours. The framed screens
 * start from FrameScreen and lay text over it with Put, so the order of calls matters: a later Put
 * replaces what an earlier one left. Text held as code page 437 bytes passes through Glyphs first,
 * which maps each byte with GlyphOfCode. Utf8 goes the other way out, from one glyph to its
 * encoded bytes.
 */
#include "screens/screen.h"

// Turns the 1-based place into 0-based indexes: {27, 4} starts at screen[3][26]. The text runs
// along one row without wrapping, so it must fit between its column and the row's end.
void Put(Screen& screen, Place from, std::u32string_view text, int foreground, int background) {
  int column = from.column;
  for (char32_t c : text) screen[from.row - 1][column++ - 1] = Expected{c, foreground, background};
}

Screen FrameScreen() {
  Screen screen{};
  // A corner, 77 bars and a corner make 79 columns, which is why the right border below stands in
  // column 79.
  Put(screen, {1, 1}, U"╒" + std::u32string(77, U'═') + U"╕");
  for (int row = 2; row <= 24; ++row) {
    Put(screen, {1, row}, U"│");
    Put(screen, {2, row}, std::u32string(77, U'░'), 4, 0);
    Put(screen, {79, row}, U"│");
  }
  Put(screen, {1, 25}, U"╘" + std::u32string(77, U'═') + U"╛");
  return screen;
}

Screen MenuScreen() {
  Screen screen = FrameScreen();
  // The blanks around the texts matter: they replace the fill that FrameScreen put there.
  Put(screen, {27, 4}, U" THE KIRO*VEX PROGRAM MENU ");
  Put(screen, {27, 5}, U"     QUINTARO SELECTION    ");
  Put(screen, {8, 8}, U" 1) ZOB-RIN              ");
  Put(screen, {8, 10}, U" 2) Tumex                ");
  Put(screen, {8, 12}, U" 3) Halbrok              ");
  Put(screen, {8, 14}, U" 4) Ferrix               ");
  Put(screen, {8, 16}, U" 5) Dravenox             ");
  Put(screen, {8, 18}, U" 6) QX-Lob               ");
  // No entry stands here, but the fill is still blanked for the width of one, columns 48 to 72.
  Put(screen, {48, 8}, std::u32string(25, U' '));
  Put(screen, {48, 10}, U" O) Kiro*Vex Catalog     ");
  Put(screen, {48, 12}, U" D) Documentation        ");
  Put(screen, {48, 14}, U" R) Registration         ");
  Put(screen, {48, 16}, U" T) Technical Support    ");
  Put(screen, {48, 18}, U" E) Exit to DOS          ");
  Put(screen, {31, 22}, U"  Your selection?  ");
  return screen;
}

Screen NoticeScreen(const std::vector<std::string>& lines) {
  Screen screen = FrameScreen();
  // Clears columns 8 to 72 first, so that short and empty lines show blanks instead of the fill.
  for (int row = 4; row <= 22; ++row) Put(screen, {8, row}, std::u32string(65, U' '));
  // Each char is widened as it is, without Glyphs, so the lines must be plain ASCII.
  for (std::size_t i = 0; i < lines.size(); ++i)
    Put(screen, {8, 4 + static_cast<int>(i)}, std::u32string(lines[i].begin(), lines[i].end()));
  return screen;
}

const std::vector<std::string>& SupportNoticeLines() {
  // Built at the first call and kept to the program's end, so the returned reference stays valid.
  static const std::vector<std::string> lines = {
      "",
      "                   Kiro*Vex Technical Support",
      "",
      "   Kiro*Vex Technical Support is is from 3 pm to 7 pm on both ",
      "   Wednesday and Thursday afternoons. The number for technical",
      "   support is (555) 013-8642. Before you call, please have the",
      "   and name of the software package you purchased, as well as ",
      "   the number of the disk, listed on the top right hand corner",
      "   of the Kiro*Vex diskette.",
      "",
      "   If your computer crashes while starting a program, your",
      "   computer is probably not 100% compatable, or you are",
      "   attempting to run software that requires a color card",
      "   on a monographic system. If this is the case, we will",
      "   be unable to assist you. Please return the disk to your",
      "   your authorized Kiro*Vex dealer for a exchange or refund.",
      "",
      "                      Strike any key . . .",
  };
  return lines;
}

const std::vector<std::string>& RegistrationNoticeLines() {
  // These 19 lines fill the area NoticeScreen clears exactly, from row 4 to row 22; one more would
  // run into the fill below.
  static const std::vector<std::string> lines = {
      "",
      "              REGISTRATION AND COPYRIGHT INFORMATION",
      "",
      "    Some of the programs on this disk are marketed under the",
      "    Shareware concept. Simply put, the programmer has spent",
      "    many hours of development time to design the software.",
      "    Under the shareware plan, you purchase the software from",
      "    a distributer, and try it. If you like the software, the",
      "    author of the program would like for you to register as",
      "    a user. With registration, you usually receive a printed",
      "    manual, free updates, and telephone support. Shareware is",
      "    similar to public television. If you use it, please support",
      "    it with your registration.  The programs contained on this",
      "    disk are copyrighted by their individual authors.",
      "    The Kiro*Vex Program Menu and all its screens are the",
      "    copyright of Kiro*Vex. Every author keeps all the rights to",
      "    their own program, so please respect them when copying.",
      "",
      "                      Strike any key . . .",
  };
  return lines;
}

Screen ColourWarningScreen() {
  Screen screen = FrameScreen();
  for (int line = 0; line < 3; ++line) Put(screen, {14, 8 + line}, Glyphs(kColourWarning[line]));
  Put(screen, {32, 20}, Glyphs(kContinueQuestion));
  return screen;
}

// Has no frame: the page's rows start at the top left corner. The prompt comes last, so it wins
// over any page text in its cells of row 24.
Screen PageScreen(const Page& page) {
  Screen screen{};
  for (std::size_t i = 0; i < page.rows.size(); ++i)
    Put(screen, {1, 1 + static_cast<int>(i)}, Glyphs(page.rows[i]));
  Put(screen, {10, 24}, Glyphs(page.last ? kReturnPrompt : kMorePrompt));
  return screen;
}

void CleanBelow(Screen& screen, Place cursor) {
  // ForEachCellBelow chooses the cells and hands them over 1-based, hence the subtraction.
  ForEachCellBelow(cursor, [&](Place cell) { screen[cell.row - 1][cell.column - 1] = kCleanCell; });
}

char32_t GlyphOfCode(unsigned char code) {
  static constexpr std::u32string_view kRows[16] = {
      U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼", U"►◄↕‼¶§▬↨↑↓→←∟↔▲▼",  U" !\"#$%&'()*+,-./", U"0123456789:;<=>?",
      U"@ABCDEFGHIJKLMNO", U"PQRSTUVWXYZ[\\]^_", U"`abcdefghijklmno",  U"pqrstuvwxyz{|}~⌂",
      U"ÇüéâäàåçêëèïîìÄÅ", U"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ",  U"áíóúñÑªº¿⌐¬½¼¡«»",  U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",
      U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧", U"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀",  U"αßΓπΣσµτΦΘΩδ∞φε∩",  U"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0"};
  // The high four bits pick the row and the low four the glyph in it: 0xC4 is 196, row 12,
  // position 4, which is ─. Code 0 gives a blank.
  return kRows[code / 16].at(code % 16);
}

std::u32string Glyphs(std::string_view bytes) {
  std::u32string text;
  for (char c : bytes) text += GlyphOfCode(static_cast<unsigned char>(c));
  return text;
}

// Encodes in one to three bytes, enough up to U+FFFF and so for every glyph in GlyphOfCode's
// table. For example ─, U+2500, becomes E2 94 80, and é, U+00E9, becomes C3 A9.
std::string Utf8(char32_t glyph) {
  std::string out;
  if (glyph < 0x80) {
    out += static_cast<char>(glyph);
  } else if (glyph < 0x800) {
    out += static_cast<char>(0xC0 | (glyph >> 6));
    out += static_cast<char>(0x80 | (glyph & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (glyph >> 12));
    out += static_cast<char>(0x80 | ((glyph >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (glyph & 0x3F));
  }
  return out;
}

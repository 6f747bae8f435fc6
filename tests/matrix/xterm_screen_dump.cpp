/*
 * Gives the cells that xterm's print left out their colours, taken from its XHTML dump. The colour
 * tables serve both ways: XtermColourResources hands them to xterm, and DosColourOfDump finds the
 * dump's RGB in them again. FillUndrawnCells walks the dump's spans row by row and changes only
 * cells that hold kUndrawn, so the print has to be read into the screen first.
 */
#include "xterm_screen_dump.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <regex>
#include <stdexcept>

#include "terminal/dos_colour.h"
#include "terminal/terminal_session.h"

namespace {

constexpr std::uint32_t kXtermColours[16] = {0x000000, 0xcd0000, 0x00cd00, 0xcdcd00, 0x0000ee, 0xcd00cd,
                                             0x00cdcd, 0xe5e5e5, 0x7f7f7f, 0xff0000, 0x00ff00, 0xffff00,
                                             0x5c5cff, 0xff00ff, 0x00ffff, 0xffffff};
// Colours are told apart by value alone, so these two must stay different from each entry of the
// table above.
constexpr std::uint32_t kDefaultForeground = 0x123456;
constexpr std::uint32_t kDefaultBackground = 0x654321;

std::string Hex(std::uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", rgb);
  return text;
}

// "rgb(0.00%, 0.00%, 93.33%)" as the DOS colour it shows.
int DosColourOfDump(const std::string& red, const std::string& green, const std::string& blue) {
  const auto byte = [](const std::string& percent) {
    // Rounded, as the dump has only two decimals: 93.33% gives 237.99 and so 238 (0xee), which the
    // table holds; cut off, 237 would match nothing.
    return static_cast<std::uint32_t>(std::lround(std::stod(percent) * 255 / 100));
  };
  const std::uint32_t rgb = byte(red) << 16 | byte(green) << 8 | byte(blue);
  if (rgb == kDefaultForeground || rgb == kDefaultBackground) return kDefaultColour;
  for (int index = 0; index < 16; ++index)
    if (kXtermColours[index] == rgb) return DosColourOfIndex(index);
  return DosColourOfRgb(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                        static_cast<std::uint8_t>(rgb));
}

// The cells that a span's text takes: one for each character, entities included.
int CellsOf(const std::string& text) {
  int cells = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    // An entity counts once, at its '&', and the loop goes on after its ';': "&lt;b" takes two
    // cells.
    if (byte == '&') at = text.find(';', at);
    // UTF-8 continuation bytes (10xxxxxx) add no cell, so a character of several bytes counts
    // once, at its first.
    if ((byte & 0xC0) != 0x80) ++cells;
  }
  return cells;
}

}  // namespace

std::vector<std::string> XtermColourResources() {
  std::vector<std::string> resources = {"-xrm", "XTerm*foreground: " + Hex(kDefaultForeground), "-xrm",
                                        "XTerm*background: " + Hex(kDefaultBackground)};
  for (int index = 0; index < 16; ++index) {
    resources.push_back("-xrm");
    resources.push_back("XTerm*color" + std::to_string(index) + ": " + Hex(kXtermColours[index]));
  }
  return resources;
}

void FillUndrawnCells(std::string_view xhtml, ShownScreen& screen) {
  const std::size_t start = xhtml.find("<pre>");
  const std::size_t end = xhtml.find("</pre>");
  if (start == std::string_view::npos || end == std::string_view::npos)
    throw std::runtime_error("no screen in xterm's dump");
  const std::string rows(xhtml.substr(start + 5, end - start - 5));
  // Groups 1 to 3 are the foreground, 4 to 6 the background and 7 the text; group 8 matches only
  // for a newline between spans, which starts the next row.
  static const std::regex kSpan(
      "<span class='[^']*' style='color: rgb\\(([0-9.]+)%, ([0-9.]+)%, ([0-9.]+)%\\); "
      "background: rgb\\(([0-9.]+)%, ([0-9.]+)%, ([0-9.]+)%\\)'>([^<]*)</span>|(\n)");
  int row = 0, column = 0;
  for (auto span = std::sregex_iterator(rows.begin(), rows.end(), kSpan); span != std::sregex_iterator();
       ++span) {
    const std::smatch& m = *span;
    if (m[8].matched) {
      ++row;
      column = 0;
      continue;
    }
    if (row >= 25) break;
    const int foreground = DosColourOfDump(m[1], m[2], m[3]);
    const int background = DosColourOfDump(m[4], m[5], m[6]);
    for (int cells = CellsOf(m[7]); cells > 0 && column < 80; --cells, ++column) {
      ShownCell& cell = screen.cells[row][column];
      // A cell that the print drew keeps its glyph and colours, but the column still moves on, so
      // that later spans land in their places.
      if (cell.glyph == kUndrawn) cell = ShownCell{U' ', foreground, background, false};
    }
  }
  for (const auto& cells : screen.cells)
    for (const ShownCell& cell : cells)
      if (cell.glyph == kUndrawn) throw std::runtime_error("xterm's dump is short of cells");
}

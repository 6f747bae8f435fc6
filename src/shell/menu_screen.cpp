#include "shell/menu_screen.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>

#include "platform/console.h"
#include "shell/frame.h"
#include "shell/main_menu_loop.h"
#include "shell/menu_colours.h"
#include "shell/placed_text.h"

char SelectionKey = 0;

namespace {

// The choices besides the programs, in the right-hand column.
struct OtherChoice {
  char key;
  std::string_view label;
};

constexpr OtherChoice kOtherChoices[] = {
    {'O', "Kiro*Vex Catalog"},  {'D', "Documentation"}, {'R', "Registration"},
    {'T', "Technical Support"}, {'E', "Exit to DOS"},
};

constexpr std::size_t kEntryWidth = 25;
using EntryText = std::array<char, kEntryWidth>;

// A blank, the key, a parenthesis and a blank, the name, and blanks to the
// column's width. A name too long for it does not compile.
constexpr EntryText MenuEntry(char key, std::string_view name) {
  EntryText text{};
  std::fill(text.begin(), text.end(), ' ');
  text[1] = key;
  text[2] = ')';
  std::copy(name.begin(), name.end(), text.begin() + 4);
  return text;
}

// The entries of a column, one for each row of its table.
template <class Row, std::size_t Count>
constexpr std::array<EntryText, Count> EntriesOf(const Row (&rows)[Count]) {
  std::array<EntryText, Count> entries{};
  for (std::size_t i = 0; i < Count; ++i) entries[i] = MenuEntry(rows[i].key, rows[i].label);
  return entries;
}

constexpr auto kProgramEntries = EntriesOf(kProgramTable);
constexpr auto kOtherEntries = EntriesOf(kOtherChoices);

constexpr auto kValidKeys = [] {
  std::array<char, std::size(kProgramTable) + std::size(kOtherChoices)> keys{};
  auto next = keys.begin();
  for (const ProgramEntry& program : kProgramTable) *next++ = program.key;
  for (const OtherChoice& choice : kOtherChoices) *next++ = choice.key;
  return keys;
}();

constexpr std::string_view View(const EntryText& text) { return {text.data(), text.size()}; }

// The prompt ends in two backspaces that leave the cursor after the question mark.
constexpr PlacedText kMenuTexts[] = {
    {27, 4, " THE KIRO*VEX PROGRAM MENU "}, {27, 5, "     QUINTARO SELECTION    "},
    {8, 8, View(kProgramEntries[0])},       {8, 10, View(kProgramEntries[1])},
    {8, 12, View(kProgramEntries[2])},      {8, 14, View(kProgramEntries[3])},
    {8, 16, View(kProgramEntries[4])},      {8, 18, View(kProgramEntries[5])},
    {48, 8, "                         "},   {48, 10, View(kOtherEntries[0])},
    {48, 12, View(kOtherEntries[1])},       {48, 14, View(kOtherEntries[2])},
    {48, 16, View(kOtherEntries[3])},       {48, 18, View(kOtherEntries[4])},
    {31, 22, "  Your selection?  \b\b"},
};

}  // namespace

void PaintMenuScreen() {
  PaintFrame();
  SelectMenuColours();
  for (const PlacedText& placed : kMenuTexts) WritePlaced(placed);
}

void ReadMenuChoice() {
  do {
    SelectionKey = UpperCaseKey(ReadKeyChar());
  } while (std::find(kValidKeys.begin(), kValidKeys.end(), SelectionKey) == kValidKeys.end());
}

void ShowMenu() {
  PaintMenuScreen();
  ReadMenuChoice();
  ClearWindow();
}

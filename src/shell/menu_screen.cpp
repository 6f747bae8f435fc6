#include "shell/menu_screen.h"

#include <string_view>

#include "platform/console.h"
#include "shell/frame.h"
#include "shell/placed_text.h"

char SelectionKey = 0;

namespace {

constexpr int kWhite = 15, kBlue = 1;
constexpr std::string_view kValidKeys = "123456ODRTE";

// The prompt ends in two backspaces that leave the cursor after the question mark.
constexpr PlacedText kMenuTexts[] = {
    {27, 4, " THE KIRO*VEX PROGRAM MENU "},
    {27, 5, "     QUINTARO SELECTION    "},
    {8, 8, " 1) ZOB-RIN              "},
    {8, 10, " 2) Tumex                "},
    {8, 12, " 3) Halbrok              "},
    {8, 14, " 4) Ferrix               "},
    {8, 16, " 5) Dravenox             "},
    {8, 18, " 6) QX-Lob               "},
    {48, 8, "                         "},
    {48, 10, " O) Kiro*Vex Catalog     "},
    {48, 12, " D) Documentation        "},
    {48, 14, " R) Registration         "},
    {48, 16, " T) Technical Support    "},
    {48, 18, " E) Exit to DOS          "},
    {31, 22, "  Your selection?  \b\b"},
};

}  // namespace

void PaintMenuScreen() {
  PaintFrame();
  SetTextColour(kWhite);
  SetBackColour(kBlue);
  for (const PlacedText& placed : kMenuTexts) WritePlaced(placed);
}

void ReadMenuChoice() {
  do {
    SelectionKey = UpperCaseKey(ReadKeyChar());
  } while (kValidKeys.find(SelectionKey) == std::string_view::npos);
}

void ShowMenu() {
  PaintMenuScreen();
  ReadMenuChoice();
  ClearWindow();
}

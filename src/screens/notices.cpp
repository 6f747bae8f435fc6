/*
 * Both notices go through one routine, which paints the frame, opens a text window inside it,
 * writes the lines and waits for a key. It then sets the window back to the whole 80 by 25 screen
 * and clears it, so the caller has to draw its own screen again. Nothing is kept between calls.
 */
#include "screens/notices.h"

#include <span>
#include <string_view>

#include "platform/console.h"
#include "shell/frame.h"
#include "shell/menu_colours.h"

namespace {

constexpr std::string_view kSupportNotice[] = {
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

// These 19 lines fill rows 4 to 22 exactly; one more would scroll the first out of the panel. A
// line as wide as the 65 columns could wrap and take a second row.
constexpr std::string_view kRegistrationNotice[] = {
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

// The panel: 65 columns by 19 rows inside the frame's shading.
void ShowNotice(std::span<const std::string_view> lines) {
  PaintFrame();
  SetWindow(8, 4, 72, 22);
  SelectMenuColours();
  ClearWindow();
  // Comparing i + 1 with size(), not i with size() - 1, keeps an empty span from wrapping round to
  // a huge count, but back() below still needs at least one line.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    WriteText(lines[i]);
    EndLine();
  }
  WriteText(lines.back());  // no line end: the panel must not scroll
  ReadKeyChar();
  // The full window comes first, or the clearing would reach only the panel and leave the frame
  // standing.
  SetWindow(1, 1, 80, 25);
  ClearWindow();
}

}  // namespace

void ShowSupportNotice() { ShowNotice(kSupportNotice); }

void ShowRegistrationNotice() { ShowNotice(kRegistrationNotice); }

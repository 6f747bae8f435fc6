#pragma once
// The system's own texts that the tests wait for, blanks included, and a
// document larger than the system holds back or a pipe takes at once.
#include <string>

const std::string kMenuTitle = " THE KIRO*VEX PROGRAM MENU ";
const std::string kMenuPrompt = "  Your selection?  ";
// The request to enlarge a small terminal, on two lines: the second names
// the size the menu sees.
const std::string kEnlargeRequest = "The Kiro*Vex menu needs a terminal of 80 x 25;";
inline std::string EnlargeRequestSize(int columns, int rows) {
  return "this one is " + std::to_string(columns) + " x " + std::to_string(rows) + ". Please enlarge it.";
}
const std::string kRegistrationTitle = "REGISTRATION AND COPYRIGHT INFORMATION";
const std::string kSupportTitle = "Kiro*Vex Technical Support";
const std::string kOutputQuestion = " Print Documentation to S)creen or P)rinter?  ";
const std::string kPrinterLine = " Output will go to your defualt printer ";
const std::string kPrinterQuestion = "       Is your printer ready? (y/n)     ";
const std::string kContinueQuestion = " Continue y/n ?  ";
// The colour warning's lines, from column 14 of rows 8 to 10.
const std::string kColourWarning[] = {" The Kiro*Vex Auto Intstaller was unable to detect a ",
                                      " Color Graphics Card. Most likely you will be unable ",
                                      " run this software since color graphics is required! "};
// The directions of E.
const std::string kExitNewUsers = "New users: you may want to write this down!";
const std::string kExitRunLine = "Then type KIROVEX <ENTER> to run programs";
const std::string kExitReturnLine = "To return to the Kiro*Vex Program Menu Type: KiroVex <ENTER>";
const std::string kPrinting = "Printing . . . ";
// The pager's prompts, from column 10 of row 24, and the line that ends a page.
const std::string kMorePrompt = " STRIKE ANY KEY FOR MORE . . . ";
const std::string kReturnPrompt = " STRIKE ANY KEY TO RETURN TO MENU . . . ";
const std::string kPageBreakMarker = "***NEXT SCREEN***";

// Lines of 70 letters after their number, with CR LF.
inline std::string ManyLines(int count) {
  std::string text;
  for (int line = 0; line < count; ++line)
    text += std::to_string(line) + std::string(70, static_cast<char>('A' + line % 26)) + "\r\n";
  return text;
}

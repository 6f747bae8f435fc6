/*
 * Decides whether a program may start, from the adapter code and, if that is unsuitable, from the
 * user's answer. The code is turned into a status, and the status either sets LaunchAnswer to Y
 * directly or leads to the warning and its question. The caller reads the outcome from
 * LaunchAnswer.
 */
#include "launcher/colour_check.h"

#include "platform/adapter_detection.h"
#include "platform/console.h"
#include "shell/frame.h"
#include "shell/menu_colours.h"
#include "shell/placed_text.h"

std::int16_t AdapterCode = 0;
std::string_view AdapterStatus;
char LaunchAnswer = 'N';

namespace {

constexpr std::string_view kOk = "OK";
constexpr std::string_view kNotOk = "NOT-OK";

constexpr PlacedText kWarning[] = {
    {14, 8, " The Kiro*Vex Auto Intstaller was unable to detect a "},
    {14, 9, " Color Graphics Card. Most likely you will be unable "},
    {14, 10, " run this software since color graphics is required! "},
};

}  // namespace

void ClassifyAdapter() {
  AdapterCode = DetectAdapter();
  // OK stands unless one of the tests below overrules it: 9 passes them all, while 7, -2, 0 and 11
  // do not.
  AdapterStatus = kOk;
  if (AdapterCode == 7) AdapterStatus = kNotOk;
  if (AdapterCode == -2) AdapterStatus = kNotOk;
  if (AdapterCode == 0) AdapterStatus = kNotOk;
  if (AdapterCode > 10) AdapterStatus = kNotOk;
}

void ReadContinueAnswer() {
  const std::uint8_t key = ReadKeyChar();
  // Anything but Y or y counts as a refusal, the 0 of a key without a character included.
  LaunchAnswer = key == 'Y' || key == 'y' ? 'Y' : 'N';
}

void CheckColourGraphics() {
  ClassifyAdapter();
  // Set afresh on each check, so that a refusal given before an earlier launch does not linger.
  if (AdapterStatus == kOk) LaunchAnswer = 'Y';
  if (AdapterStatus != kNotOk) return;
  PaintFrame();
  SelectMenuColours();
  for (const PlacedText& line : kWarning) WritePlaced(line);
  MoveCursor(32, 20);
  WriteText(" Continue y/n ?  ");
  WriteChar(8);
  ReadContinueAnswer();
}

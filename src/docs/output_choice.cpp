/*
 * Asks whether a document goes to the screen or the printer and acts on the reply. The questions
 * leave their answers in two shared variables, which ShowDocumentation reads once the asking is
 * over.
 */
#include "docs/output_choice.h"

#include "docs/document_pager.h"
#include "docs/printing.h"
#include "platform/console.h"
#include "shell/frame.h"
#include "shell/menu_colours.h"

char OutputChoice = 0;
char PrinterReady = 0;

namespace {

// Keys other than the two answers are dropped without a sound.
char ReadAnswer(char first, char second) {
  // Compared after capitalising, so both expected answers must be passed as capitals: 's' is taken
  // as 'S'.
  char answer;
  do answer = UpperCaseKey(ReadKeyChar());
  while (answer != first && answer != second);
  ClearWindow();
  return answer;
}

}  // namespace

void ReadScreenOrPrinter() { OutputChoice = ReadAnswer('S', 'P'); }

void ReadPrinterReady() { PrinterReady = ReadAnswer('Y', 'N'); }

void AskOutputChoice() {
  PaintFrame();
  SelectMenuColours();
  MoveCursor(18, 10);
  WriteText(" Print Documentation to S)creen or P)rinter?  ");
  // Code 8 moves the cursor back onto the last trailing blank without erasing it.
  WriteChar(8);
  ReadScreenOrPrinter();
  if (OutputChoice != 'P') return;
  PaintFrame();
  MoveCursor(21, 9);
  WriteText(" Output will go to your defualt printer ");
  MoveCursor(21, 10);
  WriteText("       Is your printer ready? (y/n)     \b\b\b\b");
  ReadPrinterReady();
}

void ShowDocumentation(const DocumentSpec& documentSpec) {
  AskOutputChoice();
  if (OutputChoice == 'S') PageDocument(documentSpec);
  // After S, PrinterReady may still hold an earlier visit's answer, so it counts only together
  // with P.
  if (OutputChoice == 'P' && PrinterReady == 'Y') PrintDocument(documentSpec);
}

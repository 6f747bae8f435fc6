#pragma once
// The O and D choices: the screen-or-printer question, then paging or, once
// the printer is said to be ready, printing.
#include "docs/documents.h"

extern char OutputChoice;  // S or P
extern char PrinterReady;  // Y or N; asked only after P

void ShowDocumentation(const DocumentSpec& documentSpec);
void AskOutputChoice();
void ReadScreenOrPrinter();
void ReadPrinterReady();

/*
 * Copies a document line by line to the printer, checking for a failure after each file or printer
 * step.
 */
#include "docs/printing.h"

#include "docs/document_line.h"
#include "platform/console.h"
#include "platform/printer_output.h"
#include "platform/program_stop.h"

namespace {

TextReader document;
PrinterOutput printer;

}  // namespace

void PrintDocument(const DocumentSpec& documentSpec) {
  ClearWindow();
  MoveCursor(32, 12);
  WriteText("Printing . . . ");
  // The loop writes nothing to the console, so the message has to reach the terminal here.
  FlushConsole();
  IoFailureStop();
  document.Open(documentSpec.FileName);
  IoFailureStop();
  // Opened after the document, so a document that cannot be opened stops the system first.
  printer.Open(documentSpec.FileName);
  IoFailureStop();
  for (;;) {
    const bool atEnd = document.AtEnd();
    IoFailureStop();
    if (atEnd) break;
    ReadDocumentLine(document);
    if (DocumentLine.View() == PageBreakMarker) ReadDocumentLine(document);
    printer.WriteLine(DocumentLine.View());
    IoFailureStop();
  }
  document.Close();
  IoFailureStop();
  printer.Close();
  IoFailureStop();
}

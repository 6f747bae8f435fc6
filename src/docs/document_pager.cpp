#include "docs/document_pager.h"

#include "docs/document_line.h"
#include "platform/console.h"
#include "platform/program_stop.h"

namespace {

constexpr int kPageFullRow = 23;

TextReader document;

void WaitAt(std::string_view prompt) {
  MoveCursor(10, 24);
  WriteText(prompt);
  ReadKeyChar();
  ClearWindow();
}

}  // namespace

void WaitForMore() { WaitAt(" STRIKE ANY KEY FOR MORE . . . "); }

void WaitForReturn() { WaitAt(" STRIKE ANY KEY TO RETURN TO MENU . . . "); }

void PageDocument(const DocumentSpec& documentSpec) {
  document.Open(documentSpec.FileName);
  IoFailureStop();
  for (;;) {
    const bool atEnd = document.AtEnd();
    IoFailureStop();
    if (atEnd) break;
    // At or below the page-full row: an 80-character line from row 22 must not
    // let the rest of the document scroll by unseen.
    if (CursorRow() >= kPageFullRow) WaitForMore();
    ReadDocumentLine(document);
    if (documentSpec.SkipFormFeedLines && DocumentLine.View() == FormFeedLine) ReadDocumentLine(document);
    if (DocumentLine.View() == PageBreakMarker) {
      WaitForMore();
      ReadDocumentLine(document);
    }
    WriteText(DocumentLine.View());
    EndLine();
  }
  document.Close();
  IoFailureStop();
  WaitForReturn();
}

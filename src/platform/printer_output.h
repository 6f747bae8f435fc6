#pragma once
// The printer device: the system's print spooler. On Unix a printing run
// hands its lines to the spooler in their printable form, when the system's
// buffer is full, when the document ends and at every stop; on Windows the
// lines are drawn on the default printer's pages (printed_pages.h). One run
// prints at a time: the spooler's state is the system's own.
#include <string_view>

class PrinterOutput {
 public:
  // The spooler refuses an empty job, so it is started with the first line:
  // a run that writes nothing sends nothing. The job is titled with the
  // document's name.
  void Open(std::string_view documentName);
  // The text and its line end. A spooler that cannot be started or has gone
  // sets PendingIoError to 160, a write fault, found when the buffer is handed
  // over.
  void WriteLine(std::string_view text);
  // Hands over the rest and waits for the spooler; a refused or failed job is
  // a write fault too.
  void Close();
};

// For every stop path: async-signal-safe. A spooler of lines gets the lines
// held back, so that a stop halfway loses no line given; a job of pages that
// can no longer be finished is aborted.
void HandOverPrinterOutput();

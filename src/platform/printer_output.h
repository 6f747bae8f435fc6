#pragma once
// The printer device: the system's print spooler. A printing run hands its
// lines to lp (the default destination, so PRINTER and LPDEST choose it) in
// their printable form, 64 KiB at a time: when the buffer is full, when the
// document ends and at every stop.
#include <string_view>

#include <sys/types.h>

class PrinterOutput {
 public:
  // lp refuses an empty job, so it is started with the first line: a run that
  // writes nothing sends nothing.
  void Open();
  // The text, 13 and 10. A spooler that cannot be started or has gone sets
  // PendingIoError to 160, a write fault, found when the buffer is handed over.
  void WriteLine(std::string_view text);
  // Hands over the rest and waits for lp; a refused or failed job is a write
  // fault too.
  void Close();

 private:
  void StartSpooler();

  int pipe_ = -1;
  pid_t spooler_ = -1;
};

// Hands lp the lines held back, so that a stop halfway loses no line given.
// For every stop path: async-signal-safe.
void HandOverPrinterOutput();

#pragma once
// The printer device: the system's print spooler. A printing run hands its
// lines to lp (the default destination, so PRINTER and LPDEST choose it), each
// at once, in its printable form.
#include <string_view>

#include <sys/types.h>

class PrinterOutput {
 public:
  // lp refuses an empty job, so it is started with the first line: a run that
  // writes nothing sends nothing.
  void Open();
  // The text, 13 and 10. A spooler that cannot be started or has gone sets
  // PendingIoError to 160, a write fault.
  void WriteLine(std::string_view text);
  // Waits for lp; a refused or failed job is a write fault too.
  void Close();

 private:
  void StartSpooler();

  int pipe_ = -1;
  pid_t spooler_ = -1;
};

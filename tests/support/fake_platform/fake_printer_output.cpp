// A printer that keeps the lines it gets and fails where the script says.
#include "fake_platform/fake_platform.h"
#include "platform/dos_codes.h"
#include "platform/printer_output.h"
#include "platform/program_stop.h"

void PrinterOutput::Open(std::string_view) { ++Fake.printerOpens; }

void PrinterOutput::WriteLine(std::string_view text) {
  if (static_cast<int>(Fake.printedLines.size()) + 1 == Fake.printerFailingLine) {
    PendingIoError = kWriteFault;
    return;
  }
  Fake.printedLines.emplace_back(text);
}

void PrinterOutput::Close() {
  ++Fake.printerCloses;
  if (Fake.printerRefusesJob) PendingIoError = kWriteFault;
}

#include "platform/printer_output.h"

#include "platform/dos_codes.h"
#include "platform/printable_form.h"
#include "platform/program_stop.h"
#include "platform/windows/windows_api.h"

#include <winspool.h>

namespace {

// The spooler's job of the printing run; one run prints at a time.
HANDLE printer = nullptr;

bool StartJob() {
  static wchar_t name[256];
  DWORD length = sizeof name / sizeof name[0];
  if (!GetDefaultPrinterW(name, &length) || !OpenPrinterW(name, &printer, nullptr)) {
    printer = nullptr;
    return false;
  }
  // Raw bytes: the text goes to the printer as it is, not through a driver.
  DOC_INFO_1W job{const_cast<wchar_t*>(L"Kiro*Vex"), nullptr, const_cast<wchar_t*>(L"RAW")};
  if (StartDocPrinterW(printer, 1, reinterpret_cast<BYTE*>(&job)) == 0) {
    ClosePrinter(printer);
    printer = nullptr;
    return false;
  }
  return true;
}

}  // namespace

void PrinterOutput::Open() { printer = nullptr; }

// The spooler gets each line before WriteLine returns: should the system be
// stopped halfway, the job still holds every line it was given.
void PrinterOutput::WriteLine(std::string_view text) {
  if (printer == nullptr && !StartJob()) {
    PendingIoError = kWriteFault;
    return;
  }
  char converted[PrintableFormCapacity(255) + 2];
  char* out = converted + PrintableForm(text, converted);
  *out++ = '\r';
  *out++ = '\n';
  const auto size = static_cast<DWORD>(out - converted);
  DWORD written = 0;
  if (!WritePrinter(printer, converted, size, &written) || written != size) PendingIoError = kWriteFault;
}

void PrinterOutput::Close() {
  if (printer == nullptr) return;
  const bool ended = EndDocPrinter(printer) != 0;
  const bool closed = ClosePrinter(printer) != 0;
  printer = nullptr;
  if (!ended || !closed) PendingIoError = kWriteFault;
}

// Every line is the spooler's before WriteLine returns: nothing is held back.
void HandOverPrinterOutput() {}

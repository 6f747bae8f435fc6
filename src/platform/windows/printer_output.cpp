#include "platform/printer_output.h"

#include "platform/dos/printed_pages.h"
#include "platform/dos_codes.h"
#include "platform/program_stop.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_api.h"

#include <winspool.h>

// The default printer through GDI, as a Windows editor prints: every
// installed printer takes pages drawn with a font, whatever language it
// speaks, PDF printers included.

namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

// A name the registry holds: far longer than any printer's.
constexpr DWORD kLongestPrinterName = 32767;
constexpr int kPointSize = 10;

wchar_t documentName[256];

// The job of the printing run; one run prints at a time.
HDC printer = nullptr;
HFONT font = nullptr;
HGDIOBJ fontBefore = nullptr;
bool documentStarted = false;
int left = 0;
int top = 0;
int rowHeight = 1;

class PrinterPages final : public PrintedPages {
 protected:
  // Some drivers reset the device context at every page.
  bool StartPage() override { return ::StartPage(printer) > 0 && SelectObject(printer, font) != nullptr; }
  bool EndPage() override { return ::EndPage(printer) > 0; }
  bool DrawRow(int row, std::u16string_view glyphs) override {
    return TextOutW(printer, left, top + row * rowHeight, reinterpret_cast<const wchar_t*>(glyphs.data()),
                    static_cast<int>(glyphs.size())) != 0;
  }
};
PrinterPages pages;

HFONT MonospacedFont(int height, const wchar_t* face) {
  return CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, face);
}

bool Select(HFONT chosen) {
  if (chosen == nullptr) return false;
  const HGDIOBJ before = SelectObject(printer, chosen);
  if (before == nullptr) {
    DeleteObject(chosen);
    return false;
  }
  if (font == nullptr) {
    fontBefore = before;
  } else {
    DeleteObject(font);
  }
  font = chosen;
  return true;
}

// Consolas where it is installed, else Courier New; either at 10 points, or
// smaller where 80 of its columns are wider than the text's width.
bool ChooseFont(int width) {
  const int height = MulDiv(kPointSize, GetDeviceCaps(printer, LOGPIXELSY), 72);
  wchar_t face[LF_FACESIZE];
  if (!Select(MonospacedFont(height, L"Consolas")) || GetTextFaceW(printer, LF_FACESIZE, face) == 0)
    return false;
  if (lstrcmpiW(face, L"Consolas") != 0 && !Select(MonospacedFont(height, L"Courier New"))) return false;
  SIZE column{};
  if (!GetTextExtentPoint32W(printer, L"M", 1, &column)) return false;
  const int columns = column.cx * static_cast<int>(kPrintedColumns);
  if (columns > width) {
    GetTextFaceW(printer, LF_FACESIZE, face);
    if (!Select(MonospacedFont(MulDiv(height, width, columns), face))) return false;
  }
  TEXTMETRICW metrics{};
  if (!GetTextMetricsW(printer, &metrics)) return false;
  rowHeight = metrics.tmHeight + metrics.tmExternalLeading;
  return rowHeight > 0;
}

// Half an inch of paper around the text, where the printable area leaves it.
int Margin(int dotsPerInch, int offset) { return offset < dotsPerInch / 2 ? dotsPerInch / 2 - offset : 0; }

bool StartJob() {
  static wchar_t name[kLongestPrinterName];
  DWORD length = kLongestPrinterName;
  if (!GetDefaultPrinterW(name, &length)) return false;
  printer = CreateDCW(L"WINSPOOL", name, nullptr, nullptr);
  if (printer == nullptr) return false;
  const int across = GetDeviceCaps(printer, LOGPIXELSX);
  const int down = GetDeviceCaps(printer, LOGPIXELSY);
  const int printableWidth = GetDeviceCaps(printer, HORZRES);
  const int printableHeight = GetDeviceCaps(printer, VERTRES);
  const int offsetX = GetDeviceCaps(printer, PHYSICALOFFSETX);
  const int offsetY = GetDeviceCaps(printer, PHYSICALOFFSETY);
  left = Margin(across, offsetX);
  top = Margin(down, offsetY);
  const int width = printableWidth - left -
                    Margin(across, GetDeviceCaps(printer, PHYSICALWIDTH) - offsetX - printableWidth);
  const int height = printableHeight - top -
                     Margin(down, GetDeviceCaps(printer, PHYSICALHEIGHT) - offsetY - printableHeight);
  if (width <= 0 || height <= 0 || !ChooseFont(width)) return false;
  DOCINFOW document{};
  document.cbSize = sizeof document;
  document.lpszDocName = documentName;
  if (StartDocW(printer, &document) <= 0) return false;
  documentStarted = true;
  pages.Begin(height / rowHeight);
  return true;
}

// A document that was not ended goes, unprinted.
void ReleaseJob() {
  if (printer == nullptr) return;
  if (documentStarted) AbortDoc(printer);
  documentStarted = false;
  if (font != nullptr) {
    SelectObject(printer, fontBefore);
    DeleteObject(font);
    font = nullptr;
  }
  DeleteDC(printer);
  printer = nullptr;
}

}  // namespace

void PrinterOutput::Open(std::string_view name) {
  WidenCp437(name, documentName, sizeof documentName / sizeof documentName[0]);
}

void PrinterOutput::WriteLine(std::string_view text) {
  if ((printer == nullptr && !StartJob()) || !pages.PrintLine(text)) {
    ReleaseJob();
    PendingIoError = kWriteFault;
  }
}

void PrinterOutput::Close() {
  if (printer == nullptr) return;
  if (pages.End() && EndDoc(printer) > 0)
    documentStarted = false;
  else
    PendingIoError = kWriteFault;
  ReleaseJob();
}

// A job stopped halfway is no document: it goes.
void HandOverPrinterOutput() { ReleaseJob(); }

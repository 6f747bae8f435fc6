/*
 * Keeps the latest document line in one shared buffer, which each call overwrites.
 */
#include "docs/document_line.h"

#include "platform/program_stop.h"

ShortString DocumentLine;

void ReadDocumentLine(TextReader& document) {
  constexpr std::size_t kDocumentLineLimit = 80;
  document.ReadLine(kDocumentLineLimit, DocumentLine);
  IoFailureStop();
}

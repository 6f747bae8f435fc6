#pragma once
// The line last read from a document: at most 80 characters, the rest of a
// longer line skipped unseen.
#include "platform/short_string.h"
#include "platform/text_reader.h"

extern ShortString DocumentLine;

// Reads the next line into DocumentLine; a read failure stops the system.
void ReadDocumentLine(TextReader& document);

#pragma once
// Copies a document to the printer, page-break markers dropped.
#include "docs/documents.h"

void PrintDocument(const DocumentSpec& documentSpec);

#pragma once
// Copies a document to the printer, page-break markers dropped.
#include "docs/document_spec.h"

void PrintDocument(const DocumentSpec& spec);

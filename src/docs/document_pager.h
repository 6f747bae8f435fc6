#pragma once
// Shows a document on the full screen a page at a time.
#include "docs/documents.h"

void PageDocument(const DocumentSpec& documentSpec);
void WaitForMore();
void WaitForReturn();

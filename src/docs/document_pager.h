#pragma once
// Shows a document on the full screen a page at a time.
#include "docs/document_spec.h"

void PageDocument(const DocumentSpec& spec);
void WaitForMore();
void WaitForReturn();

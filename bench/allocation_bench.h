#pragma once
// Heap allocations after the start-up while the program goes through menu
// passes that show the notices, page the documents and print them.
#include <string>

struct AllocationFigures {
  int menuPasses = 0;
  int noticeScreens = 0;
  int documentPages = 0;
  int printingRuns = 0;
  long allocations = 0;
  long allocatedBytes = 0;
};

AllocationFigures CountAllocations(int menuPasses);

// The pages that the pager shows of a document (O or D), counted on the real
// program: a key for each page.
int PagesOf(char documentKey);

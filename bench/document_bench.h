#pragma once
// Documents of 1 GiB: printing one through the private spooler against lp
// printing the same file, and paging through one of many lines and one of a
// single line: resident memory, and the time to the first page against a
// small document's.
struct PrintingFigures {
  long bytes = 0;                    // the printed document's
  double programSeconds = 0;         // from Y to the menu back (medians)
  double programPrintedSeconds = 0;  // from Y to the last byte on the printer
  double lpSeconds = 0;              // lp's run
  double lpPrintedSeconds = 0;       // from lp's start to the last byte on the printer
};

struct FirstPageFigures {
  double smallMs = 0;  // medians, a 1 MiB document
  double largeMs = 0;  // the same kind of document of 1 GiB
};

// The whole document paged with keys typed ahead, its screen thrown away.
// Memory is judged by PSS, what the process costs the machine; the kernel
// keeps no peak of it, so it is sampled while the document is paged. Peak
// resident memory counts the shared C library whole and is shown beside it.
struct PagingFigures {
  long pages = 0;
  double seconds = 0;
  long peakPssKb = 0;  // the most PSS sampled during the run
  long peakRssKb = 0;  // the most resident memory of the run
};

struct DocumentFigures {
  long bytes = 0;
  PrintingFigures printing;
  FirstPageFigures linesFirstPage;
  FirstPageFigures oneLineFirstPage;
  PagingFigures smallLines, largeLines;  // 1 MiB and the large size
  PagingFigures smallLine, largeLine;
};

DocumentFigures MeasureDocuments(long bytes, int runs);

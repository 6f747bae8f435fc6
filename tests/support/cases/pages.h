#pragma once
// The pager's pages, as every tier that pages a document checks them: a
// document's bytes and the screen at each prompt.
#include <string>
#include <vector>

// One screenful of a document: its rows from row 1 as code page 437 bytes,
// and whether the prompt under them on row 24 is the return prompt (else the
// prompt for more).
struct Page {
  std::vector<std::string> rows;
  bool last = false;
};

// cat.doc is shown with key O, DISK.DOC with key D; only DISK.DOC skips a
// form-feed line.
inline const char* const kCatalogFile = "cat.doc";
inline const char* const kDiskFile = "DISK.DOC";

struct PagingCase {
  const char* name;
  const char* file;
  std::string bytes;
  std::vector<Page> pages;  // one key is struck at each
};

const std::vector<PagingCase>& PagingCases();

// "Line N of the document", and lines first..last of such a document: with
// their CR LF as bytes, or as the rows that show them.
std::string NumberedLine(int number);
std::string NumberedLines(int first, int last);
std::vector<std::string> NumberedRows(int first, int last);

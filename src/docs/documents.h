#pragma once
// The two documentation files of the disk and the format rules they share.
#include <string_view>

struct DocumentSpec {
  const char* FileName;    // found without regard to case
  bool SkipFormFeedLines;  // on the screen only; the printer gets every line
};

constexpr DocumentSpec kCatalogDocument{"cat.doc", false};
constexpr DocumentSpec kDiskDocument{"DISK.DOC", true};

// Ends a page on the screen; never shown, never printed.
constexpr std::string_view PageBreakMarker = "***NEXT SCREEN***";
constexpr std::string_view FormFeedLine = "\f";

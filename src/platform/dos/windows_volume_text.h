#pragma once
// The DOS text of a directory of a system of drives and network shares, and
// where its root ends: on a drive letter the drive's root ("C:\"), from which
// "CD \..." leads back, a folder that another volume is mounted on included;
// elsewhere the volume that the system names for the directory, such as the
// share "\\server\share\".
#include <cstddef>
#include <string_view>

#include "platform/dos_directory.h"

struct DosDirectory {
  DirectoryText text;      // without a trailing "\", but at the root
  std::size_t rootLength;  // the root's characters at the start of text, its "\" included
};

// Both texts in code page 437; the volume path as the system gives it, with
// or without its trailing "\", or empty when it could not be told: then a
// network path's root is its share, and any other directory is its own root.
DosDirectory DosDirectoryOnVolume(std::string_view directory, std::string_view volume);

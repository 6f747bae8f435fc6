#pragma once
// A private folder of the system's own under the temporary folder, for the
// files of one run of a child: only this user may enter it.
#include <cstddef>

constexpr std::size_t kScratchPathCapacity = 256;

// Makes the folder (mode 0700) under TMPDIR when that is an absolute path of
// plain characters that fits, otherwise under /tmp; its path into folder.
// False with errno set when it cannot be made.
bool MakeScratchFolder(char (&folder)[kScratchPathCapacity]);

// The path of a file in the folder; false when it does not fit.
bool ScratchFile(const char* folder, const char* name, char (&path)[kScratchPathCapacity]);

// Removes the folder with everything in it, whatever the child left there;
// symbolic links are removed, never followed. Async-signal-safe.
void RemoveScratchFolder(const char* folder);

// For a stop while the child runs, once it has ended: removes the folder
// made and not yet removed, if any. Async-signal-safe.
void RemoveScratchFolderLeft();

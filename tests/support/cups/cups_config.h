#pragma once

// Where a private spooler keeps everything, inside one directory, and the files that set it up.

#include <string>

struct CupsLayout {
  explicit CupsLayout(const std::string& root);

  std::string root;
  std::string socket;  // the only place it listens
  std::string cupsdConf, cupsFilesConf, ppd;
  std::string deviceFile;  // what the queue prints into
  std::string errorLog, pageLog;
  std::string daemonOutput;  // cupsd's own stdout and stderr
};

// The queue every private spooler has.
inline constexpr char kQueueName[] = "kvtest";

// Writes cupsd.conf, cups-files.conf and the pass-through PPD, and makes the directories that
// cupsd expects to find.
void WriteCupsConfiguration(const CupsLayout& layout);

#pragma once
// The two FIFOs through which an emulator's own extension (rxvt-unicode's
// Perl, the VTE host's Python) takes commands ("type HEX", "show") and gives
// its screen as a cell dump (see ReadCellDump), ended by a line "end".
#include <sys/types.h>

#include <string>
#include <string_view>

#include "shown_screen.h"
#include "terminal/unique_fd.h"

class CellDumpChannel {
 public:
  // Makes the FIFOs <prefix>-commands and <prefix>-screens; each is held open
  // both ways, so that opening waits for no one and no read sees an end.
  explicit CellDumpChannel(const std::string& prefix);
  const std::string& CommandsPath() const { return commandsPath_; }
  const std::string& ScreensPath() const { return screensPath_; }

  void Send(std::string_view command);
  // The dump that answers "show"; throws once the emulator has ended or after a minute.
  ShownScreen Show(pid_t& emulator, const std::string& log);

 private:
  std::string commandsPath_, screensPath_;
  UniqueFd commands_, screens_;
  std::string pending_;
};

#include "platform/posix/dos_terminal_bridge.h"

#include "platform/posix/child_process.h"

bool OpenTerminalBridge(const char*, TerminalBridge& bridge) {
  bridge = {};
  return true;
}

bool RelayUntilEmulatorEnds(pid_t emulator, int& status) { return WaitForChild(emulator, true, status); }

void CloseTerminalBridge() {}

#pragma once
// The system's own DOS programs that run inside the emulator, assembled from
// this folder at build time and embedded in the program.
#include <cstddef>

// EXEC.COM: starts the named program and leaves DOS's answer in D:\RESULT.
extern const unsigned char kExecHelper[];
extern const std::size_t kExecHelperSize;

// SCRBRDG.COM: the terminal bridge's resident helper, which sends the text
// screen over COM1 and types the keys that come back; Unix only.
extern const unsigned char kScreenBridgeHelper[];
extern const std::size_t kScreenBridgeHelperSize;

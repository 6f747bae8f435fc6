#pragma once
// The DOS numbers the system reports failures and stops with, named once.

// Refused file, directory and program operations, as LastDosError and
// PendingIoError carry them.
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kNotEnoughMemory = 8;
constexpr int kBadFormat = 11;
constexpr int kInvalidDrive = 15;

// Device failures: 150 plus the device's own code.
constexpr int kWriteFault = 160;
constexpr int kReadFault = 161;

// The exit code of a stop by Ctrl-Break.
constexpr int kBreakExitCode = 255;

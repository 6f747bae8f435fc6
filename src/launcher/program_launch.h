#pragma once
// Runs one of the disk's programs and reports a start that was refused.
#include <string_view>

// Returns to the menu loop unless a refused start ends the system.
void LaunchProgram(std::string_view programPath);

// A missing program is passed over; any other refusal is shown and ends the
// system with the DOS code.
void ReportDosError();

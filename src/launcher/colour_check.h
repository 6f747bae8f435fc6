#pragma once
// Before a program runs: is there a colour graphics adapter, and if not, does
// the user want to go on?
#include <cstdint>
#include <string_view>

extern std::int16_t AdapterCode;
extern std::string_view AdapterStatus;  // "OK" or "NOT-OK"
extern char LaunchAnswer;               // Y: run the program; N: do not

void CheckColourGraphics();
void ClassifyAdapter();
void ReadContinueAnswer();

#pragma once
// Which graphics adapter the screen stands for, in the PC's numbering:
// -2 none (no usable terminal description), 7 monochrome (fewer than eight
// colours), 9 VGA (a colour terminal).
#include <cstdint>

std::int16_t DetectAdapter();

#pragma once
// The menu's colours: every text in white on blue, the frame's shading in red
// on black.
#include "platform/console.h"
#include "platform/engine/pc_colours.h"

inline void SelectMenuColours() {
  SetTextColour(kWhite);
  SetBackColour(kBlue);
}

inline void SelectShadingColours() {
  SetTextColour(kRed);
  SetBackColour(kBlack);
}

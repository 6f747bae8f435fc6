#pragma once
// xterm's screen dump as XHTML (CSI 10 i): every cell of every row with the
// colours it shows, as RGB. Its print (MC) leaves out the cells after a row's
// last drawn character, which an erase in the colours in force has coloured.
#include <string>
#include <string_view>
#include <vector>

#include "shown_screen.h"

// What the matrix's xterm is given, so that the dump's RGB tells the colours
// apart: the 16 colours as xterm has them by default, and default colours
// that are none of the 16 nor of the CGA palette.
std::vector<std::string> XtermColourResources();

// Fills the cells still holding kUndrawn from the dump: blanks in the colours
// that the dump gives them.
inline constexpr char32_t kUndrawn = U'\uFFFF';
void FillUndrawnCells(std::string_view xhtml, ShownScreen& screen);

#pragma once
// What the terminal's terminfo description says, as read at the start.

// The colours of the terminal: -1 without a usable description.
int TerminfoColours();

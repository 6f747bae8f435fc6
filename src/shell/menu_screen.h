#pragma once
// The main menu: painted over the frame, it waits for one of the eleven menu
// keys and clears the screen.

// The key of the current pass, upper-cased: one of 1 to 6, O, D, R, T and E
// when ShowMenu returns.
extern char SelectionKey;

// Paints the menu, reads a valid choice and clears the screen: the full window
// blank in white on blue, the cursor at column 1, row 1.
void ShowMenu();
void PaintMenuScreen();
void ReadMenuChoice();

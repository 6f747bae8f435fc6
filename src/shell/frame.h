#pragma once
// The full-screen frame that most screens are drawn on: a double line along
// the top and bottom rows, single side edges, and a red-on-black shaded
// interior. Leaves white on blue selected and the cursor at column 80, row 25.
void PaintFrame();

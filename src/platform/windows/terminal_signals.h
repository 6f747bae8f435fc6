#pragma once
// What the console control handler tells the terminal layer, from its own
// thread.

void NoteBreakSignal();

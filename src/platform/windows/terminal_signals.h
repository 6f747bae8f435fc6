#pragma once
// What the console control handler tells the terminal layer, from its own
// thread.

void NoteBreakSignal();

// The console goes with its window: no stop waits for a key then.
void NoteConsoleClosing();

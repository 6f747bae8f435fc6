#pragma once
// What an emulator of the matrix needs, checked before it is started: a
// missing one fails the case at once with the command that installs it,
// instead of a wait for a screen that never comes.
#include <initializer_list>
#include <string_view>

// Every program is on PATH.
void RequirePrograms(std::initializer_list<std::string_view> programs);
// node and the pinned xterm.js in tests/matrix/node_modules.
void RequireXtermJs();

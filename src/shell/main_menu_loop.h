#pragma once
// The menu loop: each pass shows the menu and carries out the one choice.
#include <string_view>

struct ProgramEntry {
  char key;
  std::string_view label;       // as the menu shows it
  std::string_view executable;  // run from the current directory
};

extern const ProgramEntry kProgramTable[6];

[[noreturn]] void MainMenuLoop();

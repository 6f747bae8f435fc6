#pragma once
// The menu loop: each pass shows the menu and carries out the one choice.
#include <string_view>

struct ProgramEntry {
  char key;
  std::string_view label;       // as the menu shows it
  std::string_view executable;  // run from the current directory
};

// In key order; the menu shows the labels and takes the keys.
inline constexpr ProgramEntry kProgramTable[6] = {
    {'1', "ZOB-RIN", "ZOB-RIN.EXE"}, {'2', "Tumex", "TUMEX.EXE"},       {'3', "Halbrok", "HALBROK.EXE"},
    {'4', "Ferrix", "FERRIX.EXE"},   {'5', "Dravenox", "DRAVENOX.EXE"}, {'6', "QX-Lob", "QXLOB.EXE"},
};

[[noreturn]] void MainMenuLoop();

#pragma once
// A DOS program of the disk in dosbox, without a display: from key 1 to the
// program's first screen and back to the menu, against dosbox's own start
// to its end with the same settings and nothing to run; and the conventional
// memory that the program gets with the system's helpers resident.
struct DosProgramFigures {
  double firstScreenMs;  // key 1 to the program's screen in the terminal, through the bridge
  double roundTripMs;    // that, and the program's last key to the last byte of the menu painted again
  double dosboxAloneMs;  // dosbox alone, started to ended
  int freeKb;            // the program's memory block, as DOS gave it
};

DosProgramFigures MeasureDosProgram(int runs);

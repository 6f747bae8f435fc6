#pragma once
// Start-up time (exec to the last byte of the first complete menu paint) and
// peak resident memory while the menu waits for a key, of the program and its
// peers, in alternating runs.
#include <string>
#include <vector>

struct StartupFigures {
  std::string name;
  double startupMs;  // medians
  double peakKb;
};

std::vector<StartupFigures> MeasureStartup(int runs);

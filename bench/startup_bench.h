#pragma once
// Start-up time (exec to the last byte of the first complete menu paint), and
// peak resident memory and proportional set size (PSS: shared pages divided
// among the processes that share them, what the process costs the machine)
// while the menu waits for a key, of the program and its peers, in
// alternating runs.
#include <string>
#include <vector>

struct StartupFigures {
  std::string name;
  double startupMs;  // medians
  double peakKb;
  double pssKb;
};

std::vector<StartupFigures> MeasureStartup(int runs);

#pragma once
// The goals that the benchmarks measured, summed up at the end of a run.
#include <ostream>
#include <string>
#include <vector>

struct Goal {
  std::string what;
  std::string figure;
  std::string target;  // "reported": a figure without a goal
  bool met;
};

// Where a goal stands: "met" or "NOT met".
std::string Verdict(bool met);

// Writes the summary table and then either "Every goal is met." or a line
// for each goal not met, naming it; returns the exit status, 0 or 1.
int SumUpGoals(const std::vector<Goal>& goals, std::ostream& out);

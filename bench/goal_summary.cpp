/*
 * Turns the measured goals into a Markdown table, a closing verdict and an exit status.
 */
#include "goal_summary.h"

std::string Verdict(bool met) { return met ? "met" : "NOT met"; }

int SumUpGoals(const std::vector<Goal>& goals, std::ostream& out) {
  out << "\nSummary\n\n| goal | figure | target | |\n|---|---|---|---|\n";
  bool allMet = true;
  for (const Goal& goal : goals) {
    out << "| " << goal.what << " | " << goal.figure << " | " << goal.target << " | "
        << (goal.target == "reported" ? "" : Verdict(goal.met)) << " |\n";
    // A goal that is only reported has no verdict in its row, but its met still counts here.
    allMet = allMet && goal.met;
  }
  if (allMet) {
    out << "\nEvery goal is met.\n";
    return 0;
  }
  out << "\n";
  for (const Goal& goal : goals)
    if (!goal.met) out << "NOT met: " << goal.what << ": " << goal.figure << " (" << goal.target << ")\n";
  return 1;
}

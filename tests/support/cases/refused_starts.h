#pragma once
// The report of a program start that DOS refuses, at the cursor, and the exit
// status, which is the DOS code itself: 0 would report the failure as success.
// A program that is not there is passed over without a report.
#include <string>
#include <vector>

struct RefusedStartCase {
  const char* name;
  int dosError;
  std::string report;
};
const std::vector<RefusedStartCase>& RefusedStartReports();

// The report of the code's refusal.
const std::string& RefusedStartReport(int dosError);

/*
 * Keeps the expected reports of refused program starts in one table and finds a report by its DOS
 * error.
 */
#include "cases/refused_starts.h"

#include <stdexcept>

const std::vector<RefusedStartCase>& RefusedStartReports() {
  static const std::vector<RefusedStartCase> cases{
      {"OutOfMemory", 8, " Out Of Memory "},
      {"AccessDenied", 5, " Dos Error # 5"},
      {"BadFormat", 11, " Dos Error # 11"},
      {"PathNotFound", 3, " Dos Error # 3"},
  };
  return cases;
}

const std::string& RefusedStartReport(int dosError) {
  for (const RefusedStartCase& refusal : RefusedStartReports())
    if (refusal.dosError == dosError) return refusal.report;
  // A code outside the table, 0 included, throws instead of giving an empty report.
  throw std::invalid_argument("no refused start reports DOS error " + std::to_string(dosError));
}

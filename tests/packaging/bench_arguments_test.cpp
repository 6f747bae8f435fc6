// ./benchmark's command line and its exit status, without running a
// benchmark: the sections named, --quick and --help, a usage error for
// anything else, and 1 with the goal named when one is not met.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench_arguments.h"
#include "case_name.h"
#include "goal_summary.h"

namespace {

using ::PrintTo;

// The defaults let a case leave out what it does not expect. The sections are a set, so their
// order on the command line does not matter: "wire" before "startup" equals the set written the
// other way round.
struct ArgumentsCase {
  const char* name;
  std::vector<std::string> arguments;
  BenchAction action;
  bool quick = false;
  std::set<std::string> sections{};
  std::string refused{};
};

class BenchCommandLine : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(BenchCommandLine, Parsed) {
  const ArgumentsCase& c = GetParam();
  const BenchArguments parsed = ParseBenchArguments(c.arguments);
  EXPECT_EQ(parsed.action, c.action);
  // Compared for every action, so the Run and Help cases also prove that no argument was refused.
  EXPECT_EQ(parsed.refused, c.refused);
  // For Help and UsageError the test leaves open what the parser puts into quick and sections.
  if (c.action != BenchAction::Run) return;
  EXPECT_EQ(parsed.quick, c.quick);
  EXPECT_EQ(parsed.sections, c.sections);
}

// No section named is expected as an empty set, not as a list of all. UnknownBeatsHelp needs a
// parser that reads on after --help, and MisspeltSection one that refuses the whole line though
// "startup" before it is valid.
INSTANTIATE_TEST_SUITE_P(
    Bench, BenchCommandLine,
    ::testing::Values(
        ArgumentsCase{"Everything", {}, BenchAction::Run},
        ArgumentsCase{"Quick", {"--quick"}, BenchAction::Run, true},
        ArgumentsCase{
            "Sections", {"wire", "--quick", "startup"}, BenchAction::Run, true, {"startup", "wire"}},
        ArgumentsCase{"Help", {"--help"}, BenchAction::Help},
        ArgumentsCase{"ShortHelp", {"startup", "-h"}, BenchAction::Help},
        ArgumentsCase{"Unknown", {"bogus"}, BenchAction::UsageError, false, {}, "bogus"},
        ArgumentsCase{"MisspeltSection", {"startup", "paitn"}, BenchAction::UsageError, false, {}, "paitn"},
        ArgumentsCase{"UnknownOption", {"--quik"}, BenchAction::UsageError, false, {}, "--quik"},
        ArgumentsCase{"UnknownBeatsHelp", {"--help", "bogus"}, BenchAction::UsageError, false, {}, "bogus"}),
    CaseName());

// The help lists every section that the command line takes.
TEST(BenchHelp, NamesEverySection) {
  for (const std::string_view section : kBenchSections) {
    // The newline and two blanks tie the name to the start of its help line, and the blank after
    // it keeps a name from matching as the beginning of a longer one.
    EXPECT_NE(kBenchHelp.find("\n  " + std::string(section) + " "), std::string::npos) << section;
    EXPECT_EQ(ParseBenchArguments({std::string(section)}).action, BenchAction::Run) << section;
  }
}

TEST(BenchSummary, EveryGoalMetIsStatusZero) {
  std::ostringstream out;
  // The second row is only "reported" and has no bound; it is passed as met and so must not change
  // the status.
  EXPECT_EQ(SumUpGoals({{"start-up", "0.4", "at most 0.5", true}, {"instructions", "9", "reported", true}},
                       out),
            0);
  EXPECT_NE(out.str().find("\nEvery goal is met.\n"), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find("NOT met"), std::string::npos) << out.str();
}

TEST(BenchSummary, AGoalNotMetIsStatusOneAndNamed) {
  std::ostringstream out;
  // One goal met and one not: a single miss is enough for status 1, and the line must give the
  // name, the value and the bound of the one that failed.
  EXPECT_EQ(SumUpGoals({{"start-up", "0.4", "at most 0.5", true}, {"PSS", "0.9", "at most 0.35", false}},
                       out),
            1);
  EXPECT_NE(out.str().find("\nNOT met: PSS: 0.9 (at most 0.35)\n"), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find("Every goal is met"), std::string::npos) << out.str();
}

}  // namespace

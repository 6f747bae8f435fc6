#pragma once
// The benchmarks' command line: --quick, --help and the names of the sections
// to run; anything else is a usage error.
#include <set>
#include <string>
#include <string_view>
#include <vector>

enum class BenchAction { Run, Help, UsageError };

struct BenchArguments {
  BenchAction action = BenchAction::Run;
  bool quick = false;
  std::set<std::string> sections{};  // empty: every section
  std::string refused{};             // the argument of a usage error
};

extern const std::vector<std::string_view> kBenchSections;
extern const std::string_view kBenchHelp;

// Every argument is judged before any is answered, as the menu's own command
// line does: one unknown argument makes it a usage error, whatever else.
BenchArguments ParseBenchArguments(const std::vector<std::string>& arguments);

/*
 * Turns the command line into a BenchArguments and holds the accepted section names and the help
 * text.
 */
#include "bench_arguments.h"

#include <algorithm>

// A name listed here is accepted on the command line, but it runs something only if main asks for
// the same name.
const std::vector<std::string_view> kBenchSections = {"startup",      "paint",     "allocations",
                                                      "instructions", "documents", "wire"};

const std::string_view kBenchHelp =
    "Usage: ./benchmark [--quick] [SECTION]...\n"
    "Benchmarks the Kiro*Vex menu against dialog and whiptail, each on an 80 x 25\n"
    "pseudo-terminal, and prints every figure with its goal and verdict.\n"
    "\n"
    "  --quick       fewer runs, and documents of 64 MiB instead of 1 GiB\n"
    "  -h, --help    display this help and exit\n"
    "\n"
    "Sections (every one when none is named):\n"
    "  startup       start-up, and memory while the menu waits for a key\n"
    "  paint         bytes and writes of a flush against the plain minimum\n"
    "  allocations   heap allocations after the start-up\n"
    "  instructions  instructions for a menu pass and a document page\n"
    "  documents     printing, and paging documents of 1 GiB\n"
    "  wire          bytes on the wire per screen against the fewest\n"
    "\n"
    "Exit status: 0 when every goal is met, 1 when a goal is not met (the last\n"
    "lines name it) or a benchmark failed, 2 for a wrong argument.\n";

BenchArguments ParseBenchArguments(const std::vector<std::string>& arguments) {
  BenchArguments parsed;
  bool help = false;
  for (const std::string& argument : arguments) {
    if (argument == "--quick") {
      parsed.quick = true;
    } else if (argument == "-h" || argument == "--help") {
      // Help is only noted here, so that a wrong argument after it still counts: "--help foo" is a
      // usage error that names foo.
      help = true;
    } else if (std::find(kBenchSections.begin(), kBenchSections.end(), argument) != kBenchSections.end()) {
      // The set drops duplicates, and the order of the names on the command line is lost.
      parsed.sections.insert(argument);
    } else {
      parsed.action = BenchAction::UsageError;
      // The first unknown argument is the one reported; those after it are not looked at.
      parsed.refused = argument;
      return parsed;
    }
  }
  if (help) parsed.action = BenchAction::Help;
  return parsed;
}

#include "shell/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view kHelp =
    "Usage: kirovex [OPTION]...\n"
    "Show the Kiro*Vex program menu of the disk in the current directory on an\n"
    "80 x 25 colour terminal: run the disk's six programs, show its two documents\n"
    "on the screen or print them, and show its registration and support notices.\n"
    "\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "\n"
    "Any other argument is ignored.\n"
    "\n"
    "Keys: 1 to 6 run a program; O shows or prints the catalog (cat.doc), D the\n"
    "disk document (DISK.DOC); R and T show the registration and support notices;\n"
    "E leaves the menu. Ctrl-C ends it at once.\n"
    "\n"
    "A demo disk is installed in /usr/lib/kirovex/disk (/usr/local/lib/kirovex/disk\n"
    "when built from the sources): copy it and start kirovex in the copy.\n"
    "\n"
    "Exit status: 0 after E, 255 after Ctrl-C, otherwise the DOS error code of a\n"
    "refused program start or of a failed operation (for example 5 access denied,\n"
    "160 printer failure, 161 keyboard gone).\n"
    "\n"
    "Report bugs to: kirovex@example.invalid\n"
    "Full documentation: man kirovex\n";

constexpr std::string_view kVersion =
    "kirovex " KIROVEX_VERSION "\n"
    "Copyright (C) 2026 the Kiro*Vex developers.\n";

[[noreturn]] void Answer(std::string_view text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  // A full disk or a closed pipe often shows only when the buffer is flushed.
  if (std::fflush(stdout) == 0 && written && !std::ferror(stdout)) std::exit(EXIT_SUCCESS);
  std::fprintf(stderr, "kirovex: write error: %s\n", std::strerror(errno));
  std::exit(EXIT_FAILURE);
}

}  // namespace

void AnswerHelpOrVersion(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--") return;
    if (argument == "--help") Answer(kHelp);
    if (argument == "--version") Answer(kVersion);
  }
}

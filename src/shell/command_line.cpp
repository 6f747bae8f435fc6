/*
 * Settles the command line before the menu starts, in two passes over the arguments. The first
 * pass refuses the first word it does not accept, so a wrong argument wins even over a help option
 * that stands before it. The second pass answers the first help or version option it meets.
 * Refusing and answering both end the process, so control returns to main only when there was
 * nothing to answer.
 */
#include "shell/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/system_help.h"

namespace {

// Differs from the EXIT_FAILURE of a failed write; kHelp states this 2 in words, so the two change
// together.
constexpr int kUsageError = 2;

constexpr std::string_view kHelp =
    "Usage: kirovex [OPTION]\n"
    "Show the Kiro*Vex program menu of the disk in the current directory on an\n"
    "80 x 25 colour terminal: run the disk's six programs, show its two documents\n"
    "on the screen or print them, and show its registration and support notices.\n"
    "\n"
    "  -h, --help     display this help and exit\n"
    "  -V, --version  output version information and exit\n"
    "\n"
    "Keys: 1 to 6 run a program; O shows or prints the catalog (cat.doc), D the\n"
    "disk document (DISK.DOC); R and T show the registration and support notices;\n"
    "E leaves the menu. Ctrl-C ends it at once.\n"
    "\n"
    "Exit status: 0 after E, 255 after Ctrl-C, 2 for a wrong argument, otherwise\n"
    "the DOS error code of a refused program start or of a failed operation (for\n"
    "example 5 access denied, 160 printer failure, 161 keyboard gone).\n"
    "\n";

constexpr std::string_view kVersion =
    "kirovex " KIROVEX_VERSION
    "\n"
    "Copyright (C) 2026 the Kiro*Vex developers.\n"
    "License MIT: this is free software; you are free to change and redistribute it.\n";

// An empty text has no data pointer to give fwrite.
bool Write(std::string_view text) {
  return text.empty() || std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
}

[[noreturn]] void Answer(std::string_view text, std::string_view more = {}) {
  // The second text is not tried once the first has failed.
  const bool written = Write(text) && Write(more);
  // A full disk or a closed pipe often shows only when the buffer is flushed.
  if (std::fflush(stdout) == 0 && written && !std::ferror(stdout)) std::exit(EXIT_SUCCESS);
  std::fprintf(stderr, "kirovex: write error: %s\n", std::strerror(errno));
  std::exit(EXIT_FAILURE);
}

// Control codes, C1 ones in UTF-8 included, are shown as '?': an argument
// must not act on the terminal that the error is read on.
[[noreturn]] void Refuse(std::string_view argument) {
  std::fputs("kirovex: unrecognised argument '", stderr);
  for (std::size_t i = 0; i < argument.size(); ++i) {
    const auto byte = static_cast<unsigned char>(argument[i]);
    // UTF-8 encodes U+0080 to U+009F as C2 80 to C2 9F. The length test comes first, so a C2 at
    // the very end reads nothing beyond the argument.
    const bool utf8C1 = byte == 0xc2 && i + 1 < argument.size() &&
                        static_cast<unsigned char>(argument[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(argument[i + 1]) <= 0x9f;
    // Skips the second byte, so that C2 9B gives one '?' and not two.
    if (utf8C1) ++i;
    std::fputc(byte < 0x20 || byte == 0x7f || utf8C1 ? '?' : byte, stderr);
  }
  std::fputs("'\nTry 'kirovex --help'\n", stderr);
  std::exit(kUsageError);
}

bool IsHelp(std::string_view argument) {
  return argument == "-h" || argument == "--help" || IsSystemHelpOption(argument);
}
bool IsVersion(std::string_view argument) { return argument == "-V" || argument == "--version"; }

}  // namespace

void AnswerCommandLine(int argc, char* argv[]) {
  bool optionsEnd = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // Only the first "--" is the marker: in "-- --" the second is refused.
    if (!optionsEnd && argument == "--") {
      optionsEnd = true;
    } else if (optionsEnd || !(IsHelp(argument) || IsVersion(argument))) {
      Refuse(argument);
    }
  }
  // The first pass has left only help and version options before a "--", so "-V -h" prints the
  // version alone.
  for (int i = 1; i < argc && std::string_view(argv[i]) != "--"; ++i) {
    if (IsHelp(argv[i])) Answer(kHelp, SystemHelpText());
    if (IsVersion(argv[i])) Answer(kVersion);
  }
}

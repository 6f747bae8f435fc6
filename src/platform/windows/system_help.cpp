/*
 * Holds the Windows help text and the test for the switch, which only the exact argument /?
 * passes.
 */
#include "platform/system_help.h"

// The view is of a literal, so it stays valid.
std::string_view SystemHelpText() {
  return "The zip holds one folder: kirovex.exe beside its demo disk (cat.doc, DISK.DOC\n"
         "and six small programs). Start kirovex.exe in that folder, from a console or\n"
         "from Explorer.\n"
         "\n"
         "Report problems on the project's issue tracker.\n"
         "Full documentation: README.txt, beside kirovex.exe\n";
}

// The help switch of Windows' own commands.
bool IsSystemHelpOption(std::string_view argument) { return argument == "/?"; }

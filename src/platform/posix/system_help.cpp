#include "platform/system_help.h"

// KIROVEX_INSTALLED_DISK: the demo disk's folder under the prefix that the
// build was configured with, where `cmake --install` and the package put it.
std::string_view SystemHelpText() {
  return "A demo disk is installed in " KIROVEX_INSTALLED_DISK
         ": copy it to a folder\n"
         "of your own and start kirovex there, for example:\n"
         "  cp -r " KIROVEX_INSTALLED_DISK
         " ~/kirovex-disk && cd ~/kirovex-disk && kirovex\n"
         "After E the shell is still in the disk's folder: kirovex starts the menu again.\n"
         "\n"
         "Report problems on the project's issue tracker.\n"
         "Full documentation: man kirovex\n";
}

bool IsSystemHelpOption(std::string_view) { return false; }

#pragma once
// What the help of the command line says and takes on this system.

#include <string_view>

// The help text's last paragraph: where the demo disk is, how to start the
// menu on it, and where the full documentation is.
std::string_view SystemHelpText();

// Whether the argument is this system's own way of asking for help, as well
// as -h and --help.
bool IsSystemHelpOption(std::string_view argument);

#pragma once
// The user's shell running the menu's wrapper on a pty of the test's, for the
// emulators that are the terminal of a pty the test holds: as those
// terminals announce themselves, TERM=xterm-256color.
#include <string>
#include <utility>
#include <vector>

#include "terminal/pty_child.h"

// environment: what the terminal adds to the user's environment.
PtyChild StartUserShell(const std::string& script,
                        const std::vector<std::pair<std::string, std::string>>& environment = {});

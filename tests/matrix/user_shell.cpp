/*
 * Runs /bin/sh on the script on a pty, its environment built in order: the user's settings, then
 * TERM, then what the caller adds.
 */
#include "user_shell.h"

#include "emulator.h"

PtyChild StartUserShell(const std::string& script,
                        const std::vector<std::pair<std::string, std::string>>& environment) {
  SessionOptions options;
  options.program = "/bin/sh";
  options.arguments = {script};
  options.setEnvironment = kUserEnvironment;
  options.setEnvironment.emplace_back("TERM", "xterm-256color");
  options.setEnvironment.insert(options.setEnvironment.end(), environment.begin(), environment.end());
  return StartOnPty(options);
}

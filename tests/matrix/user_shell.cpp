#include "user_shell.h"

#include "emulator.h"

PtyChild StartUserShell(const std::string& script) {
  SessionOptions options;
  options.program = "/bin/sh";
  options.arguments = {script};
  options.setEnvironment = kUserEnvironment;
  options.setEnvironment.emplace_back("TERM", "xterm-256color");
  return StartOnPty(options);
}

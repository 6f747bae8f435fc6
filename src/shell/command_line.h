#pragma once
// The menu takes no arguments, but answers --help and --version as GNU
// programs do, before anything of the terminal is touched.

// At the first --help or --version (up to a "--"), writes the answer to the
// standard output and ends the process with 0, or with 1 and a message on
// the standard error when the answer could not be written. Returns when
// neither is given: every other argument is ignored.
void AnswerHelpOrVersion(int argc, char* argv[]);

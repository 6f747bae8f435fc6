#pragma once
// The menu takes no arguments; it answers -h/--help (and the system's own help
// switch) and -V/--version as the programs of a Unix system do, and refuses
// anything else, before anything of the terminal is touched.

// Without arguments (or only "--"), returns: the menu runs. Otherwise ends the
// process: any argument but the four options, or any after "--", is a usage
// error on the standard error with status 2, judged before anything is
// answered; else the first of help and version is written to the standard
// output with 0 (1 and a message on the standard error when it could not be
// written).
void AnswerCommandLine(int argc, char* argv[]);

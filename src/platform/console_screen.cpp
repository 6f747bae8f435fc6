/*
 * Holds the shared screen model and shows it on the terminal on request.
 */
#include "platform/console_screen.h"

#include "platform/terminal.h"

ConsoleModel ConsoleScreen;

void FlushConsole() { ShowOnTerminal(ConsoleScreen); }

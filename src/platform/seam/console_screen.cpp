/*
 * FlushConsole shows the same model that the stops show directly.
 */
#include "platform/seam/console_screen.h"

#include "platform/seam/terminal.h"

ConsoleModel ConsoleScreen;

void FlushConsole() { ShowOnTerminal(ConsoleScreen); }

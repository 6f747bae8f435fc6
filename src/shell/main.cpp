// The Kiro*Vex program menu: the front end of a software distribution disk.
#include "platform/console.h"
#include "platform/interrupt_vectors.h"
#include "shell/command_line.h"
#include "shell/main_menu_loop.h"

int main(int argc, char* argv[]) {
  AnswerCommandLine(argc, argv);
  SaveInterruptVectors();
  HookInterrupts();
  StartConsole();
  MainMenuLoop();
}

// The Kiro*Vex program menu: the front end of a software distribution disk.
#include "platform/console.h"
#include "platform/interrupt_vectors.h"
#include "shell/main_menu_loop.h"

int main() {
  SaveInterruptVectors();
  HookInterrupts();
  StartConsole();
  MainMenuLoop();
}

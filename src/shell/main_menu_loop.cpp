/*
 * The key left in SelectionKey by ShowMenu is looked up first in the program table and then in a
 * switch; when the action returns, the loop shows the menu again.
 */
#include "shell/main_menu_loop.h"

#include "docs/output_choice.h"
#include "launcher/program_launch.h"
#include "screens/notices.h"
#include "shell/exit_to_dos.h"
#include "shell/menu_screen.h"

namespace {

const ProgramEntry* ProgramOfKey(char key) {
  for (const ProgramEntry& program : kProgramTable)
    if (program.key == key) return &program;
  return nullptr;
}

}  // namespace

void MainMenuLoop() {
  for (;;) {
    ShowMenu();
    if (const ProgramEntry* program = ProgramOfKey(SelectionKey)) {
      LaunchProgram(program->executable);
      continue;
    }
    switch (SelectionKey) {
      case 'O': ShowDocumentation(kCatalogDocument); break;
      case 'D': ShowDocumentation(kDiskDocument); break;
      case 'R': ShowRegistrationNotice(); break;
      case 'T': ShowSupportNotice(); break;
      // No break is needed, as ExitToDos does not return.
      case 'E': ExitToDos();
    }
  }
}

#include "shell/main_menu_loop.h"

#include "screens/notices.h"
#include "shell/exit_to_dos.h"
#include "shell/menu_screen.h"

const ProgramEntry kProgramTable[6] = {
    {'1', "ZOB-RIN", "ZOB-RIN.EXE"},   {'2', "Tumex", "TUMEX.EXE"},
    {'3', "Halbrok", "HALBROK.EXE"},   {'4', "Ferrix", "FERRIX.EXE"},
    {'5', "Dravenox", "DRAVENOX.EXE"}, {'6', "QX-Lob", "QXLOB.EXE"},
};

void MainMenuLoop() {
  for (;;) {
    ShowMenu();
    switch (SelectionKey) {
      case 'R':
        ShowRegistrationNotice();
        break;
      case 'T':
        ShowSupportNotice();
        break;
      case 'E':
        ExitToDos();
      default:
        break;  // programs and documents come back to the menu for now
    }
  }
}

#include "shell/main_menu_loop.h"

#include "docs/output_choice.h"
#include "launcher/program_launch.h"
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
      case '1':
      case '2':
      case '3':
      case '4':
      case '5':
      case '6':
        LaunchProgram(kProgramTable[SelectionKey - '1'].executable);
        break;
      case 'O':
        ShowDocumentation(kCatalogDocument);
        break;
      case 'D':
        ShowDocumentation(kDiskDocument);
        break;
      case 'R':
        ShowRegistrationNotice();
        break;
      case 'T':
        ShowSupportNotice();
        break;
      case 'E':
        ExitToDos();
    }
  }
}

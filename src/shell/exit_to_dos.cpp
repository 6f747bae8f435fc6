#include "shell/exit_to_dos.h"

#include "platform/console.h"
#include "platform/dos_directory.h"
#include "platform/program_stop.h"

DirectoryText CurrentDir;
ShortString RootDir;
DirectoryText ProgramDir;

void ExitToDos() {
  CurrentDir = GetCurrentDirectory(0);
  // A drive's root is three characters; a network share's more.
  const std::size_t rootLength = CurrentRootLength();
  if (CurrentDir.Length() > rootLength) {
    RootDir.Assign(std::string_view(CurrentDir.View().data(), rootLength));
    ChangeDirectory(RootDir.View());
    IoFailureStop();
    // The whole path below the root: a shortened one would name another
    // directory.
    std::string_view belowRoot = CurrentDir.View();
    belowRoot.remove_prefix(rootLength - 1);
    ProgramDir.Assign(belowRoot);
    EndLine();
    EndLine();
    EndLine();
    WriteText("New users: you may want to write this down!");
    EndLine();
    EndLine();
    WriteText("To get to the program directory, type: CD ");
    WriteName(ProgramDir.View());
    WriteText(" <ENTER>");
    EndLine();
    WriteText("Then type KIROVEX <ENTER> to run programs");
    EndLine();
    StopProgram(0);
  }
  ClearWindow();
  WriteText("To return to the Kiro*Vex Program Menu Type: KiroVex <ENTER>");
  EndLine();
  StopProgram(0);
}

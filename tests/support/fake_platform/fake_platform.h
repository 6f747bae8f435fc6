#pragma once
// A platform in memory for running the menu in-process: the real console over
// a terminal that records what it shows and takes keys from a script;
// documents and programs are names in a map, the printer records what it gets,
// and the current directory is a text. Linked in place of the real platform;
// every test starts from ResetFakePlatform(). The console's model is the real
// one's, ConsoleScreen.
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/console_model.h"
#include "platform/seam/console_screen.h"

class TextReader;

// The key script is used up: the scenario is over.
struct KeysRanOut {};

// StopProgram or IoFailureStop ended the system.
struct ProgramStopped {
  int exitCode;
  bool ioFailure;  // by IoFailureStop, with its runtime error report
};

struct ProgramRun {
  std::string path;
  std::string commandTail;
  bool vectorsSwapped;  // the child got the vectors of before the start
};

struct OpenDocument {
  std::string_view bytes;
  std::size_t next = 0;
};

struct FakePlatform {
  // Scripted.
  std::deque<std::uint8_t> keys;
  std::map<std::string, std::string, std::less<>> documents;  // name -> bytes
  // Name -> LastDosError of its start: 0 it ran, otherwise DOS refused it.
  // A name not here is not found (2).
  std::map<std::string, int, std::less<>> programs;
  int printerFailingLine = 0;  // 1-based; that WriteLine is a write fault
  bool printerRefusesJob = false;
  std::string currentDirectory = "C:\\";
  std::string currentRoot = "C:\\";  // the root at the start of currentDirectory
  int changeDirectoryError = 0;
  std::int16_t adapterCode = 9;
  bool breakRequested = false;    // Ctrl-C came as a signal
  bool keyboardGoesAway = false;  // after the last key: a read fault, not the end
  bool screenWriteFails = false;

  // Recorded.
  ConsoleModel shownScreen;  // as the terminal last showed it
  std::vector<ConsoleModel> screensAtKeyReads;
  std::vector<ProgramRun> programRuns;
  bool vectorsSwapped = false;
  std::vector<std::string> documentsOpened;
  std::map<const TextReader*, OpenDocument> openDocuments;  // not yet closed
  int printerOpens = 0;
  int printerCloses = 0;
  std::vector<std::string> printedLines;  // without their line ends
  std::vector<std::string> directoryChanges;
};

extern FakePlatform Fake;

// A fresh fake and console, and the platform's error state cleared.
void ResetFakePlatform();

// A Windows program for the wine tests, on the menu's console.
//
//   console_witness
//     as the menu's child: appends the console modes, size and colours it
//     started with to
//     WITNESS.TXT in the current directory, and ends; with
//     WITNESS_ENDS_WITH_CTRL_C set, it sends Ctrl-C to its console as it
//     ends: the console's other processes see it only after the end; with
//     WITNESS_LEAVES_COLOURS set to a hex attribute, it leaves the console's
//     text in those colours.
//   console_witness share [OPTION...] PROGRAM [ARGUMENT...]
//     starts PROGRAM on the console it is on, as a shell does, and ends with its
//     exit code. Ctrl-C and Ctrl-Break are for the program.
//       --modes FILE    the console found before and after PROGRAM, to FILE
//       --type CHAR N   CHAR typed as one key event repeated N times, first
//       --alt-keypad N  the character of code N typed with Alt on the keypad, first
//       --earlier       the whole window written full of text, first
//       --colours HEX   the console's text attribute set to HEX, first, as
//                       `color 1F` does
//       --output FILE   PROGRAM's standard output to FILE
//       --no-console    PROGRAM without a console
//       --closed-input  PROGRAM's standard input a handle already closed
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <string>

namespace {

// The console's modes, its buffer's size and its window.
std::string Modes() {
  DWORD in = 0, out = 0;
  GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &in);
  GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &out);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info);
  const SMALL_RECT& window = info.srWindow;
  char text[128];
  std::snprintf(text, sizeof text, "input %lx output %lx buffer %dx%d window %d,%d-%d,%d colours %x", in, out,
                info.dwSize.X, info.dwSize.Y, window.Left, window.Top, window.Right, window.Bottom,
                info.wAttributes);
  return text;
}

void Append(const wchar_t* file, const std::string& line) {
  FILE* report = _wfopen(file, L"ab");
  if (report == nullptr) std::exit(90);
  std::fprintf(report, "%s\r\n", line.c_str());
  std::fclose(report);
}

BOOL WINAPI LeaveItToTheProgram(DWORD event) { return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT; }

INPUT_RECORD KeyRecord(bool down, WORD virtualKey, wchar_t character, DWORD state, WORD repeats = 1) {
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  KEY_EVENT_RECORD& key = record.Event.KeyEvent;
  key.bKeyDown = down;
  key.wRepeatCount = repeats;
  key.wVirtualKeyCode = virtualKey;
  key.wVirtualScanCode = static_cast<WORD>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
  key.uChar.UnicodeChar = character;
  key.dwControlKeyState = state;
  return record;
}

void Type(const INPUT_RECORD* records, DWORD count) {
  const HANDLE keyboard = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  DWORD written = 0;
  if (keyboard == INVALID_HANDLE_VALUE || !WriteConsoleInputW(keyboard, records, count, &written))
    std::exit(91);
  CloseHandle(keyboard);
}

void TypeRepeated(wchar_t character, WORD count) {
  const auto key = static_cast<WORD>(std::towupper(character));
  const INPUT_RECORD records[] = {KeyRecord(true, key, character, 0, count),
                                  KeyRecord(false, key, character, 0)};
  Type(records, 2);
}

// As Windows reports Alt held, the code's digits on the keypad, and Alt let
// go with the character entered.
void TypeOnTheKeypadWithAlt(const wchar_t* code) {
  INPUT_RECORD records[16];
  DWORD count = 0;
  records[count++] = KeyRecord(true, VK_MENU, 0, LEFT_ALT_PRESSED | NUMLOCK_ON);
  for (const wchar_t* digit = code; *digit != L'\0' && count < 14; ++digit) {
    const auto key = static_cast<WORD>(VK_NUMPAD0 + (*digit - L'0'));
    records[count++] = KeyRecord(true, key, 0, LEFT_ALT_PRESSED | NUMLOCK_ON);
    records[count++] = KeyRecord(false, key, 0, LEFT_ALT_PRESSED | NUMLOCK_ON);
  }
  records[count++] =
      KeyRecord(false, VK_MENU, static_cast<wchar_t>(std::wcstoul(code, nullptr, 10)), NUMLOCK_ON);
  Type(records, count);
}

void WriteEarlierText() {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(output, &info)) std::exit(92);
  const SMALL_RECT& window = info.srWindow;
  DWORD done = 0;
  for (SHORT row = window.Top; row <= window.Bottom; ++row) {
    const COORD start{window.Left, row};
    const auto width = static_cast<DWORD>(window.Right - window.Left + 1);
    FillConsoleOutputCharacterW(output, L'#', width, start, &done);
    FillConsoleOutputAttribute(output, FOREGROUND_GREEN | BACKGROUND_RED, width, start, &done);
  }
}

void SetColours(const wchar_t* hex) {
  if (!SetConsoleTextAttribute(GetStdHandle(STD_OUTPUT_HANDLE),
                               static_cast<WORD>(std::wcstoul(hex, nullptr, 16))))
    std::exit(96);
}

int Share(int argc, wchar_t** argv) {
  const wchar_t* modesFile = nullptr;
  const wchar_t* outputFile = nullptr;
  bool console = true, closedInput = false;
  int at = 2;
  for (; at < argc; ++at) {
    const std::wstring option = argv[at];
    if (option == L"--modes") {
      modesFile = argv[++at];
    } else if (option == L"--type") {
      TypeRepeated(argv[at + 1][0], static_cast<WORD>(std::wcstoul(argv[at + 2], nullptr, 10)));
      at += 2;
    } else if (option == L"--alt-keypad") {
      TypeOnTheKeypadWithAlt(argv[++at]);
    } else if (option == L"--earlier") {
      WriteEarlierText();
    } else if (option == L"--colours") {
      SetColours(argv[++at]);
    } else if (option == L"--output") {
      outputFile = argv[++at];
    } else if (option == L"--no-console") {
      console = false;
    } else if (option == L"--closed-input") {
      closedInput = true;
    } else {
      break;
    }
  }
  if (at == argc) return 93;
  SetConsoleCtrlHandler(LeaveItToTheProgram, TRUE);
  const std::string found = Modes();

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  if (outputFile != nullptr || closedInput) {
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    if (outputFile != nullptr)
      startup.hStdOutput =
          CreateFileW(outputFile, GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS, 0, nullptr);
    if (closedInput) {
      // A value that named a handle once and names none now.
      startup.hStdInput = CreateEventW(&inherited, TRUE, FALSE, nullptr);
      CloseHandle(startup.hStdInput);
    }
  }
  // The program's name quoted, each argument as one; a name without
  // a folder is searched for, as a shell does.
  std::wstring commandLine = L"\"" + std::wstring(argv[at]) + L"\"";
  for (int argument = at + 1; argument < argc; ++argument) {
    const std::wstring text = argv[argument];
    commandLine += text.find(L' ') == std::wstring::npos ? L" " + text : L" \"" + text + L"\"";
  }
  PROCESS_INFORMATION child{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, console ? 0 : DETACHED_PROCESS,
                      nullptr, nullptr, &startup, &child))
    return 94;
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(child.hProcess, &status);
  if (modesFile != nullptr) {
    Append(modesFile, "found " + found);
    Append(modesFile, "after " + Modes());
  }
  return static_cast<int>(status);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc > 2 && std::wstring(argv[1]) == L"share") return Share(argc, argv);
  Append(L"WITNESS.TXT", "child " + Modes());
  wchar_t colours[8];
  if (GetEnvironmentVariableW(L"WITNESS_LEAVES_COLOURS", colours, 8) != 0) SetColours(colours);
  if (GetEnvironmentVariableW(L"WITNESS_ENDS_WITH_CTRL_C", nullptr, 0) != 0) {
    SetConsoleCtrlHandler(LeaveItToTheProgram, TRUE);
    if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) return 95;
  }
  return 0;
}

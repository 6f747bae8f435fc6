// A stand-in for DOSBox's dosbox.exe, for the wine tests: what it was started
// with goes to the file that DOSBOX_STAND_IN_LOG names (its command line, its
// current folder, whether EXEC.COM is there, then its configuration), and it
// leaves the exec helper's RESULT in its current folder as DOS would: the
// program ran, or with DOSBOX_STAND_IN_REFUSES set, DOS refused it with that
// code.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string Narrow(const wchar_t* text) {
  std::string out;
  for (; *text != L'\0'; ++text) out += *text < 0x80 ? static_cast<char>(*text) : '?';
  return out;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const char* log = std::getenv("DOSBOX_STAND_IN_LOG");
  if (log == nullptr) return 1;
  wchar_t folder[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, folder);
  std::ofstream out(log, std::ios::binary);
  out << Narrow(GetCommandLineW()) << "\n" << Narrow(folder) << "\n";
  out << (GetFileAttributesW(L"EXEC.COM") != INVALID_FILE_ATTRIBUTES ? "EXEC.COM there" : "no EXEC.COM")
      << "\n";
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::wstring(argv[i]) != L"-conf") continue;
    std::ifstream configuration(argv[i + 1], std::ios::binary);
    std::ostringstream text;
    text << configuration.rdbuf();
    out << text.str();
  }
  const char* refuses = std::getenv("DOSBOX_STAND_IN_REFUSES");
  const char result[2] = {refuses != nullptr ? 'E' : 'R',
                          static_cast<char>(refuses != nullptr ? std::atoi(refuses) : 0)};
  std::ofstream("RESULT", std::ios::binary).write(result, 2);
  return 0;
}

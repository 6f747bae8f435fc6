#include "process/process_facts.h"

#include <filesystem>
#include <fstream>

namespace {

std::string ProcPath(pid_t pid, const char* what) { return "/proc/" + std::to_string(pid) + "/" + what; }

}  // namespace

char ProcessState(pid_t pid) {
  std::ifstream stat(ProcPath(pid, "stat"));
  std::string line;
  // The state follows the name, which may hold blanks and parentheses.
  if (!std::getline(stat, line)) return '?';
  const std::size_t nameEnd = line.rfind(')');
  return nameEnd != std::string::npos && nameEnd + 2 < line.size() ? line[nameEnd + 2] : '?';
}

std::string WaitChannel(pid_t pid) {
  std::ifstream file(ProcPath(pid, "wchan"));
  std::string channel;
  std::getline(file, channel);
  return channel;
}

int OpenFiles(pid_t pid) {
  int count = 0;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(ProcPath(pid, "fd"), error), end; !error && entry != end;
       entry.increment(error))
    ++count;
  return count;
}

std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::vector<pid_t> children;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(ProcPath(pid, "task"), error)) {
    std::ifstream list(task.path() / "children");
    for (pid_t child; list >> child;) children.push_back(child);
  }
  return children;
}

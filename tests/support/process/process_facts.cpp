/*
 * Answers questions about processes from /proc, read anew at each call with nothing cached. A
 * process may vanish at any moment, so a /proc entry that cannot be opened gives '?', an empty
 * string, a count of 0 or an empty list.
 */
#include "process/process_facts.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string ProcPath(pid_t pid, const char* what) { return "/proc/" + std::to_string(pid) + "/" + what; }

// The fields of /proc/PID/stat after the name, which may hold blanks and
// parentheses: the state first, then the parent; "" when it is gone.
std::string StatAfterName(const std::filesystem::path& stat) {
  std::ifstream file(stat);
  std::string line;
  if (!std::getline(file, line)) return {};
  // The last parenthesis ends the name, even one that holds its own: "7 (a) b) S 1" gives "S 1".
  const std::size_t nameEnd = line.rfind(')');
  return nameEnd != std::string::npos && nameEnd + 2 < line.size() ? line.substr(nameEnd + 2) : std::string();
}

}  // namespace

char ProcessState(pid_t pid) {
  const std::string fields = StatAfterName(ProcPath(pid, "stat"));
  return fields.empty() ? '?' : fields[0];
}

std::string WaitChannel(pid_t pid) {
  std::ifstream file(ProcPath(pid, "wchan"));
  std::string channel;
  std::getline(file, channel);
  return channel;
}

// For the calling process itself, the count includes the descriptor that this iteration holds
// open.
int OpenFiles(pid_t pid) {
  int count = 0;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(ProcPath(pid, "fd"), error), end; !error && entry != end;
       entry.increment(error))
    ++count;
  return count;
}

// Compares the parent field of each stat under /proc; a zombie keeps its stat until it is reaped,
// so it is found too.
std::vector<pid_t> ProcessesWithParent(pid_t parent) {
  std::vector<pid_t> processes;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    std::istringstream fields(StatAfterName(entry.path() / "stat"));
    char state;
    pid_t ppid;
    if (fields >> state >> ppid && ppid == parent) processes.push_back(std::stoi(entry.path().filename()));
  }
  return processes;
}

// The kernel lists children under the thread that forked them, hence the walk over every task.
std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::vector<pid_t> children;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(ProcPath(pid, "task"), error)) {
    std::ifstream list(task.path() / "children");
    for (pid_t child; list >> child;) children.push_back(child);
  }
  return children;
}

#include "process_watch.h"

#include <unistd.h>

#include <fstream>

// A field of /proc/PID/stat after the name: the state is the first.
char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) return '?';
  return line[line.rfind(')') + 2];
}

std::string WaitChannel(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/wchan");
  std::string channel;
  std::getline(file, channel);
  return channel;
}

bool WaitUnread(const std::function<bool()>& condition, double seconds) {
  for (int tries = 0; tries < seconds * 100; ++tries) {
    if (condition()) return true;
    usleep(10'000);
  }
  return condition();
}

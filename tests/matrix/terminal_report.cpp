// Asks the terminal on its standard input and output, and writes its answers
// to the file named first. The terminal's own modes are put back as they were.
//   terminal_report FILE MODE...   DEC modes (DECRQM): one "mode state" a line
//                                  in the order asked (1 set, 2 reset, 0 not
//                                  known; "-" without an answer)
//   terminal_report FILE window    the window title (CSI 21 t), the cursor's
//                                  shape (DECRQSS for DECSCUSR) and colour 1
//                                  of the palette (OSC 4), as they came,
//                                  control characters as ^ and a letter
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <string>

namespace {

// Sends the queries and a status report, whose answer comes last, and reads
// until it has come.
std::string Answers(const std::string& queries) {
  const std::string asked = queries + "\x1b[5n";
  if (write(1, asked.data(), asked.size()) != static_cast<ssize_t>(asked.size())) return "";
  std::string answers;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (answers.find("\x1b[0n") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd in{0, POLLIN, 0};
    if (poll(&in, 1, 100) <= 0) continue;
    char buffer[256];
    const ssize_t got = read(0, buffer, sizeof buffer);
    if (got <= 0) break;
    answers.append(buffer, static_cast<std::size_t>(got));
  }
  return answers;
}

std::string ModeStates(int count, char** modes) {
  std::string queries;
  for (int i = 0; i < count; ++i) queries += std::string("\x1b[?") + modes[i] + "$p";
  const std::string answers = Answers(queries);
  std::map<std::string, std::string> states;
  static const std::regex kAnswer("\x1b\\[\\?([0-9]+);([0-9]+)\\$y");
  for (auto match = std::sregex_iterator(answers.begin(), answers.end(), kAnswer);
       match != std::sregex_iterator(); ++match)
    states[(*match)[1].str()] = (*match)[2].str();
  std::string lines;
  for (int i = 0; i < count; ++i)
    lines += std::string(modes[i]) + ' ' + (states.contains(modes[i]) ? states[modes[i]] : "-") + '\n';
  return lines;
}

std::string WindowState() {
  std::string shown;
  for (const char c : Answers("\x1b[21t\x1bP$q q\x1b\\\x1b]4;1;?\x1b\\")) {
    if (static_cast<unsigned char>(c) < 0x20) {
      shown += '^';
      shown += static_cast<char>(c + '@');
    } else {
      shown += c;
    }
  }
  return shown + '\n';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  termios found;
  if (tcgetattr(0, &found) != 0) return 1;
  termios raw = found;
  cfmakeraw(&raw);
  tcsetattr(0, TCSANOW, &raw);
  const std::string report =
      std::string(argv[2]) == "window" ? WindowState() : ModeStates(argc - 2, argv + 2);
  tcsetattr(0, TCSANOW, &found);
  const std::string part = std::string(argv[1]) + ".part";
  std::ofstream(part) << report;
  return std::rename(part.c_str(), argv[1]) == 0 ? 0 : 1;
}

// Asks the terminal on its standard input and output for DEC modes (DECRQM)
// and writes the answers to the file named first, one "mode state" a line in
// the order asked (state as the terminal reports it: 1 set, 2 reset, 0 not
// known; "-" without an answer). The modes follow the file's name. The
// terminal's own modes are put back as they were.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  termios found;
  if (tcgetattr(0, &found) != 0) return 1;
  termios raw = found;
  cfmakeraw(&raw);
  tcsetattr(0, TCSANOW, &raw);
  std::string queries;
  for (int i = 2; i < argc; ++i) queries += std::string("\x1b[?") + argv[i] + "$p";
  queries += "\x1b[5n";  // its answer comes last
  if (write(1, queries.data(), queries.size()) != static_cast<ssize_t>(queries.size())) return 1;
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
  tcsetattr(0, TCSANOW, &found);
  std::map<std::string, std::string> states;
  static const std::regex kAnswer("\x1b\\[\\?([0-9]+);([0-9]+)\\$y");
  for (auto match = std::sregex_iterator(answers.begin(), answers.end(), kAnswer);
       match != std::sregex_iterator(); ++match)
    states[(*match)[1].str()] = (*match)[2].str();
  const std::string part = std::string(argv[1]) + ".part";
  {
    std::ofstream out(part);
    for (int i = 2; i < argc; ++i)
      out << argv[i] << ' ' << (states.contains(argv[i]) ? states[argv[i]] : "-") << '\n';
  }
  return std::rename(part.c_str(), argv[1]) == 0 ? 0 : 1;
}

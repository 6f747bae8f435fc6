// Asks the terminal on its standard input and output for its window title
// (CSI 21 t), its cursor's shape (DECRQSS for DECSCUSR) and colour 1 of its
// palette (OSC 4), and writes the answers to the file named, as they came,
// control characters as ^ and a letter. The terminal's own modes are put
// back as they were.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  termios found;
  if (tcgetattr(0, &found) != 0) return 1;
  termios raw = found;
  cfmakeraw(&raw);
  tcsetattr(0, TCSANOW, &raw);
  const std::string queries = "\x1b[21t\x1bP$q q\x1b\\\x1b]4;1;?\x1b\\\x1b[5n";  // the status report last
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
  std::string shown;
  for (const char c : answers) {
    if (static_cast<unsigned char>(c) < 0x20) {
      shown += '^';
      shown += static_cast<char>(c + '@');
    } else {
      shown += c;
    }
  }
  const std::string part = std::string(argv[1]) + ".part";
  std::ofstream(part) << shown << '\n';
  return std::rename(part.c_str(), argv[1]) == 0 ? 0 : 1;
}

/*
 * Feeds scripted keys to the fake and describes how a run ended. Keys go into the queue in Fake,
 * from which the console takes them.
 */
#include "fake_platform/scenario.h"

#include "platform/console.h"

void PrintTo(const Outcome& outcome, std::ostream* out) {
  static constexpr const char* kNames[] = {"returned", "keys ran out", "stopped", "stopped by I/O failure"};
  *out << kNames[static_cast<int>(outcome.ending)];
  // Relies on the order of Ending: the two endings with an exit code come last.
  if (outcome.ending >= Ending::kStopped) *out << " with " << outcome.exitCode;
}

std::string Scan(std::uint8_t code) { return {'\0', static_cast<char>(code)}; }

void Type(std::string_view keys) {
  for (char key : keys) Fake.keys.push_back(static_cast<std::uint8_t>(key));
}

void Type(const CaseKeys& keys) { Type(PcCodes(keys)); }

std::string KeysLeft() {
  std::string codes;
  RunScenario([&codes] {
    // The loop ends only by an exception, such as KeysRanOut, which RunScenario catches.
    for (;;) codes += static_cast<char>(ReadKeyChar());
  });
  return codes;
}

std::string DosText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) (text += line) += "\r\n";
  return text;
}

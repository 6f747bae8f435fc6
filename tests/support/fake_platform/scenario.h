#pragma once
// Running a procedure of the menu on the fake platform until it returns, its
// keys run out or the system stops.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cases/keys.h"
#include "fake_platform/fake_platform.h"

enum class Ending { kReturned, kKeysRanOut, kStopped, kIoFailure };

struct Outcome {
  Ending ending;
  int exitCode = 0;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

void PrintTo(const Outcome& outcome, std::ostream* out);

constexpr Outcome kReturned{Ending::kReturned};
constexpr Outcome kKeysRanOut{Ending::kKeysRanOut};
constexpr Outcome Stopped(int exitCode) { return {Ending::kStopped, exitCode}; }
constexpr Outcome IoFailure(int exitCode) { return {Ending::kIoFailure, exitCode}; }

template <class Procedure>
Outcome RunScenario(Procedure&& procedure) {
  try {
    procedure();
    return kReturned;
  } catch (const KeysRanOut&) {
    return kKeysRanOut;
  } catch (const ProgramStopped& stop) {
    return {stop.ioFailure ? Ending::kIoFailure : Ending::kStopped, stop.exitCode};
  }
}

// A key without a character: 0, then its scan code.
std::string Scan(std::uint8_t code);

// Appends the key codes to the script.
void Type(std::string_view keys);
// Appends a table's keys as the console gives them.
void Type(const CaseKeys& keys);

// The codes that the console gives for the rest of the script, a scan code
// owed included.
std::string KeysLeft();

// DOS text: each line ended by 13 and 10.
std::string DosText(const std::vector<std::string>& lines);

class FakePlatformTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetFakePlatform(); }
};

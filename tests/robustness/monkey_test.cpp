// A monkey at the keyboard of the real program: a hundred thousand random
// keys (menu keys, answers, function keys, junk bytes, cut-off escape
// sequences, now and then a resize) on the demo documents with programs that
// do no harm, then E. No crash, no hang, and resident memory stays flat.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "output_grammar.h"
#include "robust_session.h"
#include "system_texts.h"

namespace {

constexpr int kRounds = 20;
constexpr int kKeysPerRound = 5000;
constexpr long kFlatMarginKiB = 256;

// Keys without a character, as xterm, the Linux console and rxvt send them.
// None may leave the menu, also when a pause splits one at its escape and
// its bytes come as typed characters: Ctrl+F8 is left out (its scan code is
// 101, the code of e), and so is Alt+E.
std::vector<std::string> FunctionKeys() {
  std::vector<std::string> keys;
  for (char letter : std::string("ABCDHFPQRS")) {
    keys.push_back(std::string("\x1b[") + letter);
    keys.push_back(std::string("\x1bO") + letter);
    for (int modifier = 2; modifier <= 8; ++modifier)
      keys.push_back("\x1b[1;" + std::to_string(modifier) + letter);
  }
  for (int number : {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24}) {
    keys.push_back("\x1b[" + std::to_string(number) + "~");
    for (int modifier = 2; modifier <= 8; ++modifier) {
      const bool ctrlWithoutAlt = modifier == 5 || modifier == 6;
      if (number == 19 && ctrlWithoutAlt) continue;
      keys.push_back("\x1b[" + std::to_string(number) + ";" + std::to_string(modifier) + "~");
    }
  }
  for (int number : {25, 26, 28, 29, 31, 32, 33, 34}) keys.push_back("\x1b[" + std::to_string(number) + "~");
  for (char letter : std::string("ABCDE")) keys.push_back(std::string("\x1b[[") + letter);
  for (char final = 'j'; final <= 'y'; ++final) keys.push_back(std::string("\x1bO") + final);
  keys.push_back("\x1b[Z");
  for (char key : std::string("abcdfghijklmnopqrstuvwxyz0123456789-="))
    keys.push_back(std::string("\x1b") + key);
  keys.push_back("\x1b\x1b[A");
  return keys;
}

class KeyMonkey {
 public:
  explicit KeyMonkey(std::uint32_t seed) : random_(seed), functionKeys_(FunctionKeys()) {}

  // One random key, as the bytes a terminal sends for it.
  std::string NextKey() {
    const int kind = Pick(100);
    if (kind < 15) return std::string(1, "123456rRtToOdD"[Pick(14)]);
    if (kind < 30) return std::string(1, "sSpPyYnN"[Pick(8)]);
    if (kind < 50) return EscapeSequenceKey();
    if (kind < 60) return Cp437Glyph(static_cast<std::uint8_t>(128 + Pick(128)));
    if (kind < 85) return std::string(1, JunkByte());
    // A sequence cut short; the key after it starts with ESC, so that
    // whatever the timing, it never completes into another key.
    const std::string cut = EscapeSequenceKey();
    return cut.substr(0, 1 + Pick(static_cast<int>(cut.size()) - 1)) + EscapeSequenceKey();
  }

  int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }

 private:
  std::string EscapeSequenceKey() {
    if (Pick(20) == 0) {  // a mouse report, whose three bytes may be anything printable
      std::string report = "\x1b[M";
      while (report.size() < 6)
        if (const char byte = static_cast<char>(32 + Pick(95)); byte != 'e' && byte != 'E') report += byte;
      return report;
    }
    return functionKeys_[static_cast<std::size_t>(Pick(static_cast<int>(functionKeys_.size())))];
  }

  // Any byte but e and E, ESC (only in sequences above) and the bytes that
  // the terminal takes for itself: Ctrl-C, Ctrl-\ and Ctrl-Z, which it turns
  // into signals, and Ctrl-S and Ctrl-Q, which stop and start its output
  // while a program runs. (A Ctrl-S far behind a full input queue can be
  // taken by the kernel's look-ahead just as the menu turns flow control
  // off, and then nothing lifts the stop.) NUL is among the junk, and so is
  // Ctrl-D, which the terminal's line editing turns into NUL while a program
  // runs.
  char JunkByte() {
    for (;;) {
      const int byte = Pick(256);
      if (byte != 'e' && byte != 'E' && byte != 0x1b && byte != 0x03 && byte != 0x1c && byte != 0x1a &&
          byte != 0x13 && byte != 0x11)
        return static_cast<char>(byte);
    }
  }

  std::mt19937 random_;
  std::vector<std::string> functionKeys_;
};

// From any screen to the menu: P leaves a notice, passes a page or chooses
// the printer at the output question; N then declines the printer. The
// support notice after it shows that every key before has been read.
constexpr int kHomingPairs = 40;

void BackToTheMenu(TerminalSession& session) {
  std::string keys;
  for (int i = 0; i < kHomingPairs; ++i) keys += "PN";
  session.SendBytes(keys + "T");
  ASSERT_TRUE(session.WaitFor(
      [&] {
        return session.Text({27, 5}, 26) == kSupportTitle && session.WaitForQuiet(0.3, 0.5);
      },
      120))
      << (session.Exited() ? "ended with exit code " + std::to_string(session.ExitCode()) + ", signal " +
                                 std::to_string(session.TermSignal())
                           : std::string("hung?"))
      << "\n"
      << session.ScreenText();
  session.SendBytes(" ");
  ASSERT_TRUE(WaitForMenu(session, 30)) << session.ScreenText();
  ASSERT_TRUE(session.WaitForQuiet(0.1));
  ASSERT_TRUE(MenuIsComplete(session));
}

TEST(Monkey, HundredThousandRandomKeysThenE) {
  HarmlessDisk disk;
  const auto session = StartKirovex({.directory = disk.Path().string(), .environment = disk.Environment()});
  ASSERT_TRUE(WaitForMenu(*session));
  const long residentAtStart = ResidentKiB(session->Pid());

  KeyMonkey monkey(20261222);
  std::vector<long> residentAfterRounds;
  long keys = 0;
  for (int round = 1; round <= kRounds; ++round) {
    std::string bytes;
    for (int i = 0; i < kKeysPerRound; ++i, ++keys) {
      // Now and then the terminal is made too small, or larger, for a while.
      if (monkey.Pick(1000) == 0) {
        session->SendBytes(bytes);
        bytes.clear();
        ASSERT_TRUE(session->WaitForQuiet(0.05, 30));
        session->Resize(monkey.Pick(2) == 0 ? 70 : 100, monkey.Pick(2) == 0 ? 20 : 30);
        ASSERT_TRUE(session->WaitForQuiet(0.05, 30));
        session->Resize(80, 25);
      }
      bytes += monkey.NextKey();
    }
    session->SendBytes(bytes);
    BackToTheMenu(*session);
    ASSERT_FALSE(session->Exited()) << "ended in round " << round << " with exit code " << session->ExitCode()
                                    << ", signal " << session->TermSignal() << "; its last output: "
                                    << Escaped(
                                           std::string_view(session->Output())
                                               .substr(session->Output().size() -
                                                       std::min<std::size_t>(300, session->Output().size())));
    residentAfterRounds.push_back(ResidentKiB(session->Pid()));
  }

  session->TypeChar('E');
  ASSERT_TRUE(WaitForStop(*session, 30));
  EXPECT_EQ(session->ExitCode(), 0);
  std::cout << "monkey: " << keys << " random keys, " << disk.ProgramRuns() << " program runs, "
            << disk.PrintJobs() << " print jobs; VmRSS in KiB at the start " << residentAtStart
            << ", after each " << kKeysPerRound << " keys";
  for (long resident : residentAfterRounds) std::cout << " " << resident;
  std::cout << "\n";
  EXPECT_LE(residentAfterRounds.back() - residentAfterRounds.front(), kFlatMarginKiB);
  // The run reached the children and the printer, not only the menu.
  EXPECT_GT(disk.ProgramRuns(), 0);
  EXPECT_GT(disk.PrintJobs(), 0);
}

// Ctrl-@ (and Ctrl-Space) send a NUL byte: on a PC a key without a
// character, 0 and then scan code 3. That 3 is no Ctrl-C.
TEST(JunkKeys, CtrlAtIsAKeyNotABreak) {
  ScratchDirectory disk;
  const auto session = StartKirovex({.directory = disk.Path().string()});
  ASSERT_TRUE(WaitForMenu(*session));
  session->SendBytes(std::string(1, '\0'));
  session->TypeChar('R');
  ASSERT_TRUE(session->WaitForText({22, 5}, kRegistrationTitle))
      << "exit code " << session->ExitCode() << "\n"
      << session->ScreenText();
  session->TypeChar(' ');
  ASSERT_TRUE(WaitForMenu(*session));
  EXPECT_TRUE(MenuIsComplete(*session));
}

TEST(JunkKeys, CtrlAtOnATooSmallTerminalIsNoBreakEither) {
  ScratchDirectory disk;
  const auto session = StartKirovex({.directory = disk.Path().string(), .columns = 70, .rows = 20});
  const std::string request = kEnlargeRequest;
  ASSERT_TRUE(session->WaitForText({1, 1}, request));
  session->SendBytes(std::string(1, '\0'));
  // Another small size shows the request again, after the NUL has been read.
  session->Resize(72, 21);
  ASSERT_TRUE(session->WaitFor([&] {
    return session->Output().find(request) != session->Output().rfind(request);
  })) << "exit code "
      << session->ExitCode();
  session->Resize(80, 25);
  ASSERT_TRUE(WaitForMenu(*session));
  EXPECT_TRUE(MenuIsComplete(*session));
}

}  // namespace

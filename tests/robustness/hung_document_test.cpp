// A document on a file system whose reads do not answer (a FUSE daemon of the
// test's own, as a hung network mount): a read sent to it ignores even
// SIGKILL until it returns, yet Ctrl-C and every ending signal end the menu
// at once, with the terminal given back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "case_name.h"
#include "fuse/hung_mount.h"
#include "robust_session.h"
#include "session/expected_screen.h"
#include "session/stop_path.h"
#include "system_texts.h"

namespace {

using ::PrintTo;

namespace fs = std::filesystem;

bool Blank(const TerminalSession& session) {
  return session.ScreenText().find_first_not_of(" \n") == std::string::npos;
}

class HungDocument : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string unavailable = mount_.Mount();
    if (!unavailable.empty()) GTEST_SKIP() << unavailable;
  }

  ScratchDirectory disk;
  HungMount mount_{disk.Path() / "hung", disk.Path() / "fuse.log", 30};
};

struct HungReadCase {
  const char* name;
  char menuKey;
  bool print;
  int signal;  // sent from outside; 0 for Ctrl-C (twice while printing, which holds the first)
};

class HungRead : public HungDocument, public ::testing::WithParamInterface<HungReadCase> {};

TEST_P(HungRead, EndsTheMenuAtOnce) {
  const HungReadCase& stop = GetParam();
  auto session = StartKirovex({.directory = mount_.Point().string()});
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  session->TypeChar(static_cast<unsigned char>(stop.menuKey));
  ASSERT_TRUE(session->WaitForText({18, 10}, kOutputQuestion)) << session->ScreenText();
  if (stop.print) {
    session->TypeChar('P');
    ASSERT_TRUE(session->WaitForText({21, 10}, kPrinterQuestion)) << session->ScreenText();
    session->TypeChar('Y');
    ASSERT_TRUE(session->WaitForText({32, 12}, kPrinting)) << session->ScreenText();
  } else {
    session->TypeChar('S');
    // The question goes at once, though the document does not come.
    ASSERT_TRUE(session->WaitFor([&] { return Blank(*session); })) << session->ScreenText();
  }
  ASSERT_TRUE(session->WaitForQuiet(0.3));
  ASSERT_FALSE(session->Exited()) << session->ScreenText();

  if (stop.signal != 0) {
    session->Signal(stop.signal);
  } else {
    session->TypeChar('c', VTERM_MOD_CTRL);
    if (stop.print) {
      ASSERT_TRUE(session->WaitForQuiet(0.3));
      session->TypeChar('c', VTERM_MOD_CTRL);
    }
  }
  // The read waits 30 s: this bound proves that nothing waits for it.
  ASSERT_TRUE(WaitForStop(*session, 5)) << "still running:\n" << session->ScreenText();
  ExpectEnding(*session, stop.signal != 0 ? StopEnding{.signal = stop.signal} : StopEnding{.exitCode = 255});
  if (stop.signal == 0) {
    EXPECT_NE(session->ScreenText().find("^C"), std::string::npos) << session->ScreenText();
  }
  ExpectTerminalGivenBack(*session);
}

// The screen is brought up to date before the system waits for a document:
// after S the question goes at once, though no byte comes (a FIFO whose
// writer is silent).
TEST(SlowDocument, ShowsTheClearedScreenBeforeItsFirstLine) {
  ScratchDirectory disk;
  const fs::path document = disk.Path() / "cat.doc";
  ASSERT_EQ(mkfifo(document.c_str(), 0600), 0);
  const int writer = open(document.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  auto session = StartKirovex({.directory = disk.Path().string()});
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  session->TypeChar('O');
  ASSERT_TRUE(session->WaitForText({18, 10}, kOutputQuestion)) << session->ScreenText();
  session->TypeChar('S');
  EXPECT_TRUE(session->WaitFor([&] { return Blank(*session); }, 2)) << session->ScreenText();
  session->TypeChar('c', VTERM_MOD_CTRL);
  EXPECT_TRUE(WaitForStop(*session, 5)) << session->ScreenText();
  close(writer);
}

INSTANTIATE_TEST_SUITE_P(, HungRead,
                         ::testing::Values(HungReadCase{"CtrlCWhilePaging", 'O', false, 0},
                                           HungReadCase{"SigtermWhilePaging", 'D', false, SIGTERM},
                                           HungReadCase{"SighupWhilePaging", 'O', false, SIGHUP},
                                           HungReadCase{"CtrlCTwiceWhilePrinting", 'D', true, 0},
                                           HungReadCase{"SigtermWhilePrinting", 'O', true, SIGTERM}),
                         CaseName());

}  // namespace

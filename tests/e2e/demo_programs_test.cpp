// The demo disk's six programs on a terminal: each paints its own paper on
// the whole 80 x 25 screen, so that it reads the same on a light terminal as
// on a dark one, and any key ends it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "case_name.h"
#include "session/kirovex_session.h"

namespace {

using ::PrintTo;

struct DemoCase {
  const char* name;
  const char* file;
  const char* title;  // shown once the first frame is on the screen
};

class DemoProgram : public ::testing::TestWithParam<DemoCase> {};

TEST_P(DemoProgram, PaintsItsOwnPaperEverywhereAndEndsOnAKey) {
  SessionOptions options;
  options.program = std::string(KIROVEX_DISK_DIR) + "/" + GetParam().file;
  options.workingDirectory = KIROVEX_DISK_DIR;
  options.setEnvironment = {{"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}};
  TerminalSession session(options);
  ASSERT_TRUE(session.WaitFor([&] {
    return session.ScreenText().find(GetParam().title) != std::string::npos;
  })) << session.ScreenText();
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const Place cell{column, row};
      const int paper = session.Background(cell);
      ASSERT_NE(paper, kDefaultColour) << "cell " << column << "," << row << "\n" << session.ScreenText();
      if (session.Glyph(cell) == U' ') continue;
      const int ink = session.Foreground(cell);
      ASSERT_NE(ink, kDefaultColour) << "cell " << column << "," << row << "\n" << session.ScreenText();
      ASSERT_NE(ink, paper) << "cell " << column << "," << row << "\n" << session.ScreenText();
    }
  }
  session.TypeChar('x');
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(, DemoProgram,
                         ::testing::Values(DemoCase{"ZobRin", "ZOB-RIN.EXE", "S T A R   C O U R I E R"},
                                           DemoCase{"Tumex", "TUMEX.EXE", "T U M E X"},
                                           DemoCase{"Halbrok", "HALBROK.EXE", "H A L B R O K"},
                                           DemoCase{"Ferrix", "FERRIX.EXE", "F E R R I X"},
                                           DemoCase{"Dravenox", "DRAVENOX.EXE", "D R A V E N O X"},
                                           DemoCase{"QxLob", "QXLOB.EXE", "Q X - L O B"}),
                         CaseName());

}  // namespace

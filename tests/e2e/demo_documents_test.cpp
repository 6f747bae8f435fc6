// The demo disk's DISK.DOC paged to its end on the real menu: no page shows a
// form feed's glyph, so that the document that teaches how to write one
// follows its own advice.
#include <gtest/gtest.h>

#include <string>

#include "session/kirovex_session.h"
#include "system_texts.h"

namespace {

constexpr Place kPromptPlace{10, 24};

bool Prompts(const TerminalSession& session, const std::string& prompt) {
  return session.Text(kPromptPlace, static_cast<int>(prompt.size())) == prompt;
}

TEST(DemoDocuments, DiskDocumentShowsNoFormFeedGlyph) {
  auto session = StartKirovex({.directory = KIROVEX_DISK_DIR});
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  session->TypeText("DS");
  std::string page;
  for (int pages = 1; pages < 100; ++pages) {
    const std::string before = page;
    ASSERT_TRUE(session->WaitFor([&] {
      page = session->ScreenText();
      return page != before && (Prompts(*session, kMorePrompt) || Prompts(*session, kReturnPrompt));
    })) << "page "
        << pages << ":\n"
        << session->ScreenText();
    EXPECT_EQ(page.find("\u2640"), std::string::npos) << "page " << pages << ":\n" << page;
    if (Prompts(*session, kReturnPrompt)) break;
    session->TypeChar(' ');
  }
  ASSERT_TRUE(Prompts(*session, kReturnPrompt)) << session->ScreenText();
  session->TypeChar(' ');
  ASSERT_TRUE(WaitForMenu(*session)) << session->ScreenText();
  session->TypeChar('E');
  ASSERT_TRUE(WaitForStop(*session)) << session->ScreenText();
}

}  // namespace

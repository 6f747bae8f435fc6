// The Windows demo disk's documents speak of Windows: none of the Unix
// disk's terminals, shell or lp.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "wine_session.h"

namespace {

TEST(WineDemoDisk, DocumentsSpeakOfWindowsNotUnix) {
  for (const char* document : {"cat.doc", "DISK.DOC"}) {
    std::ifstream file(WindowsDemoDisk() / document, std::ios::binary);
    ASSERT_TRUE(file) << document;
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    for (const char* unix :
         {"Unix", "lp command", "lpstat", "PRINTER", "LPDEST", "kirovex again in the disk's"})
      EXPECT_EQ(text.find(unix), std::string::npos) << document << " says " << unix;
  }
}

}  // namespace

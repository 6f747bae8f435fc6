// UTF-8 text decoded into code page 437, as directory names are shown.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/cp437.h"

namespace {

// The input in UTF-8 and the code page 437 bytes it must become, with a description for the
// failure message.
struct DecodeCase {
  const char* what;
  std::string utf8;
  std::string codes;
};

TEST(Cp437FromUtf8, DecodesWhatItCanAndKeepsTheBytesOfWhatIsNotUtf8) {
  // Well-formed characters without a code give one '?' each, while malformed bytes come through
  // unchanged. Some literals are split because a hex escape takes in every hex digit after it:
  // "\x9a" directly followed by "ber" would swallow the b and the e.
  const DecodeCase cases[] = {
      {"ASCII, controls included", "a/b\tc\x7f", "a/b\tc\x7f"},
      {"two-byte characters",
       "caf\xc3\xa9/\xc3\x9c"
       "ber",
       "caf\x82/\x9a"
       "ber"},
      {"three-byte character", "\xe2\x96\x91", "\xb0"},
      {"no-break space, the last code", "\xc2\xa0", "\xff"},
      {"house, the glyph of 127", "\xe2\x8c\x82", "\x7f"},
      {"a character code page 437 lacks", "\xe2\x82\xac", "?"},
      {"four-byte character", "\xf0\x9f\x98\x80", "?"},
      {"a C1 control", "\xc2\x9b", "?"},
      {"the glyph of a control code", "\xe2\x80\xa2\xe2\x99\xaa", "??"},
      {"a stray continuation byte", "\x9b", "\x9b"},
      {"a lead byte that nothing follows", "x\xc3", "x\xc3"},
      {"a cut-off sequence",
       "\xe2\x96"
       "a",
       "\xe2\x96"
       "a"},
      {"an overlong form", "\xc0\xaf\xe0\x80\xaf", "\xc0\xaf\xe0\x80\xaf"},
      {"a surrogate", "\xed\xa0\x80", "\xed\xa0\x80"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\xf4\x90\x80\x80"},
      {"the highest character", "\xf4\x8f\xbf\xbf", "?"},
  };
  for (const DecodeCase& c : cases) {
    // A buffer of the input's length is enough, since no case yields more codes than bytes. The
    // returned count then trims it: the 11 bytes of the second case become 9.
    std::string out(c.utf8.size(), '\0');
    out.resize(Cp437FromUtf8(c.utf8, out.data()));
    EXPECT_EQ(out, c.codes) << c.what;
  }
}

}  // namespace

// The harness's two tables of code page 437: the expected screens' (written
// out by hand) and the output grammar's (control glyphs by hand, the upper
// half from iconv). Each checks the program, so a slip in one must not agree
// with a slip of the program's.
#include <gtest/gtest.h>

#include "output_grammar.h"
#include "session/expected_screen.h"

TEST(GlyphTables, AgreeOnEveryCode) {
  for (int code = 0; code < 256; ++code) {
    const auto byte = static_cast<std::uint8_t>(code);
    EXPECT_EQ(Utf8(GlyphOfCode(byte)), Cp437Glyph(byte)) << "code " << code;
  }
}

/*
 * Feeds terminal bytes to KeyDecoder and compares the keys it queues with the codes a DOS program
 * would read. Most of the checks are rows of one table, each decoded by a fresh decoder and
 * drained at the end, with a timeout in between where the row asks for one. Further tests cover
 * what a single pass cannot show: sequences split between feeds, when Incomplete reports waiting,
 * and how the queue behaves when keys are taken slowly or not at all. The queue tests compare two
 * ways of feeding the same random stream, so they need no list of expected codes.
 */
#include "platform/engine/key_decoder.h"
#include "case_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using ::PrintTo;

using namespace std::string_literals;

// The codes a program reads: a key without a character as 0 and its scan code.
using Codes = std::vector<int>;

// What follows the last byte of a feed: nothing, or a call to Timeout, which settles bytes the
// decoder is still holding. A lone ESC becomes the Escape key only through the latter.
enum class End { kNothing, kTimeout };

// These words also serve as test names for KeyDecoderQueue, so they have to stay distinct and free
// of spaces and punctuation.
const char* EndName(End end) { return end == End::kTimeout ? "Timeout" : "Nothing"; }

// Lets gtest print the name instead of raw bytes when it shows a parameter of this type.
void PrintTo(End end, std::ostream* out) { *out << EndName(end); }

// A scan code key becomes two entries, 0 and then its code, so F1 adds 0, 59 while the letter a
// adds 97. The zero has to go in first, as a program reads it first.
void Append(Codes& codes, PcKey key) {
  if (key.kind == PcKey::Kind::kScanCode) codes.push_back(0);
  codes.push_back(key.code);
}

// Takes keys until the queue is empty. Bytes of an unfinished sequence are not keys yet; they stay
// in the decoder and can still be completed by a later Feed.
Codes Drain(KeyDecoder& decoder) {
  Codes codes;
  while (const auto key = decoder.Take()) Append(codes, *key);
  return codes;
}

// Starts from a new decoder, so no row can affect the next. Keys are taken only after the last
// byte and the optional timeout, which means that the keys of a row have to fit in the queue
// together.
Codes Decode(const std::string& bytes, End end = End::kNothing, bool utf8 = true) {
  KeyDecoder decoder(utf8);
  for (const char byte : bytes) decoder.Feed(static_cast<std::uint8_t>(byte));
  if (end == End::kTimeout) decoder.Timeout();
  return Drain(decoder);
}

// A row reads as bytes in and codes out: ESC [ 24 ; 3 ~ is key number 24, F12, with modifier 3,
// which is 1 plus 2 for Alt, and gives 0, 140.
struct Case {
  // Has to be unique in the table even after punctuation and spaces are replaced by underscores,
  // because gtest rejects two parameters with the same name.
  const char* name;
  // A std::string rather than a pointer, so that a row can contain a NUL byte, as Ctrl-Space does.
  std::string bytes;
  // The flattened form Append produces. An empty list means that the bytes must give no key at
  // all, as for a partial character cut off by a timeout.
  Codes codes;
  End end = End::kNothing;
  // False makes the decoder take high bytes as code page 437 directly: C3 A9 then gives the two
  // codes 195 and 169 instead of the single 130.
  bool utf8 = true;
};

// "\033" is ESC; octal escapes stop after three digits, so "\0331" is ESC, '1'.
const Case kCases[] = {
    // Plain bytes.
    {"printable ASCII", "aZ ~", {'a', 'Z', ' ', '~'}},
    {"Enter", "\r", {13}},
    {"line feed", "\n", {10}},
    {"Tab", "\t", {9}},
    {"Backspace as DEL", "\x7f", {8}},
    {"Backspace as BS", "\b", {8}},
    {"Ctrl-A", "\x01", {1}},
    {"Ctrl-C", "\x03", {3}},
    {"Ctrl-Space", "\0"s, {0, 3}},

    // UTF-8 back to code page 437.
    {"e acute", "\xC3\xA9", {130}},
    {"pound", "\xC2\xA3", {156}},
    {"sharp s", "\xC3\x9F", {225}},
    {"no-break space", "\xC2\xA0", {255}},
    {"light shade", "\xE2\x96\x91", {176}},
    {"box corner", "\xE2\x94\x8C", {218}},
    {"double line", "\xE2\x95\x90", {205}},
    {"smiley glyph of 1", "\xE2\x98\xBA", {1}},
    {"house glyph of 127", "\xE2\x8C\x82", {127}},
    {"outside code page 437",
     "\xE2\x82\xAC"
     "a",
     {'a'}},
    {"four-byte character",
     "\xF0\x9F\x98\x80"
     "a",
     {'a'}},
    {"overlong two-byte slash",
     "\xC0\xAF"
     "a",
     {'a'}},
    {"overlong three-byte e acute",
     "\xE0\x83\xA9"
     "a",
     {'a'}},
    {"overlong four-byte e acute",
     "\xF0\x80\x83\xA9"
     "a",
     {'a'}},
    {"surrogate",
     "\xED\xA0\x80"
     "b",
     {'b'}},
    {"stray continuation",
     "\x80"
     "a",
     {'a'}},
    {"invalid lead",
     "\xF5\x80"
     "a",
     {'a'}},
    {"truncated before ASCII",
     "\xC3"
     "a",
     {'a'}},
    {"truncated before UTF-8", "\xE2\x96\xC3\xA9", {130}},
    {"truncated before a sequence", "\xE2\x96\033[A", {0, 72}},
    {"partial character at timeout", "\xE2\x96", {}, End::kTimeout},
    {"high bytes as code page 437", "\x82\xB0", {130, 176}, End::kNothing, false},
    {"UTF-8 bytes without UTF-8", "\xC3\xA9", {0xC3, 0xA9}, End::kNothing, false},

    // Cursor keys.
    {"SS3 cursor keys", "\033OA\033OB\033OC\033OD\033OH\033OF", {0, 72, 0, 80, 0, 77, 0, 75, 0, 71, 0, 79}},
    {"CSI cursor keys", "\033[A\033[B\033[C\033[D\033[H\033[F", {0, 72, 0, 80, 0, 77, 0, 75, 0, 71, 0, 79}},
    {"Home and End as 1~ 4~", "\033[1~\033[4~", {0, 71, 0, 79}},
    {"Home and End as 7~ 8~", "\033[7~\033[8~", {0, 71, 0, 79}},
    {"editing keys", "\033[2~\033[3~\033[5~\033[6~", {0, 82, 0, 83, 0, 73, 0, 81}},

    // Function keys.
    {"F1-F4 SS3", "\033OP\033OQ\033OR\033OS", {0, 59, 0, 60, 0, 61, 0, 62}},
    {"F1-F5 VT220", "\033[11~\033[12~\033[13~\033[14~\033[15~", {0, 59, 0, 60, 0, 61, 0, 62, 0, 63}},
    {"F6-F10", "\033[17~\033[18~\033[19~\033[20~\033[21~", {0, 64, 0, 65, 0, 66, 0, 67, 0, 68}},
    {"F11 F12", "\033[23~\033[24~", {0, 133, 0, 134}},
    {"F1-F5 Linux console", "\033[[A\033[[B\033[[C\033[[D\033[[E", {0, 59, 0, 60, 0, 61, 0, 62, 0, 63}},

    // xterm modifier parameters.
    {"Shift+F1", "\033[1;2P", {0, 84}},
    {"Ctrl+F8", "\033[19;5~", {0, 101}},
    {"Alt+F12", "\033[24;3~", {0, 140}},
    {"Shift+F11", "\033[23;2~", {0, 135}},
    {"Ctrl+Left", "\033[1;5D", {0, 115}},
    {"Ctrl+Right", "\033[1;5C", {0, 116}},
    {"Ctrl+Up Down", "\033[1;5A\033[1;5B", {0, 141, 0, 145}},
    {"Ctrl+Home End", "\033[1;5H\033[1;5F", {0, 119, 0, 117}},
    {"Ctrl+PgUp PgDn", "\033[5;5~\033[6;5~", {0, 132, 0, 118}},
    {"Ctrl+Insert Delete", "\033[2;5~\033[3;5~", {0, 146, 0, 147}},
    {"Alt+Up", "\033[1;3A", {0, 152}},
    {"Alt+Delete", "\033[3;3~", {0, 163}},
    {"Shift+Up is Up", "\033[1;2A", {0, 72}},
    {"Shift+Delete is Delete", "\033[3;2~", {0, 83}},
    {"Alt beats Ctrl", "\033[1;7A", {0, 152}},
    {"Ctrl beats Shift", "\033[1;6B", {0, 145}},
    {"all three: Alt", "\033[1;8P", {0, 104}},
    {"Shift+F12", "\033[24;2~", {0, 136}},
    {"Ctrl+F11", "\033[23;5~", {0, 137}},
    {"Ctrl+F12", "\033[24;5~", {0, 138}},
    {"Alt+F11", "\033[23;3~", {0, 139}},
    {"Alt+Home", "\033[1;3H", {0, 151}},
    {"Alt+PgUp", "\033[5;3~", {0, 153}},
    {"Alt+Left", "\033[1;3D", {0, 155}},
    {"Alt+Right", "\033[1;3C", {0, 157}},
    {"Alt+End", "\033[1;3F", {0, 159}},
    {"Alt+Down", "\033[1;3B", {0, 160}},
    {"Alt+PgDn", "\033[6;3~", {0, 161}},
    {"Alt+Insert", "\033[2;3~", {0, 162}},
    {"old xterm SS3 Shift+F1", "\033O2P", {0, 84}},
    {"old xterm SS3 Ctrl+F2", "\033O5Q", {0, 95}},

    // rxvt.
    {"rxvt Shift+cursor", "\033[a\033[b\033[c\033[d", {0, 72, 0, 80, 0, 77, 0, 75}},
    {"rxvt Ctrl+cursor", "\033Oa\033Ob\033Oc\033Od", {0, 141, 0, 145, 0, 116, 0, 115}},
    {"rxvt Ctrl+Insert", "\033[2^", {0, 146}},
    {"rxvt Ctrl+F1", "\033[11^", {0, 94}},
    {"rxvt Shift+Delete", "\033[3$", {0, 83}},
    {"rxvt Shift+F11", "\033[23$", {0, 135}},
    {"rxvt Ctrl+Shift+Home", "\033[7@", {0, 119}},
    {"rxvt Shift+F3 F10", "\033[25~\033[34~", {0, 86, 0, 93}},
    // rxvt-unicode sends its Shift+F1 and Shift+F2 as its F11 and F12.
    {"rxvt-unicode Shift+F1 F2 are F11 F12", "\033[23~\033[24~", {0, 133, 0, 134}},
    {"rxvt Ctrl+Shift+F3", "\033[25^", {0, 96}},
    {"rxvt Alt+Up", "\033\033[A", {0, 152}},
    {"rxvt Alt+Home", "\033\033[7~", {0, 151}},
    {"rxvt Alt+F1", "\033\033OP", {0, 104}},
    {"rxvt Alt+Ctrl+Insert", "\033\033[2^", {0, 162}},
    {"Alt with Linux F5", "\033\033[[E", {0, 108}},

    // Shift+Tab and the keypad.
    {"Shift+Tab", "\033[Z", {0, 15}},
    {"Alt+Shift+Tab", "\033\033[Z", {0, 15}},
    {"keypad Enter", "\033OM", {13}},
    {"keypad operators", "\033Oj\033Ok\033Ol\033Om\033On\033Oo", {'*', '+', ',', '-', '.', '/'}},
    {"keypad digits", "\033Op\033Ot\033Oy", {'0', '4', '9'}},
    {"Alt with keypad digit", "\033\033Op", {'0'}},
    // The terminal layer puts the keypad in transmit mode, where st sends
    // Insert as ESC [ 2 ~; outside it st sends this.
    {"st Insert outside keypad transmit mode", "\033[4ha", {'a'}},

    // Alt as an ESC prefix.
    {"Alt+n", "\033n", {0, 49}},
    {"Alt+N", "\033N", {0, 49}},
    {"Alt+letter rows", "\033q\033p\033a\033l\033z\033m", {0, 16, 0, 25, 0, 30, 0, 38, 0, 44, 0, 50}},
    {"Alt+1", "\0331", {0, 120}},
    {"Alt+9 0 - =", "\0339\0330\033-\033=", {0, 128, 0, 129, 0, 130, 0, 131}},
    {"Alt+punctuation dropped", "\033;x", {'x'}},
    {"Alt+Enter dropped", "\033\rx", {'x'}},
    {"Alt+UTF-8 dropped whole", "\033\xC3\xA9x", {'x'}},
    {"Alt+Ctrl-C still breaks", "\033\x03", {3}},
    // xterm outside meta-sends-escape mode, which the terminal layer sets.
    {"xterm Alt+n without ESC is a character", "\xC3\xAE", {140}},
    {"ESC ESC letter", "\033\033n", {27, 0, 49}},
    {"ESC ESC at timeout", "\033\033", {27, 27}, End::kTimeout},
    {"three ESC at timeout", "\033\033\033", {27, 27, 27}, End::kTimeout},

    // xterm's modifyOtherKeys: ESC [ 27 ; modifier ; code point ~.
    {"modifyOtherKeys Ctrl-C breaks", "\033[27;5;99~", {3}},
    {"modifyOtherKeys Ctrl+Shift+C breaks", "\033[27;6;67~", {3}},
    {"modifyOtherKeys Alt+n", "\033[27;3;110~", {0, 49}},
    {"modifyOtherKeys Alt+N", "\033[27;4;78~", {0, 49}},
    {"modifyOtherKeys Alt+1", "\033[27;3;49~", {0, 120}},
    {"modifyOtherKeys Ctrl-backslash", "\033[27;5;92~", {28}},
    {"modifyOtherKeys Ctrl+letters", "\033[27;5;97~\033[27;5;122~", {1, 26}},
    {"modifyOtherKeys Ctrl+brackets", "\033[27;5;91~\033[27;5;93~", {27, 29}},
    {"modifyOtherKeys Ctrl-Space", "\033[27;5;32~", {0, 3}},
    {"modifyOtherKeys Ctrl+2 6", "\033[27;5;50~\033[27;5;54~", {0, 3, 30}},
    {"modifyOtherKeys Ctrl+question mark", "\033[27;5;63~", {8}},
    {"modifyOtherKeys Ctrl+digit as the digit", "\033[27;5;49~", {'1'}},
    {"modifyOtherKeys Ctrl+Alt-C breaks", "\033[27;7;99~", {3}},
    {"modifyOtherKeys Alt+punctuation dropped", "\033[27;3;59~x", {'x'}},
    {"modifyOtherKeys Enter Tab Backspace", "\033[27;5;13~\033[27;5;9~\033[27;5;127~", {13, 9, 8}},
    {"modifyOtherKeys Shift+Tab", "\033[27;2;9~", {0, 15}},
    {"modifyOtherKeys Escape", "\033[27;5;27~", {27}},
    {"modifyOtherKeys Shift+letter", "\033[27;2;65~", {'A'}},
    {"modifyOtherKeys e acute", "\033[27;2;233~", {130}},
    {"modifyOtherKeys outside code page 437", "\033[27;2;8364~x", {'x'}},
    {"modifyOtherKeys code point too large", "\033[27;2;99999999999~x", {'x'}},
    {"modifyOtherKeys Caps Num Lock ignored", "\033[27;197;99~", {3}},
    {"modifyOtherKeys no code point dropped", "\033[27;5~x", {'x'}},
    {"modifyOtherKeys code point 0 dropped", "\033[27;5;0~x", {'x'}},
    // Alt as ESC before a modifyOtherKeys key.
    {"ESC modifyOtherKeys Shift+n", "\033\033[27;2;110~", {0, 49}},
    {"ESC modifyOtherKeys Ctrl-C breaks", "\033\033[27;5;99~", {3}},

    // ESC [ code point ; modifier u: kitty's keyboard protocol, fixterms.
    {"CSI u Ctrl-C breaks", "\033[99;5u", {3}},
    {"CSI u Alt+n", "\033[110;3u", {0, 49}},
    {"CSI u Alt+Shift+n", "\033[110;4u", {0, 49}},
    {"CSI u Alt+0", "\033[48;3u", {0, 129}},
    {"CSI u Ctrl-backslash", "\033[92;5u", {28}},
    {"CSI u Ctrl+Shift+letter", "\033[97;6u", {1}},
    {"CSI u Escape", "\033[27u", {27}},
    {"CSI u Enter Tab Backspace", "\033[13u\033[9u\033[127u", {13, 9, 8}},
    {"CSI u modified Enter Tab Backspace", "\033[13;5u\033[9;5u\033[127;3u", {13, 9}},
    {"CSI u Shift+Tab", "\033[9;2u", {0, 15}},
    {"CSI u plain letter", "\033[97u", {'a'}},
    {"CSI u Shift+letter", "\033[97;2u", {'A'}},
    {"CSI u light shade", "\033[9617u", {176}},
    {"CSI u private-use key dropped",
     "\033[57399u"
     "a",
     {'a'}},
    {"CSI u lock modifiers ignored", "\033[99;69u", {3}},
    {"CSI u associated text ignored", "\033[97;1;97u", {'a'}},
    {"CSI u alternate key dropped", "\033[97:65;2ux", {'x'}},
    {"CSI u key release dropped", "\033[99;5:3ux", {'x'}},
    {"CSI u without number dropped", "\033[ux", {'x'}},
    {"CSI u answer to a query dropped", "\033[?1ux", {'x'}},
    {"rxvt finals on 27 dropped", "\033[27^\033[27$\033[27@x", {'x'}},
    {"CSI u cut by a timeout", "\033[99;5", {}, End::kTimeout},

    // Sequences that are no key are dropped whole.
    {"SGR mouse report", "\033[<0;12;5Ma", {'a'}},
    {"urxvt mouse report", "\033[32;12;5Ma", {'a'}},
    {"X10 mouse report", "\033[M !!a", {'a'}},
    {"X10 mouse report cut", "\033[M \033[A", {0, 72}},
    {"focus events", "\033[I\033[Oa", {'a'}},
    {"device attributes", "\033[?64;1;2ca", {'a'}},
    {"unknown number", "\033[99~a", {'a'}},
    {"unknown final", "\033[5ta", {'a'}},
    {"unknown SS3", "\033Oza", {'a'}},
    {"unknown Linux final", "\033[[Za", {'a'}},
    {"three parameters", "\033[1;5;1Aa", {'a'}},
    {"sub-parameters", "\033[1;5:1Aa", {'a'}},
    {"Escape before an unknown sequence", "\033\033[I", {27}},
    {"cut by another sequence", "\033[1\033OP", {0, 59}},
    {"ESC [ then a plain byte", "\033[\rx", {13, 'x'}},

    // The escape timeout.
    {"lone Escape", "\033", {27}, End::kTimeout},
    {"ESC [ dropped", "\033[", {}, End::kTimeout},
    {"partial parameters dropped", "\033[1;", {}, End::kTimeout},
    {"Alt+O at timeout", "\033O", {0, 24}, End::kTimeout},
    {"Escape then ESC [", "\033\033[", {27}, End::kTimeout},
    {"partial Linux key dropped", "\033[[", {}, End::kTimeout},
    {"ESC O cut short is Alt+O", "\033O\033O\r", {0, 24, 0, 24, 13}},
};

class KeyDecoderCases : public testing::TestWithParam<Case> {};

// Many rows put a plain a or x after a sequence that must be dropped. The letter shows that the
// decoder stopped at the right byte: had it ended too early, leftover bytes would appear as keys,
// and had it run too far, the letter would be missing.
TEST_P(KeyDecoderCases, GivesCodes) {
  const Case& c = GetParam();
  // Modifiers in the rows are a sum of bits plus one. In ESC [ 27 ; 197 ; 99 ~ the 197 is 1 + 4 +
  // 64 + 128, Ctrl with both lock bits; the locks are ignored, and Ctrl with code point 99, the
  // letter c, gives 3.
  EXPECT_EQ(Decode(c.bytes, c.end, c.utf8), c.codes);
}

INSTANTIATE_TEST_SUITE_P(, KeyDecoderCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (const char ch : std::string(info.param.name)) {
                             // Characters gtest does not allow in a name become underscores. The
                             // cast keeps a negative char away from std::isalnum, whose behaviour
                             // would be undefined.
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           }
                           return name;
                         });

// Splits two sequences across feeds. ESC [ 1 ; is held until 5D completes it as Ctrl+Left, 0 and
// 115, and the bytes E2 96 are held until 91 completes the light shade, 176.
TEST(KeyDecoder, WaitsForTheRestOfASplitSequence) {
  KeyDecoder decoder;
  // The s suffix matters here: a loop over a plain literal would also feed its terminating NUL,
  // which the decoder reads as Ctrl-Space.
  for (const char byte : "\033[1;"s) decoder.Feed(static_cast<std::uint8_t>(byte));
  EXPECT_TRUE(decoder.Incomplete());
  EXPECT_EQ(Drain(decoder), Codes{});
  for (const char byte : "5D\xE2\x96"s) decoder.Feed(static_cast<std::uint8_t>(byte));
  // A finished key is already queued at this point, yet the answer is still true: Incomplete
  // speaks of the bytes being awaited, not of the keys ready to be taken.
  EXPECT_TRUE(decoder.Incomplete());
  EXPECT_EQ(Drain(decoder), (Codes{0, 115}));
  decoder.Feed(0x91);
  EXPECT_FALSE(decoder.Incomplete());
  EXPECT_EQ(Drain(decoder), Codes{176});
}

// Tries a prefix of each kind that can be held back, from a lone ESC to a mouse report and a
// cut-off UTF-8 character. One Timeout has to settle any of them, whether it turns the bytes into
// keys or drops them.
TEST(KeyDecoder, IncompleteOnlyWhileBytesAreAwaited) {
  for (const std::string& prefix :
       {"\033"s, "\033\033"s, "\033["s, "\033O"s, "\033[["s, "\033[M "s, "\xC3"s, "\xF0\x9F"s}) {
    KeyDecoder decoder;
    for (const char byte : prefix) decoder.Feed(static_cast<std::uint8_t>(byte));
    // PrintToString shows the control bytes of the prefix as readable escapes instead of sending
    // them raw to the terminal.
    EXPECT_TRUE(decoder.Incomplete()) << testing::PrintToString(prefix);
    decoder.Timeout();
    EXPECT_FALSE(decoder.Incomplete()) << testing::PrintToString(prefix);
  }
}

TEST(KeyDecoder, EndlessSequenceDoesNotSwallowLaterKeys) {
  KeyDecoder decoder;
  for (int i = 0; i < 1000; ++i) {
    decoder.Feed(';');
    Drain(decoder);
  }
  decoder.Feed('q');
  const Codes codes = Drain(decoder);
  EXPECT_FALSE(decoder.Incomplete());
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.back(), 'q');
}

// A caller that feeds Room() bytes at a time and takes only one key between
// feeds must get what a caller that drains after every byte gets.
class KeyDecoderQueue : public testing::TestWithParam<End> {
 protected:
  // The codes, and the fewest free slots the queue ever reported.
  std::pair<Codes, std::size_t> FeedRoom(const std::string& stream) {
    // Plays the slow caller: it feeds as many bytes as Room allows, then takes a single key. Since
    // a batch can bring in far more keys than are taken out, the queue is kept close to full.
    KeyDecoder decoder;
    Codes codes;
    std::size_t leastRoom = decoder.Room();
    std::size_t fed = 0;
    // The fixture keeps the batch ends between calls, so those of an earlier stream have to go
    // before new ones are recorded.
    batchEnds_.clear();
    while (fed < stream.size()) {
      leastRoom = std::min(leastRoom, decoder.Room());
      // Room may be 0, and then the batch is empty. The loop still moves on, because the key taken
      // at the end of the round frees space for the next one.
      const std::size_t batch = std::min(decoder.Room(), stream.size() - fed);
      for (std::size_t i = 0; i < batch; ++i) decoder.Feed(static_cast<std::uint8_t>(stream[fed++]));
      if (GetParam() == End::kTimeout) decoder.Timeout();
      // Recorded even for an empty batch, so that FeedDraining repeats exactly as many timeouts at
      // exactly the same places.
      batchEnds_.push_back(fed);
      if (const auto key = decoder.Take()) Append(codes, *key);
    }
    // Once the stream has been fed, the queue still holds what the single takes left behind;
    // without this the end of the stream would be missing from the comparison.
    const Codes rest = Drain(decoder);
    codes.insert(codes.end(), rest.begin(), rest.end());
    return {codes, leastRoom};
  }

  // The same bytes and timeouts, every code taken at once.
  Codes FeedDraining(const std::string& stream) const {
    // Plays the caller that never lets keys pile up and so gives the reference result. It relies
    // on the batch ends of the last FeedRoom call, which therefore has to run first and with the
    // same stream.
    KeyDecoder decoder;
    Codes codes;
    std::size_t fed = 0;
    const auto takeAll = [&] {
      const Codes some = Drain(decoder);
      codes.insert(codes.end(), some.begin(), some.end());
    };
    for (const std::size_t end : batchEnds_) {
      // Emptying the queue after every byte means that it never holds more than one byte's worth
      // of keys, so a full queue cannot influence this result.
      for (; fed < end; ++fed) {
        decoder.Feed(static_cast<std::uint8_t>(stream[fed]));
        takeAll();
      }
      // The timeout has to fall where FeedRoom had it. An ESC at the end of a batch becomes Escape
      // there, but without the timeout it could join the following bytes as Alt or as the start of
      // a sequence.
      if (GetParam() == End::kTimeout) decoder.Timeout();
      takeAll();
    }
    return codes;
  }

 private:
  // The stream position after each batch, written by FeedRoom and read by FeedDraining.
  std::vector<std::size_t> batchEnds_;
};

TEST_P(KeyDecoderQueue, LosesNoKeyWhenFedRoom) {
  // Pieces that give the most keys per byte, and ones held back for later
  // bytes: a batch that ends inside ESC ESC O leaves two keys owing.
  const std::string pieces[] = {"\0"s,        "\033\033x"s, "\033\033O"s, "\033\033"s,
                                "\033[1;3A"s, "\xC3\xA9"s,  "\033"s,      "a"s};
  // The seed fixes the stream, as std::minstd_rand gives the same numbers on every platform, so a
  // failure can be repeated from the seed in its message.
  for (unsigned seed = 1; seed <= 50; ++seed) {
    std::minstd_rand random(seed);
    std::string stream;
    for (int i = 0; i < 600; ++i) stream += pieces[random() % std::size(pieces)];
    // FeedRoom has to come before FeedDraining, which replays the batch ends it records.
    const auto [codes, leastRoom] = FeedRoom(stream);
    // Guards the test itself: if the queue had never come close to full, the comparison below
    // would pass without having tried the case it is meant for.
    ASSERT_LT(leastRoom, 4u) << "the queue never filled up";
    ASSERT_EQ(codes, FeedDraining(stream)) << "seed " << seed;
  }
}

// Runs the same streams with and without a timeout after each batch, since a timeout turns held
// bytes into keys at a moment when the queue may be nearly full.
INSTANTIATE_TEST_SUITE_P(, KeyDecoderQueue, testing::Values(End::kNothing, End::kTimeout),
                         [](const testing::TestParamInfo<End>& info) { return EndName(info.param); });

// Fed past Room() and never drained, the queue keeps the oldest keys in order
// and drops the newest, and decodes as before once it has room again.
TEST(KeyDecoder, FullQueueDropsTheNewestKeys) {
  KeyDecoder decoder;
  // Read while the decoder is still empty, so this is the largest batch a caller could be offered.
  const std::size_t room = decoder.Room();
  std::string fed;
  // Each letter is one byte and one key whose code equals the byte, so the fed string doubles as
  // the list of expected codes.
  for (std::size_t i = 0; i < room + 100; ++i) fed += static_cast<char>('a' + i % 26);
  // The cursor key arrives when the queue is already full. It has to vanish whole, without leaving
  // a stray 0 or 72 among the letters.
  fed += "\033[A";
  for (const char byte : fed) decoder.Feed(static_cast<std::uint8_t>(byte));
  EXPECT_EQ(decoder.Room(), 0u);

  const Codes kept = Drain(decoder);
  // The queue may hold more than Room promised, but not less, so the exact number is left open.
  ASSERT_GE(kept.size(), room);
  // Leaving out the three bytes of ESC [ A gives the number of letters, so fewer keys than that
  // proves that some letters were dropped as well.
  ASSERT_LT(kept.size(), fed.size() - 3);
  // The kept keys must equal the beginning of what was fed, which checks both that the oldest
  // survive and that their order is unchanged.
  EXPECT_EQ(kept, Codes(fed.begin(), fed.begin() + static_cast<std::ptrdiff_t>(kept.size())));
  // A cursor key and a two-byte character show that the overflow left no half-read sequence
  // behind: they give 0, 72 and 130 as in a new decoder.
  for (const char byte : "\033[A\xC3\xA9"s) decoder.Feed(static_cast<std::uint8_t>(byte));
  EXPECT_EQ(Drain(decoder), (Codes{0, 72, 130}));
}

}  // namespace

// Decoding outside text (file paths, messages) from UTF-8 for Java strings.
#include <gtest/gtest.h>

#include <string>

#include "engine/jni.h"

namespace {

struct Utf8Case {
    const char* what;
    // A std::string built from a bare literal stops at the first NUL, so a row with an embedded
    // NUL must pass its length, as the "a\0b" row does with 3.
    std::string utf8;
    std::u16string utf16;
};

// A truncated sequence that was valid so far becomes one U+FFFD: E2 82 at the end gives one. E0 80
// AF gives three, because 80 may not follow E0, so each byte fails on its own.
TEST(Utf8ToUtf16, DecodesValidTextAndReplacesEachMaximalInvalidSubsequence) {
    // Literals are split before A, b, c and d because a hex escape takes in every hex digit that
    // follows: "\x98A" would be one escape, not a byte and a letter.
    const Utf8Case cases[] = {
        {"empty", "", u""},
        {"ascii", "photo.png", u"photo.png"},
        {"two-byte", "\xC3\xA9", u"\u00E9"},
        {"three-byte", "\xE2\x82\xAC", u"\u20AC"},
        {"four-byte becomes a surrogate pair", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
        {"highest code point", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
        {"noncharacter is kept", "\xEF\xBF\xBF", u"\xFFFF"},
        {"embedded NUL is kept", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"lead byte then ASCII", "\xC3\x28", u"\xFFFD("},
        {"stray continuation bytes", "\x80\xBF", u"\xFFFD\xFFFD"},
        {"bytes UTF-8 never uses", "\xC0\xC1\xF5\xFE\xFF", u"\xFFFD\xFFFD\xFFFD\xFFFD\xFFFD"},
        {"overlong two-byte", "\xC0\xAF", u"\xFFFD\xFFFD"},
        {"overlong three-byte", "\xE0\x80\xAF", u"\xFFFD\xFFFD\xFFFD"},
        {"overlong four-byte", "\xF0\x80\x80\xAF", u"\xFFFD\xFFFD\xFFFD\xFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},
        {"cut off at the end", "a\xE2\x82", u"a\xFFFD"},
        {"cut off before ASCII", "\xF0\x9F\x98" "A", u"\xFFFD" "A"},
        {"cut off before a new lead byte", "\xE2\x82\xC3\xA9", u"\xFFFD\u00E9"},
        // The example the Unicode standard gives for U+FFFD substitution (table 3-8).
        {"standard's example", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
         u"a\xFFFD\xFFFD\xFFFD" "b\xFFFD" "c\xFFFD\xFFFD" "d"},
    };
    for (const auto& c : cases) {
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the row's
        // label tells which one failed.
        EXPECT_EQ(engine::jni::utf8ToUtf16(c.utf8), c.utf16) << c.what;
    }
}

}  // namespace

/*
 * Checks String's conversions to and from bytes in several encodings, then its searching,
 * replacing and comparing. Converting out stops at the first character the encoding lacks and
 * reports how far it got, while converting in yields no string at all for malformed bytes.
 */
#include "platform/core/String.h"

#include <gtest/gtest.h>

using plat::Encoding;
using plat::String;

namespace {

// One text with its exact bytes in an encoding. The UTF-16 rows give std::string a length, because
// their zero bytes would end a plain literal early.
struct EncodingCase {
    Encoding encoding;
    std::u16string text;
    std::string bytes;
};

// Each encoding both ways: text to bytes and bytes back to the same text.
const EncodingCase kEncodingCases[] = {
    {Encoding::UTF8, u"caf\u00e9 \u263a", "caf\xc3\xa9 \xe2\x98\xba"},
    {Encoding::MacRoman, u"caf\u00e9 \u00c5\u2122", "caf\x8e \x81\xaa"},
    {Encoding::ISOLatin1, u"caf\u00e9 \u00ff", "caf\xe9 \xff"},
    {Encoding::ASCII, u"plain text", "plain text"},
    {Encoding::UTF16BE, u"a\u00e9", std::string("\x00" "a" "\x00\xe9", 4)},
    {Encoding::UTF16LE, u"a\u00e9", std::string("a\x00\xe9\x00", 4)},
    {Encoding::UTF16, u"a\u00e9", std::string("a\x00\xe9\x00", 4)},
};

TEST(StringEncoding, ConvertsEachEncodingBothWays) {
    for (const EncodingCase& c : kEncodingCases) {
        SCOPED_TRACE(static_cast<uint32_t>(c.encoding));
        String text(c.text);
        size_t converted = 0;
        // With false no byte order mark is written, and plain UTF16 then comes out low byte first,
        // as the table shows.
        EXPECT_EQ(text.toBytes(c.encoding, false, &converted), c.bytes);
        EXPECT_EQ(converted, c.text.size());
        auto back = String::fromBytes(c.bytes, c.encoding);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->units(), c.text);
    }
}

TEST(StringEncoding, StopsBeforeFirstUnrepresentableCharacter) {
    String text(u"ab\u263acd");
    // Starts at a wrong value so that the check proves the call stored the count. It stops at 2,
    // the units before U+263A.
    size_t converted = 99;
    EXPECT_EQ(text.toBytes(Encoding::ASCII, false, &converted), "ab");
    EXPECT_EQ(converted, 2u);
    EXPECT_EQ(text.toBytes(Encoding::ISOLatin1), "ab");
    // U+1F600 takes two UTF-16 units; neither half may leave a byte behind, and the "y" after it
    // is not reached.
    EXPECT_EQ(String(u"x\U0001F600y").toBytes(Encoding::MacRoman), "x");
}

TEST(StringEncoding, RejectsInvalidBytes) {
    // C3 opens a two-byte sequence, but 28 is no continuation byte. Next come a byte beyond
    // ASCII's seven bits and half of a UTF-16 unit.
    EXPECT_FALSE(String::fromBytes(std::string("\xc3\x28", 2), Encoding::UTF8).has_value());
    EXPECT_FALSE(String::fromBytes(std::string("\x80", 1), Encoding::ASCII).has_value());
    EXPECT_FALSE(String::fromBytes(std::string("a", 1), Encoding::UTF16BE).has_value());
}

TEST(StringEncoding, UTF16ExternalFormHasByteOrderMark) {
    String text(u"a");
    std::string bytes = text.toBytes(Encoding::UTF16, true);
    // Two bytes of mark and two for the letter.
    ASSERT_EQ(bytes.size(), 4u);
    auto back = String::fromBytes(bytes, Encoding::UTF16);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->units(), u"a");
    // FE FF announces high byte first, so 00 7A reads as "z"; the mark itself is not part of the
    // text.
    auto big = String::fromBytes(std::string("\xfe\xff\x00z", 4), Encoding::UTF16);
    ASSERT_TRUE(big.has_value());
    EXPECT_EQ(big->units(), u"z");
}

TEST(StringText, FindReplaceAndCompare) {
    String s = String::fromUTF8("hello world");
    EXPECT_EQ(s.find(String::fromUTF8("o")), 4u);
    EXPECT_EQ(s.find(String::fromUTF8("o"), 5), 7u);
    EXPECT_EQ(s.find(String::fromUTF8("z")), String::npos);
    // A start beyond the 11 units is allowed and finds nothing.
    EXPECT_EQ(s.find(String::fromUTF8("o"), 100), String::npos);
    s.replace(0, 5, String::fromUTF8("HI"));
    EXPECT_EQ(s.utf8(), "HI world");
    EXPECT_EQ(String(u"a").compare(String(u"b")), -1);
    EXPECT_EQ(String(u"b").compare(String(u"a")), 1);
    EXPECT_EQ(String(u"a").compare(String(u"a")), 0);
    // Unlike fromBytes, fromUTF8 accepts malformed input: the FF byte becomes U+FFFD, which is EF
    // BF BD in UTF-8.
    EXPECT_EQ(String::fromUTF8("bad \xff byte").utf8(), "bad \xef\xbf\xbd byte");
}

} // namespace

/*
 * Checks a string class that holds a platform string together with an encoding, and the free
 * functions for comparing, lowering and precomposing text. The encoding decides how bytes passed
 * in are read and which bytes cString gives out; the length counts the text itself, whatever the
 * encoding can express.
 */
#include "framework/text/tString.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

TEST(tString, EmptyStringHasEmptyCString) {
    tString s;
    ASSERT_NE(s.cString(), nullptr);
    EXPECT_STREQ(s.cString(), "");
    EXPECT_TRUE(s.isEmpty());
    EXPECT_EQ(s.length(), 0u);
    EXPECT_EQ(s.maxByteLength(), 0u);
    // An empty string holds no platform string at all, yet cString still gives a terminated "", so
    // C functions can take it without a check.
    EXPECT_EQ(s.cfString(), nullptr);
    EXPECT_EQ(s.encoding(), plat::Encoding::UTF8);
}

TEST(tString, CStringStopsAtFirstUnrepresentableCharacter) {
    tString s(plat::makeString("ab\u263a cd"), true);
    EXPECT_STREQ(s.cString(), "ab\u263a cd");
    tString latin("x", 0, plat::Encoding::ISOLatin1);
    latin.assign(plat::makeString("na\u00efve \u263a rest"));
    // Latin 1 has the i with diaeresis, as EF, but not the smiling face, so the bytes end before
    // it. The length still counts all 12 characters: 5, a space, the face, a space and 4.
    EXPECT_STREQ(latin.cString(), "na\xefve ");
    EXPECT_EQ(latin.length(), 12u);
}

TEST(tString, ConstructsFromBytes) {
    tString counted("abcdef", 3);
    EXPECT_STREQ(counted.cString(), "abc");
    // A count of 0 means up to the terminator, not an empty string.
    tString terminated("hello", 0);
    EXPECT_STREQ(terminated.cString(), "hello");
    tString none(nullptr, 0);
    EXPECT_TRUE(none.isEmpty());
    // Room for three letters and the terminator. Once handed over, the buffer must not be freed
    // here.
    char* adopted = static_cast<char*>(std::malloc(4));
    std::strcpy(adopted, "own");
    tString owner(adopted, 0, plat::Encoding::UTF8, false); // the string frees it
    EXPECT_STREQ(owner.cString(), "own");
    // 8E is the e with acute in MacRoman: one byte there, though the same letter takes two in
    // UTF-8.
    tString roman("\x8e", 0, plat::Encoding::MacRoman);
    EXPECT_EQ(roman.characterAt(0), u'\u00e9');
    EXPECT_EQ(roman.maxByteLength(), 1u);
}

TEST(tString, RetainSharesCopyDoesNot) {
    auto text = plat::makeString("shared");
    tString held(text, true);
    tString copied(text, false);
    EXPECT_EQ(held.cfString(), text);
    EXPECT_NE(copied.cfString(), text);
    // differs compares the text, so two separate string objects with the same content give 0.
    EXPECT_EQ(held.differs(copied), 0);
    EXPECT_EQ(held.differs(tString("other", 0)), 1);
}

TEST(tString, AssignFromOtherTakesItsEncoding) {
    tString latin("caf\xe9", 0, plat::Encoding::ISOLatin1);
    tString target;
    target.assign(latin);
    EXPECT_EQ(target.encoding(), plat::Encoding::ISOLatin1);
    EXPECT_STREQ(target.cString(), "caf\xe9");
    tString empty;
    // Assigning an empty string clears the text but doesn't bring its UTF-8 along, unlike the
    // assignment above, which took over Latin 1.
    target.assign(empty);
    EXPECT_TRUE(target.isEmpty());
    EXPECT_EQ(target.encoding(), plat::Encoding::ISOLatin1); // kept
    tString copy(latin);
    EXPECT_STREQ(copy.cString(), "caf\xe9");
    // The cast picks the overload for C strings.
    target.assign(static_cast<const char*>(nullptr));
    EXPECT_TRUE(target.isEmpty());
}

TEST(tString, AppendRules) {
    struct Case {
        const char* start; // nullptr: an empty string
        const char* arg;   // nullptr: none
        const char* expected;
    };
    const Case cases[] = {
        {"a", "b", "ab"}, {nullptr, "b", "b"}, {"a", "", "a"},
        {"a", nullptr, "a"}, // appending nothing never loses the text
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start ? c.start : "(empty)") + "+" + (c.arg ? c.arg : "(none)"));
        tString s;
        // Without a start the string stays as constructed, so the append has no platform string to
        // add to.
        if (c.start) s.assign(c.start);
        s.append(c.arg);
        EXPECT_STREQ(s.cString(), c.expected);
    }
    tString a("a", 0), b("b", 0), empty;
    a.append(b);
    EXPECT_STREQ(a.cString(), "ab");
    a.append(empty);
    EXPECT_STREQ(a.cString(), "ab");
    empty.append(b);
    EXPECT_STREQ(empty.cString(), "b");
}

TEST(tString, PlusOperators) {
    tString a("a", 0), b("b", 0), empty;
    EXPECT_STREQ((a + b).cString(), "ab");
    EXPECT_STREQ((a + empty).cString(), "a");
    EXPECT_STREQ((empty + b).cString(), "b");
    EXPECT_TRUE((empty + empty).isEmpty());
    EXPECT_STREQ(("x" + b).cString(), "xb");
    EXPECT_STREQ(("x" + empty).cString(), "x");
    EXPECT_STREQ((static_cast<const char*>(nullptr) + b).cString(), "b");
    tString latin("\xe9", 0, plat::Encoding::ISOLatin1);
    // A Latin 1 and a UTF-8 operand give a UTF-8 sum, so the single byte E9 comes out as C3 A9.
    EXPECT_EQ((latin + b).encoding(), plat::Encoding::UTF8);
    // The literal is split because b is a hex digit and would be read as part of the escape.
    EXPECT_STREQ((latin + b).cString(), "\xc3\xa9" "b");
}

TEST(strCompareNoCase, Table) {
    struct Case {
        const char* a;
        const char* b;
        size_t n;
        int sign;
    };
    // n limits the comparison: abc and ABD are equal for 2 characters and differ at the third. An
    // n of 0 means no limit, so x still sorts before y.
    const Case cases[] = {
        {"abc", "ABD", 2, 0}, {"abc", "ABD", 3, -1}, {"abc", "abc", 10, 0},
        {"ab", "abc", 10, -1}, {"abc", "ab", 10, 1},  {"x", "y", 0, -1},
        {"x", "X", 0, 0},      {"", "", 5, 0},        {"@", "`", 1, 0}, // differ only in 0x20
        {"B", "a", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b + " n=" + std::to_string(c.n));
        int r = strCompareNoCase(c.a, c.b, c.n);
        // Reduced to -1, 0 or 1, as the size of the result is not part of what is checked.
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
    }
}

TEST(strToLower, LowersInPlace) {
    // An array and not a pointer to a literal, since the text is changed where it stands.
    char text[] = "MiXeD 123";
    EXPECT_EQ(strToLower(text), text);
    EXPECT_STREQ(text, "mixed 123");
}

std::u16string precomposed(std::u16string text) {
    plat::String s(std::move(text));
    EXPECT_EQ(wkxPrecomposeString(&s), 0);
    return s.units();
}

TEST(Precompose, Cases) {
    EXPECT_EQ(precomposed(u"e\u0301"), u"\u00e9");
    // A mark with no letter before it stays as it is, and so does one after x, for which no
    // composed letter exists.
    EXPECT_EQ(precomposed(u"\u0301e"), u"\u0301e");
    EXPECT_EQ(precomposed(u"x\u0301"), u"x\u0301");
    // Only the first mark is taken in; no single character has both, so the second one stays
    // behind the composed letter.
    EXPECT_EQ(precomposed(u"a\u0301\u0308"), u"\u00e1\u0308");
    EXPECT_EQ(precomposed(u"i\u0307"), u"i\u0307");
    EXPECT_EQ(precomposed(u"I\u0307"), u"\u0130");
    // Each composition shortens the text by one unit, so later pairs are met at shifted positions.
    EXPECT_EQ(precomposed(u"ne\u0301e\u0301 e\u0301"), u"n\u00e9\u00e9 \u00e9");
    EXPECT_EQ(wkxPrecomposeString(nullptr), -50);
}

// Every base letter of every mark's table composes to the letter Unicode's
// canonical composition names.
TEST(Precompose, EveryTableEntry) {
    struct Table {
        char16_t mark;
        std::u16string bases, expected;
    };
    const Table tables[] = {
        {0x0300, u"AaEeIiNnOoUu", u"ÀàÈèÌìǸǹÒòÙù"},
        {0x0301, u"AaCcEeGgIiLlNnOoRrSsUuYyZzΑΕΗΙΟΥΩαεηιουωГКгк",
         u"ÁáĆćÉéǴǵÍíĹĺŃńÓóŔŕŚśÚúÝýŹźΆΈΉΊΌΎΏάέήίόύώЃЌѓќ"},
        {0x0302, u"AaCcEeGgHhIiJjOoSsUuWwYy", u"ÂâĈĉÊêĜĝĤĥÎîĴĵÔôŜŝÛûŴŵŶŷ"},
        {0x0303, u"AaIiNnOoUu", u"ÃãĨĩÑñÕõŨũ"},
        {0x0304, u"AaEeIiOoUuYy", u"ĀāĒēĪīŌōŪūȲȳ"},
        {0x0306, u"AaEeGgIiOoUuУИиу", u"ĂăĔĕĞğĬĭŎŏŬŭЎЙйў"},
        {0x0307, u"AaCcEeGgIOoZz", u"ȦȧĊċĖėĠġİȮȯŻż"},
        {0x0308, u"AaEeIiOoUuYyΙΥιυϒЕІеі", u"ÄäËëÏïÖöÜüŸÿΪΫϊϋϔЁЇёї"},
        {0x030A, u"AaUu", u"ÅåŮů"},
        {0x030B, u"OoUu", u"ŐőŰű"},
        {0x030C, u"AaCcDdEeGgHhIijKkLlNnOoRrSsTtUuZz", u"ǍǎČčĎďĚěǦǧȞȟǏǐǰǨǩĽľŇňǑǒŘřŠšŤťǓǔŽž"},
        {0x030F, u"AaEeIiOoRrUu", u"ȀȁȄȅȈȉȌȍȐȑȔȕ"},
        {0x0311, u"AaEeIiOoRr", u"ȂȃȆȇȊȋȎȏȒȓ"},
        {0x0327, u"CcEeGgKkLlNnRrSsTt", u"ÇçȨȩĢģĶķĻļŅņŖŗŞşŢţ"},
        {0x0328, u"AaEeIiOoUu", u"ĄąĘęĮįǪǫŲų"},
    };
    for (const Table& t : tables) {
        // The two strings are matched unit by unit; a slip in the table should stop here and not
        // look like a failed composition.
        ASSERT_EQ(t.bases.size(), t.expected.size());
        std::u16string decomposed;
        // All pairs of a mark go into one string, so this also shows that a letter after a mark
        // starts a new pair: A, mark, a, mark gives two letters.
        for (char16_t base : t.bases) {
            decomposed += base;
            decomposed += t.mark;
        }
        // Names the mark in a failure message, as a decimal number.
        SCOPED_TRACE(static_cast<int>(t.mark));
        EXPECT_EQ(precomposed(decomposed), t.expected);
    }
}

TEST(Precompose, UTF8InPlace) {
    // The buffer needs no spare room: an e and its mark take three bytes and the composed letter
    // two, so the text can only shrink.
    char text[] = "Rene\xcc\x81 cafe\xcc\x81";
    EXPECT_EQ(wkxPrecomposeUTF8(text), 0);
    EXPECT_STREQ(text, "Ren\xc3\xa9 caf\xc3\xa9");
    char invalid[] = "bad \xff";
    // Invalid UTF-8 is left as it was and still gives 0, so that result doesn't tell whether
    // anything was composed.
    EXPECT_EQ(wkxPrecomposeUTF8(invalid), 0);
    EXPECT_STREQ(invalid, "bad \xff");
    EXPECT_EQ(wkxPrecomposeUTF8(nullptr), -50);
}

} // namespace

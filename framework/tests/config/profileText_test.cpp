/*
 * Checks the profile text parser and editor on strings in memory, with no file or cache involved.
 * Two tables drive most of it: one pairs a text and a lookup with the exact bytes get() must leave
 * in the buffer, the other pairs a text and an edit with the whole text that set() must leave
 * behind. The remaining tests cover buffer sizes, the check of raw bytes, the size limit and
 * lookups that follow edits.
 */
#include "framework/config/profileText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct GetCase {
    const char* what;
    std::string text;
    const char* section;
    const char* key;
    int32_t code;
    std::string answer;   // bytes up to and including the terminating NUL(s)
};

void PrintTo(const GetCase& c, std::ostream* os) { *os << c.what; }

class profileTextGet : public ::testing::TestWithParam<GetCase> {};

TEST_P(profileTextGet, Reads) {
    const GetCase& c = GetParam();
    profileText t(c.text);
    char buffer[256];
    // The filler makes a terminating NUL that get() fails to write show up as a mismatch, since
    // the buffer holds no zero bytes beforehand.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(t.get(c.section, c.key, buffer, sizeof buffer), c.code) << c.what;
    if (c.code == profileErrNone) {
        // Compared by length, not as a C string, because name lists hold NULs between the names.
        // The answers carry the s suffix for the same reason: a plain literal would stop at its
        // first NUL.
        EXPECT_EQ(std::string(buffer, c.answer.size()), c.answer) << c.what;
    }
}

using namespace std::string_literals;

// A null key asks for the key names of a section, and a null section for the section names; each
// name ends in a NUL and one more closes the list. So "[AB]" and "[CDEF]" give AB, NUL, CDEF, NUL,
// NUL. Key listing passes over comments, lines without "=" and lines with an empty key, and an
// empty section name hides every section after it.
INSTANTIATE_TEST_SUITE_P(
    Format, profileTextGet,
    ::testing::Values(
        GetCase{"plain", "[S]\rk=v\r", "S", "k", 0, "v\0"s},
        GetCase{"LF ends", "[S]\nk=v\n", "S", "k", 0, "v\0"s},
        GetCase{"CRLF is one end", "[S]\r\nk=v\r\n", "S", "k", 0, "v\0"s},
        GetCase{"LF CR is two ends", "[S]\n\rk=v", "S", "k", 0, "v\0"s},
        GetCase{"quoted, trailing blank", "[S]\rkey = 'x y' \r", "S", "key", 0, "x y\0"s},
        GetCase{"unbalanced quote", "[S]\rkey = 'x\r", "S", "key", 0, "'x\0"s},
        GetCase{"mixed quotes kept", "[S]\rkey=\"x'\r", "S", "key", 0, "\"x'\0"s},
        GetCase{"lone quote kept", "[S]\rkey=\"\r", "S", "key", 0, "\"\0"s},
        GetCase{"empty value", "[S]\rkey =\r", "S", "key", 0, "\0"s},
        GetCase{"tabs are blanks", "[S]\r\tkey\t=\tv\t\r", "S", "key", 0, "v\0"s},
        GetCase{"comment line", "[S]\r ; a=b\ra=c\r", "S", "a", 0, "c\0"s},
        GetCase{"no end-of-line comments", "[S]\ra=b ; c\r", "S", "a", 0, "b ; c\0"s},
        GetCase{"section case folded", "[Graphics]\rk=1\r", "graphics", "k", 0, "1\0"s},
        GetCase{"blanks are part of the name", "[ Graphics ]\rk=1\r", "Graphics", "k",
                profileErrNotFound, ""},
        GetCase{"blank before the bracket", "  [S] trailing\rk=1\r", "S", "k", 0, "1\0"s},
        GetCase{"first section wins", "[S]\rk=1\r[s]\rk=2\r", "S", "k", 0, "1\0"s},
        GetCase{"first key wins", "[S]\rK=1\rk=2\r", "S", "k", 0, "1\0"s},
        GetCase{"before first header ignored", "k=0\r[S]\rk=1\r", "S", "k", 0, "1\0"s},
        GetCase{"empty name ends the sections", "[A]\r[]\r[B]\rk=1\r", "B", "k",
                profileErrNotFound, ""},
        GetCase{"empty key line is skipped", "[S]\r=x\rk=1\r", "S", "k", 0, "1\0"s},
        GetCase{"bracket line ends the keys", "[S]\r[oops\rk=1\r", "S", "k", profileErrNotFound,
                ""},
        GetCase{"missing key", "[S]\rk=1\r", "S", "j", profileErrNotFound, ""},
        GetCase{"last line without end", "[S]\rk=1", "S", "k", 0, "1\0"s},
        GetCase{"section names", "[AB]\r[CDEF]\rx=1\r", nullptr, nullptr, 0, "AB\0CDEF\0\0"s},
        GetCase{"names stop at an empty one", "[A]\r[]\r[B]\r", nullptr, nullptr, 0, "A\0\0"s},
        GetCase{"no sections", "k=1\r", nullptr, nullptr, 0, "\0"s},
        GetCase{"key names", "[S]\ra=1\r;c=2\rjunk\r=3\rb = 4\r[T]\rz=1\r", "S", nullptr, 0,
                "a\0b\0\0"s}));

// A value that does not fit is still delivered in part, with its NUL: four bytes hold "abc" and
// the code tells of the cut. Six characters need seven bytes to succeed.
TEST(profileText, ValueIsCutToTheBuffer) {
    profileText t("[S]\rk=abcdef\r");
    char buffer[4];
    EXPECT_EQ(t.get("S", "k", buffer, sizeof buffer), profileErrTooLarge);
    EXPECT_STREQ(buffer, "abc");
    char exact[7];
    EXPECT_EQ(t.get("S", "k", exact, sizeof exact), profileErrNone);
    EXPECT_STREQ(exact, "abcdef");
}

// Names are written whole or not at all, and room for the closing NUL is counted before a name is
// copied. AB takes 3 bytes, CDEF 5 and the close 1, so 9 fit and 8 do not. After a failure the
// closing NUL is absent, so the list must not be walked.
TEST(profileText, ListingStopsBeforeTheNameThatDoesNotFit) {
    profileText t("[AB]\r[CDEF]\r");
    char buffer[9];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(t.get(nullptr, nullptr, buffer, 8), profileErrTooLarge);
    EXPECT_EQ(std::string(buffer, 9), "AB\0######"s);
    EXPECT_EQ(t.get(nullptr, nullptr, buffer, 9), profileErrNone);
    EXPECT_EQ(std::string(buffer, 9), "AB\0CDEF\0\0"s);
    // A first name that does not fit leaves the buffer untouched.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(t.get(nullptr, nullptr, buffer, 3), profileErrTooLarge);
    EXPECT_EQ(std::string(buffer, 9), "#########");
}

struct PrepareCase {
    std::string bytes;
    int32_t code;
    std::string text;
};

// prepare() edits the string in place. One 0x1A is dropped when it is the very last byte, but
// anywhere else it makes the bytes no text, as a NUL does. A text of just one CR becomes empty,
// while a lone LF stays.
TEST(profileText, PrepareChecksTheBytes) {
    const PrepareCase cases[] = {
        {"[S]\rk=v\r", 0, "[S]\rk=v\r"},
        {"[S]\x1a", 0, "[S]"},
        {"[S]\x1a\r", profileErrNotText, ""},
        {"[S]\0k"s, profileErrNotText, ""},
        {"\r", 0, ""},
        {"\r\x1a", 0, ""},
        {"\n", 0, "\n"},
    };
    for (const PrepareCase& c : cases) {
        std::string bytes = c.bytes;
        EXPECT_EQ(profileText::prepare(bytes), c.code) << c.bytes;
        if (c.code == 0) {
            EXPECT_EQ(bytes, c.text);
        }
    }
}

struct EditCase {
    const char* what;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    int32_t code;
    std::string after;
    bool changed;
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.what; }

class profileTextEdit : public ::testing::TestWithParam<EditCase> {};

TEST_P(profileTextEdit, KeepsEverythingElse) {
    const EditCase& c = GetParam();
    profileText t(c.before);
    // Starts as the opposite of the expected answer, so set() has to store the flag in every case,
    // refused edits included.
    bool changed = !c.changed;
    EXPECT_EQ(t.set(c.section, c.key, c.value, changed), c.code) << c.what;
    EXPECT_EQ(t.text(), c.after) << c.what;
    EXPECT_EQ(changed, c.changed) << c.what;
}

// Mixes CRLF and LF ends, blanks around a key and its value, and comments before and after the
// keys, so an edit that tidied up any neighbouring byte would show.
const std::string kFile = "; top\r\n[A]\r\n a = 1 \r\n; note\r\n\r\n[B]\nx=2\n";

// A replaced value runs from just after "=" to the line end, so " a = 1 " becomes " a =9". New
// lines end in a bare CR whatever the text uses, and a new key goes right after the last key line,
// ahead of trailing comments. A new section gets a blank line before it unless it starts the text,
// and goes before an empty header, behind which lookups would not find it. A rewrite that differs
// only in letter case alters the text but reports no change.
INSTANTIATE_TEST_SUITE_P(
    Edits, profileTextEdit,
    ::testing::Values(
        EditCase{"replace keeps blanks before =", kFile, "A", "a", "9", 0,
                 "; top\r\n[A]\r\n a =9\r\n; note\r\n\r\n[B]\nx=2\n", true},
        EditCase{"new key before trailing comment", kFile, "a", "b", "3", 0,
                 "; top\r\n[A]\r\n a = 1 \r\nb=3\r; note\r\n\r\n[B]\nx=2\n", true},
        EditCase{"new key in last section", kFile, "B", "y", "3", 0, kFile + "y=3\r", true},
        EditCase{"new key after header only", "[A]\r[B]\r", "A", "k", "v", 0,
                 "[A]\rk=v\r[B]\r", true},
        EditCase{"new key after unterminated last line", "[A]\rk=1", "A", "j", "2", 0,
                 "[A]\rk=1\rj=2\r", true},
        EditCase{"new key after unterminated header", "[A]", "A", "j", "2", 0, "[A]\rj=2\r",
                 true},
        EditCase{"new section in empty text", "", "S", "k", "v", 0, "[S]\rk=v\r", true},
        EditCase{"new section after text", "[A]\r", "S", "k", "v", 0, "[A]\r\r[S]\rk=v\r", true},
        EditCase{"new section before an empty header", "[A]\r[]\r[S]\r", "S", "k", "v", 0,
                 "[A]\r\r[S]\rk=v\r[]\r[S]\r", true},
        EditCase{"new section before a leading empty header", "[]\r", "S", "k", "v", 0,
                 "[S]\rk=v\r[]\r", true},
        EditCase{"remove key line", kFile, "A", "A", nullptr, 0,
                 "; top\r\n[A]\r\n; note\r\n\r\n[B]\nx=2\n", true},
        EditCase{"remove missing key", kFile, "A", "zz", nullptr, profileErrNotFound, kFile,
                 false},
        EditCase{"remove section", kFile, "A", nullptr, nullptr, 0, "; top\r\n[B]\nx=2\n", true},
        EditCase{"remove last section", kFile, "B", nullptr, nullptr, 0,
                 "; top\r\n[A]\r\n a = 1 \r\n; note\r\n\r\n", true},
        EditCase{"remove missing section", kFile, "C", nullptr, nullptr, profileErrNotFound,
                 kFile, false},
        EditCase{"remove everything", kFile, nullptr, nullptr, nullptr, 0, "", true},
        EditCase{"case-only rewrite is no change", "[S]\rk=true\r", "S", "k", "TRUE", 0,
                 "[S]\rk=TRUE\r", false},
        EditCase{"same value is no change", "[S]\rk=v\r", "S", "k", "v", 0, "[S]\rk=v\r", false},
        EditCase{"first of two sections edited", "[S]\rk=1\r[S]\rk=2\r", "S", "k", "3", 0,
                 "[S]\rk=3\r[S]\rk=2\r", true},
        EditCase{"line end in a value refused", "[S]\r", "S", "k", "a\r[X]", profileErrBadValue,
                 "[S]\r", false},
        EditCase{"line end in a key refused", "[S]\r", "S", "k\nj", "1", profileErrBadValue,
                 "[S]\r", false},
        EditCase{"= in a key refused", "[S]\r", "S", "a=b", "1", profileErrBadValue, "[S]\r",
                 false},
        EditCase{"] in a section refused", "", "a]b", "k", "1", profileErrBadValue, "", false},
        EditCase{"empty section refused", "", "", "k", "1", profileErrBadValue, "", false}));

// The text around the value takes 7 bytes: "[S]", CR, "k=" and the last CR. A value of
// profileMaxText - 6 would make the text one byte too long and must leave it as it was;
// profileMaxText - 7 lands exactly on the limit and is accepted.
TEST(profileText, EditThatWouldPassTheLimitChangesNothing) {
    std::string big = "[S]\rk=" + std::string(profileMaxText - 8, 'x') + "\r";
    ASSERT_EQ(big.size(), profileMaxText - 1);
    profileText t(big);
    bool changed = false;
    EXPECT_EQ(t.set("S", "k", std::string(profileMaxText - 8 + 2, 'y').c_str(), changed),
              profileErrTooLarge);
    EXPECT_EQ(t.text(), big);
    EXPECT_EQ(t.set("S", "k", std::string(profileMaxText - 8 + 1, 'y').c_str(), changed), 0);
    EXPECT_EQ(t.length(), profileMaxText);
}

TEST(profileText, RememberedSectionFollowsEdits) {
    // Lookups of the same section after edits in front of it still find the
    // header at its new place.
    profileText t("[A]\rk=1\r[B]\rk=2\r");
    char buffer[16];
    ASSERT_EQ(t.get("B", "k", buffer, sizeof buffer), 0);
    bool changed = false;
    // Three more characters move the header of B from offset 8 to 11; removing section A below
    // then moves it to 0. A position remembered from the first lookup would be stale both times.
    ASSERT_EQ(t.set("A", "k", "1111", changed), 0);
    ASSERT_EQ(t.get("B", "k", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "2");
    ASSERT_EQ(t.set("A", nullptr, nullptr, changed), 0);
    ASSERT_EQ(t.get("B", "k", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "2");
    EXPECT_EQ(t.text(), "[B]\rk=2\r");
}

} // namespace

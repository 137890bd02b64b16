/*
 * Checks the property-list reader and writer in XML and binary. Values are written and read back,
 * then compared as whole trees, and hand-made input covers what other writers produce and what
 * must be refused. The binary cases are built byte by byte, first from one small list whose bytes
 * are changed singly, later from generated objects for sharing and deep nesting. The file tests at
 * the end add the status codes for paths and check what a failed write leaves behind.
 */
#include "platform/core/PropertyList.h"

#include "platform/core/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using plat::Array;
using plat::Date;
using plat::PropertyListFormat;
using plat::Value;
using plat::ValueRef;
using plat::testing::readText;
using plat::testing::TempFolder;
using plat::testing::writeText;

namespace {

// The string carries its own length, so NUL bytes inside a binary list are copied like the rest.
std::vector<uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// Nested dictionaries holding every kind of value, with the awkward cases of
// each: text that XML must escape, text outside ASCII and the BMP, integers
// at every width and both ends of the range, dates on both sides of 2001.
ValueRef everyKind() {
    using L = std::numeric_limits<int64_t>;
    // Each call builds a new tree, so a test may change its copy. The reals include a NaN, so
    // comparing two such trees relies on Value's equality treating NaN as equal to NaN, unlike the
    // plain == of doubles.
    return Value::dictionary({
        {"strings", Value::array({
                        Value::string(""),
                        Value::string("plain"),
                        Value::string("<tag> & \"quotes\" ]]> 'apos'"),
                        Value::string("caf\u00e9 \u263a \U0001F3A8"),
                        Value::string("tab\tline\nend"),
                        Value::string("   leading and trailing spaces   "),
                    })},
        {"integers", Value::array({
                         Value::integer(0),
                         Value::integer(-1),
                         Value::integer(255),
                         Value::integer(256),
                         Value::integer(65536),
                         Value::integer(4294967296),
                         Value::integer(L::max()),
                         Value::integer(L::min()),
                     })},
        {"reals", Value::array({
                      Value::real(0.1),
                      Value::real(-2.5),
                      Value::real(1e300),
                      Value::real(5e-324),
                      Value::real(1.0),
                      Value::real(INFINITY),
                      Value::real(-INFINITY),
                      Value::real(std::nan("")),
                  })},
        {"booleans", Value::array({Value::boolean(true), Value::boolean(false)})},
        {"data", Value::array({Value::data({}), Value::data({0, 1, 0xff, 0}),
                               Value::data(plat::Data(1000, 0xa5))})},
        {"dates", Value::array({Value::date(Date{0}), Value::date(Date{789012345}),
                                Value::date(Date{-31536000})})},
        {"", Value::string("the empty key")},
        {"\u00e9t\u00e9",
         Value::dictionary({
             {"empty array", Value::array()},
             {"empty dictionary", Value::dictionary()},
             {"deeper",
              Value::dictionary({{"deepest", Value::array({Value::array({Value::integer(42)})})}})},
         })},
    });
}

const PropertyListFormat kFormats[] = {PropertyListFormat::XML, PropertyListFormat::Binary};

const char* nameOf(PropertyListFormat format) {
    return format == PropertyListFormat::XML ? "XML" : "binary";
}

plat::PropertyListRead roundTrip(const ValueRef& value, PropertyListFormat format) {
    std::vector<uint8_t> bytes;
    // ASSERT macros need a function returning void, so a failed write is recorded here and the
    // read still goes ahead.
    EXPECT_EQ(plat::writePropertyList(*value, format, &bytes), plat::kStatusOK);
    return plat::readPropertyList(bytes);
}

TEST(PropertyList, RoundTripsEveryKindInBothFormats) {
    for (PropertyListFormat format : kFormats) {
        SCOPED_TRACE(nameOf(format));
        plat::PropertyListRead read = roundTrip(everyKind(), format);
        ASSERT_EQ(read.status, plat::kStatusOK);
        // A fatal check, because the lines below dereference the value.
        ASSERT_TRUE(read.value);
        EXPECT_EQ(read.format, format);
        EXPECT_EQ(*read.value, *everyKind());
    }
}

TEST(PropertyList, RoundTripsBareValuesAtTheRoot) {
    // The root need not be a dictionary; scalars and an empty array must survive on their own.
    const ValueRef roots[] = {Value::string("alone"), Value::integer(-7), Value::real(0.5),
                              Value::boolean(true),   Value::data({1}),   Value::array()};
    for (PropertyListFormat format : kFormats) {
        for (const ValueRef& root : roots) {
            SCOPED_TRACE(nameOf(format));
            plat::PropertyListRead read = roundTrip(root, format);
            ASSERT_TRUE(read.value);
            EXPECT_EQ(*read.value, *root);
        }
    }
}

TEST(PropertyList, DatePrecisionOfEachFormat) {
    // XML rounds down, not towards zero: -1.5 becomes -2. Binary rounds to the nearest
    // microsecond: 123.4567891 becomes 123.456789 and 59.9999999 becomes 60, while XML cuts the
    // same value to 59. The results are compared exactly, so the reader has to arrive at the very
    // double that the literal gives.
    struct Case {
        double seconds;
        double xml;    // whole seconds, cut to the second before
        double binary; // microseconds
    } cases[] = {
        {1.75, 1, 1.75},
        {-1.5, -2, -1.5},
        {-86400.25, -86401, -86400.25},
        {123.4567891, 123, 123.456789},
        {59.9999999, 59, 60},
        {1.500014, 1, 1.500014},
        {-0.5, -1, -0.5},
        {-2.999993, -3, -2.999993},
        {2147483646.999999, 2147483646, 2147483646.999999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        ValueRef date = Value::date(Date{c.seconds});
        EXPECT_EQ(roundTrip(date, PropertyListFormat::XML).value->asDate()->seconds, c.xml);
        EXPECT_EQ(roundTrip(date, PropertyListFormat::Binary).value->asDate()->seconds, c.binary);
    }
}

// Every microsecond of a few seconds on both sides of 2001 comes back as it
// went, and again after a second trip.
TEST(PropertyList, BinaryDatesKeepEachMicrosecond) {
    Array dates;
    // A sample of 2001 dates, not all six million. The step is one short of 3000, so the last
    // three digits of the microseconds shift by one each time and run through all their values.
    for (int64_t micros = -3000000; micros <= 3000000; micros += 2999) {
        dates.push_back(Value::date(Date{static_cast<double>(micros) / 1e6}));
    }
    ValueRef root = Value::array(dates);
    plat::PropertyListRead once = roundTrip(root, PropertyListFormat::Binary);
    ASSERT_TRUE(once.value);
    EXPECT_EQ(*once.value, *root);
    // Writes what was just read, so an error that builds up from trip to trip would show even if
    // the first trip passed.
    plat::PropertyListRead twice = roundTrip(once.value, PropertyListFormat::Binary);
    ASSERT_TRUE(twice.value);
    EXPECT_EQ(*twice.value, *root);
}

TEST(PropertyList, RefusesValuesItCannotStore) {
    // Wraps an empty array `depth` times, which makes depth + 1 arrays with the innermost at depth
    // `depth` below the root. nested(0) is a single empty array.
    auto nested = [](size_t depth) {
        ValueRef value = Value::array();
        for (size_t i = 0; i < depth; ++i)
            value = Value::array({value});
        return value;
    };
    // Values that can be built in memory but not written. The date 2147483647.0 is just outside
    // the range: 2147483646.999999 is stored in the date precision test above.
    struct Case {
        const char* what;
        ValueRef value;
    } cases[] = {
        {"NUL in a string", Value::string(std::string_view("a\0b", 3))},
        {"NUL in a key", Value::dictionary({{std::string("k\0", 2), Value::integer(1)}})},
        {"null element", Value::array({Value::integer(1), nullptr})},
        {"null dictionary value", Value::dictionary({{"k", nullptr}})},
        {"date too late", Value::date(Date{3e9})},
        {"date at the end of the range", Value::date(Date{2147483647.0})},
        {"date too early", Value::date(Date{-3e9})},
        {"date not a number", Value::date(Date{std::nan("")})},
        {"nesting too deep", nested(plat::kPropertyListMaxDepth + 1)},
    };
    for (PropertyListFormat format : kFormats) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(nameOf(format)) + ": " + c.what);
            // The lone 7 is a marker: a refused write must leave the caller's buffer as it was,
            // neither cleared nor partly filled.
            std::vector<uint8_t> bytes{7};
            EXPECT_EQ(plat::writePropertyList(*c.value, format, &bytes), plat::kStatusParam);
            EXPECT_EQ(bytes, std::vector<uint8_t>{7});
        }
    }
    // The other side of the limit: one level less than the refused case is still written and read.
    EXPECT_TRUE(roundTrip(nested(plat::kPropertyListMaxDepth), PropertyListFormat::XML).value);
}

// A list as another program writes it: comments, indentation, base64 broken
// over lines, a date in the standard form.
TEST(PropertyList, ReadsXMLFromOtherWriters) {
    const std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<!-- defaults -->
<dict>
    <key>HelpFontName</key>
    <string>Jester &amp; co</string>
    <key>HelpFontSize</key>
    <integer>-14</integer>
    <key>Scale</key>
    <real>1.5</real>
    <key>Loginless</key>
    <true/>
    <key>Pixels</key>
    <data>
    AAEC
    /w==
    </data>
    <key>Since</key>
    <date>2001-01-01T00:01:00Z</date>
    <key>Empty</key>
    <array/>
    <key>Mask</key>
    <integer> 0xFF </integer>
    <key>Far</key>
    <real>+infinity</real>
</dict>
</plist>
)";
    plat::PropertyListRead read = plat::readPropertyList(bytesOf(xml));
    ASSERT_EQ(read.status, plat::kStatusOK);
    // The base64 text "AAEC" and "/w==" joins across the line break into the bytes 0, 1, 2 and
    // 0xff. The date is one minute after the start of 2001, hence 60. The hexadecimal integer is
    // read as 255 in spite of the spaces around it.
    ValueRef expected = Value::dictionary({
        {"HelpFontName", Value::string("Jester & co")},
        {"HelpFontSize", Value::integer(-14)},
        {"Scale", Value::real(1.5)},
        {"Loginless", Value::boolean(true)},
        {"Pixels", Value::data({0, 1, 2, 0xff})},
        {"Since", Value::date(Date{60})},
        {"Empty", Value::array()},
        {"Mask", Value::integer(255)},
        {"Far", Value::real(INFINITY)},
    });
    EXPECT_EQ(*read.value, *expected);
}

// The smallest binary list, assembled by hand: {"a": 1}.
std::string smallBinary() {
    // The header takes bytes 0 to 7, so object 0 starts at 8, object 1 at 11 (0x0b) and object 2
    // at 13 (0x0d). The offset table follows at 15, and the 32-byte trailer starts at 18. Tests
    // that change single bytes count on these positions.
    std::string bytes = "bplist00";
    bytes += std::string("\xd1\x01\x02", 3); // object 0: dictionary of one entry, key 1, value 2
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // the "a" would become part of the escape.
    bytes += std::string("\x51"
                         "a",
                         2);                 // object 1: ASCII string "a"
    bytes += std::string("\x10\x01", 2);     // object 2: integer 1
    bytes += std::string("\x08\x0b\x0d", 3); // offset table
    // The count, top object and table position are 8-byte big-endian fields, so a small number
    // goes in the last byte of each: 15, 23 and 31.
    std::string trailer(32, '\0');
    trailer[6] = 1;   // offset size
    trailer[7] = 1;   // object reference size
    trailer[15] = 3;  // object count
    trailer[23] = 0;  // top object
    trailer[31] = 15; // offset table position
    return bytes + trailer;
}

TEST(PropertyList, ReadsBinaryFromOtherWriters) {
    plat::PropertyListRead read = plat::readPropertyList(bytesOf(smallBinary()));
    ASSERT_EQ(read.status, plat::kStatusOK);
    EXPECT_EQ(read.format, PropertyListFormat::Binary);
    EXPECT_EQ(*read.value, *Value::dictionary({{"a", Value::integer(1)}}));
}

TEST(PropertyList, SkipsAByteOrderMarkBeforeXML) {
    // The three bytes of the UTF-8 mark come before the XML declaration, so the reader has to skip
    // them before it can tell the format.
    const std::string xml = "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<plist version=\"1.0\"><string>marked</string></plist>";
    plat::PropertyListRead read = plat::readPropertyList(bytesOf(xml));
    ASSERT_TRUE(read.value);
    EXPECT_EQ(*read.value, *Value::string("marked"));
}

TEST(PropertyList, DuplicateKeysKeepTheLastValue) {
    const std::string xml = "<plist><dict><key>k</key><integer>1</integer>"
                            "<key>k</key><integer>2</integer></dict></plist>";
    plat::PropertyListRead read = plat::readPropertyList(bytesOf(xml));
    ASSERT_TRUE(read.value);
    EXPECT_EQ(*read.value, *Value::dictionary({{"k", Value::integer(2)}}));
}

// Takes the bytes by value, so the caller's valid list stays unchanged for the next case.
std::string withByte(std::string bytes, size_t at, char value) {
    bytes[at] = value;
    return bytes;
}

TEST(PropertyList, MalformedInputIsAnError) {
    const std::string good = smallBinary();
    // Equals 50 - 32 = 18. In the cases below, bytes 9 and 10 are the key and value references of
    // the dictionary, 11 is the string's marker, 12 its letter and 13 the integer's marker.
    // Setting byte 10 to 0, for example, makes the dictionary its own value, and 0x5e at byte 11
    // claims 14 characters.
    const size_t trailer = good.size() - 32;
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"binary magic alone", "bplist00"},
        {"not a list", "hello, world"},
        {"unclosed XML", "<plist><dict><key>a</key><string>b"},
        {"mismatched tags", "<plist><array><string>x</array></string></plist>"},
        {"value without key", "<plist><dict><string>a</string></dict></plist>"},
        {"unknown tag", "<plist><colour>red</colour></plist>"},
        {"integer that is not a number", "<plist><integer>abc</integer></plist>"},
        {"integer with a fraction", "<plist><integer>5.0</integer></plist>"},
        {"integer with a leading zero", "<plist><integer>010</integer></plist>"},
        {"integer without text", "<plist><integer/></plist>"},
        {"integer above 64 bits", "<plist><integer>9223372036854775808</integer></plist>"},
        {"integer below 64 bits", "<plist><integer>-9223372036854775809</integer></plist>"},
        {"real with a comma", "<plist><real>1,5</real></plist>"},
        {"real with trailing text", "<plist><real>1e5x</real></plist>"},
        {"date without a time", "<plist><date>2001-01-01</date></plist>"},
        {"date that is not one", "<plist><date>garbage</date></plist>"},
        {"date after 2069", "<plist><date>9999-12-31T23:59:59Z</date></plist>"},
        {"date before 1933", "<plist><date>1800-01-01T00:00:00Z</date></plist>"},
        {"binary offset table past the end", withByte(good, good.size() - 1, '\x7f')},
        {"binary top object out of range", withByte(good, trailer + 23, '\x09')},
        {"binary object count too large", withByte(good, trailer + 8, '\x7f')},
        {"binary reference out of range", withByte(good, 10, '\x05')},
        {"binary dictionary holding itself", withByte(good, 10, '\x00')},
        {"binary key that is not a string", withByte(good, 9, '\x02')},
        {"binary key holding U+0000", withByte(good, 12, '\x00')},
        {"binary offset size zero", withByte(good, trailer + 6, '\x00')},
        {"binary reference size zero", withByte(good, trailer + 7, '\x00')},
        {"binary string longer than the file", withByte(good, 11, '\x5e')},
        {"binary unknown object type", withByte(good, 13, '\xf0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::PropertyListRead read = plat::readPropertyList(bytesOf(c.bytes));
        // An error must come without a value, so a caller may test either one.
        EXPECT_EQ(read.value, nullptr);
        EXPECT_EQ(read.status, plat::kStatusPropertyListCorrupt);
    }
}

// Every cut of a valid list, in both formats, reads as an error or a value
// but never crashes (the sanitizer build checks for stray reads).
TEST(PropertyList, EveryTruncationIsHandled) {
    for (PropertyListFormat format : kFormats) {
        std::vector<uint8_t> bytes;
        ASSERT_EQ(plat::writePropertyList(*everyKind(), format, &bytes), plat::kStatusOK);
        // Stops short of the full size, so each prefix really is cut, starting with the empty one.
        for (size_t cut = 0; cut < bytes.size(); ++cut) {
            // A vector of its own ends exactly at the cut. Reading past it then leaves the
            // allocation, which a sanitizer can detect; a shorter view of `bytes` would hide it.
            std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + cut);
            plat::PropertyListRead read = plat::readPropertyList(prefix);
            // Holds for both outcomes: a value goes with an OK status, and no value goes with an
            // error.
            EXPECT_EQ(read.value == nullptr, read.status != plat::kStatusOK);
        }
    }
}

std::string repeat(const std::string& text, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

TEST(PropertyList, XMLNestingTooDeepIsRefused) {
    // The outermost array is at depth 0, so this many arrays put the innermost at
    // kPropertyListMaxDepth + 1, one level beyond the limit.
    const size_t tooDeep = plat::kPropertyListMaxDepth + 2;
    // The last case puts closing tags in a comment ahead of the real nesting. A depth count that
    // took them in would start far below zero and let the arrays after them through.
    struct Case {
        const char* what;
        std::string xml;
    } cases[] = {
        {"just too deep", repeat("<array>", tooDeep) + repeat("</array>", tooDeep)},
        {"deep enough to exhaust the stack",
         repeat("<array>", 400000) + repeat("</array>", 400000)},
        {"closing tags in a comment hide nothing", "<!--" + repeat("</array>", tooDeep) + "-->" +
                                                       repeat("<array>", tooDeep) +
                                                       repeat("</array>", tooDeep)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(plat::readPropertyList(bytesOf("<plist>" + c.xml + "</plist>")).status,
                  plat::kStatusPropertyListCorrupt);
    }
    // Tags inside comments and CDATA are text, not nesting.
    const std::string quiet = "<plist><!--" + repeat("<array>", 1000) + "--><string><![CDATA[" +
                              repeat("<dict>", 1000) + "]]></string></plist>";
    // None of the opening tags in this text is ever closed, so counting them would refuse the
    // list. The CDATA text must come back unchanged as the string.
    plat::PropertyListRead read = plat::readPropertyList(bytesOf(quiet));
    ASSERT_TRUE(read.value);
    EXPECT_EQ(*read.value, *Value::string(repeat("<dict>", 1000)));
}

// Binary lists assembled from objects whose references and offsets are three
// bytes wide.
std::string ref(size_t index) {
    // Big-endian, highest byte first: ref(300) gives 00 01 2c. Three bytes reach 16777215, enough
    // for the chains of 400000 objects below.
    return {char(index >> 16), char(index >> 8), char(index)};
}

// Builds an array object from object indices. Up to 14 items the count sits in the low half of the
// marker byte, so three items give 0xa3; the value 15 there means that the count follows as an
// integer object.
std::string arrayOf(const std::vector<size_t>& items) {
    std::string object;
    if (items.size() < 15) {
        object += char(0xa0 | items.size());
    } else {
        // The parentheses matter: a char plus a std::string puts a zero byte in front of the
        // three-byte count. Without them the literal plus '\0' would be pointer arithmetic, and
        // the zero byte would be lost. Twenty items give af 12 00 00 00 14.
        object += "\xaf\x12" + ('\0' + ref(items.size())); // count as a 4-byte integer
    }
    for (size_t item : items)
        object += ref(item);
    return object;
}

// Lays out the header, the objects, the offset table and the trailer. The index in `objects` is
// the number that ref() uses to name an object, and object 0 is the root because the top-object
// field stays zero.
std::string binaryList(const std::vector<std::string>& objects) {
    std::string bytes = "bplist00";
    std::string table;
    for (const std::string& object : objects) {
        // Takes the offset before the object is appended, while the size of `bytes` is still the
        // object's start.
        table += ref(bytes.size());
        bytes += object;
    }
    std::string trailer(32, '\0');
    trailer[6] = 3; // offset size
    trailer[7] = 3; // reference size
    // Fills the last three bytes of the 8-byte count field at 8 to 15; the next line does the same
    // for the table position at 24 to 31.
    trailer.replace(13, 3, ref(objects.size()));
    trailer.replace(29, 3, ref(bytes.size())); // the offset table follows the objects
    return bytes + table + trailer;
}

// Objects first..first+length-1 each an array holding the next.
void appendChain(std::vector<std::string>& objects, size_t length) {
    // Fixed before the loop because `objects` grows inside it. The last array refers to the index
    // just after the chain, so the caller must append an object there.
    const size_t first = objects.size();
    for (size_t i = 0; i < length; ++i)
        objects.push_back(arrayOf({first + i + 1}));
}

// `length` nested arrays around one boolean: chain(2) is an array holding object 1, which is an
// array holding object 2, which is true. The boolean is at depth `length` below the root.
std::vector<std::string> chain(size_t length) {
    std::vector<std::string> objects;
    appendChain(objects, length);
    objects.push_back("\x09"); // true
    return objects;
}

TEST(PropertyList, BinarySharedObjectsReadAsCopies) {
    // All three references name object 1, so one stored string must come out as three equal
    // elements. Sharing is legal and must not be taken for a cycle.
    const std::string list = binaryList({arrayOf({1, 1, 1}), "\x56shared"});
    plat::PropertyListRead read = plat::readPropertyList(bytesOf(list));
    ASSERT_TRUE(read.value);
    ValueRef shared = Value::string("shared");
    EXPECT_EQ(*read.value, *Value::array({shared, shared, shared}));
    // A long chain within the depth limit still reads, so the refusals in the next test come from
    // the limits and not from chains as such.
    EXPECT_TRUE(plat::readPropertyList(bytesOf(binaryList(chain(300)))).value);
}

TEST(PropertyList, BinaryExpansionAndNestingAreLimited) {
    // Twelve levels of 14 references to the level below: 14^12 values.
    std::vector<std::string> bomb;
    for (size_t level = 0; level < 12; ++level) {
        // Each level is an object of 1 + 14 * 3 = 43 bytes, and the last one refers to the boolean
        // appended after the loop. The whole list is under 600 bytes but would expand to about 57
        // million million values, so a limit on file size could not catch it.
        bomb.push_back(arrayOf(std::vector<size_t>(14, level + 1)));
    }
    bomb.push_back("\x09");

    // The second case puts its boolean one level beyond the limit. The last has an array whose
    // only element is object 0, the array itself, so following references without a check would
    // not end.
    struct Case {
        const char* what;
        std::vector<std::string> objects;
    } cases[] = {
        {"sharing that expands past the value limit", bomb},
        {"a chain nested too deep", chain(plat::kPropertyListMaxDepth + 1)},
        {"a chain deep enough to exhaust the stack", chain(400000)},
        {"an array holding itself", {arrayOf({0})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(plat::readPropertyList(bytesOf(binaryList(c.objects))).status,
                  plat::kStatusPropertyListCorrupt);
    }
}

TEST(PropertyList, BadFixtures) {
    // The fixture folder comes from a macro set outside this code. Any file dropped into "bad"
    // becomes a case without further code, and must be one that the reader calls corrupt.
    const std::filesystem::path bad = std::filesystem::path(DAUBERY_TEST_FIXTURES) / "bad";
    size_t seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(bad)) {
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_EQ(plat::readPropertyListFile(entry.path()).status,
                  plat::kStatusPropertyListCorrupt);
        ++seen;
    }
    // Without this an empty folder would pass, as the loop would check nothing.
    EXPECT_GT(seen, 0u);
}

TEST(PropertyListFile, WritesAndReadsBack) {
    TempFolder folder;
    for (PropertyListFormat format : kFormats) {
        SCOPED_TRACE(nameOf(format));
        // Both rounds use the same path, so the binary list is written over the XML one and
        // replacing an existing file is covered as well.
        const auto path = folder / "Defaults.plist";
        ASSERT_EQ(plat::writePropertyListFile(*everyKind(), format, path), plat::kStatusOK);
        plat::PropertyListRead read = plat::readPropertyListFile(path);
        ASSERT_EQ(read.status, plat::kStatusOK);
        EXPECT_EQ(read.format, format);
        EXPECT_EQ(*read.value, *everyKind());
        // The listing names one file, so the write left no helper file in the folder.
        EXPECT_EQ(folder.listing(), "Defaults.plist");
    }
}

TEST(PropertyListFile, ReadErrors) {
    TempFolder folder;
    EXPECT_EQ(plat::readPropertyListFile(folder / "missing.plist").status,
              plat::kStatusFileNotFound);
    // A folder exists but is no file to read, so it is told apart from both a missing path and
    // corrupt contents.
    EXPECT_EQ(plat::readPropertyListFile(folder.path()).status, plat::kStatusParam);
    writeText(folder / "junk.plist", "junk");
    EXPECT_EQ(plat::readPropertyListFile(folder / "junk.plist").status,
              plat::kStatusPropertyListCorrupt);
}

TEST(PropertyListFile, AValueThatCannotBeStoredLeavesTheOldFile) {
    TempFolder folder;
    const auto path = folder / "Prefs.plist";
    ASSERT_EQ(plat::writePropertyListFile(*everyKind(), PropertyListFormat::XML, path),
              plat::kStatusOK);
    const std::string before = readText(path);
    ValueRef broken = everyKind();
    // The null is inside an array in the dictionary, so the writer finds it only on going down
    // into the tree. The status must still be an error, with the file untouched.
    broken->set("bad", Value::array({nullptr}));
    EXPECT_EQ(plat::writePropertyListFile(*broken, PropertyListFormat::XML, path),
              plat::kStatusParam);
    // Compares the whole text, so a file that was emptied or partly rewritten before the error
    // would be noticed.
    EXPECT_EQ(readText(path), before);
    EXPECT_EQ(folder.listing(), "Prefs.plist");
}

} // namespace

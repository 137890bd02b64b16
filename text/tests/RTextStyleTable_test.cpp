/*
 * Checks the binary style table by itself and as the stored form of a text's style runs. TableOf
 * builds the expected bytes independently of the class, so reading and writing are each held to
 * the layout and not just to each other. StylesFromTable turns records into runs over a text of a
 * given length, and StylesToTable turns runs back into records. The table keeps a current record:
 * the getters and setters work on it, and Next and Seek move it, so the order of those calls
 * matters.
 */
#include "text/styled/RTextStyleTable.h"

#include "TextFixture.h"

#include <cstring>
#include <stdexcept>
#include <vector>

using Pictorion::RTextStyleTable;
using Pictorion::StylesFromTable;
using Pictorion::StylesToTable;
using texttest::Face;
using texttest::Ranges;
using texttest::Style;
using Bytes = std::vector<uint8_t>;
using Spans = std::vector<std::pair<uint32_t, uint32_t>>;

namespace {

// A table of records (start, name, face, size, red, green, blue) as the
// format lays them out.
struct Record {
    uint32_t start;
    const char* name;
    uint8_t face;
    int16_t size;
    uint16_t red, green, blue;
};

// The table is a two-byte count, high byte first, then 48 bytes a record, so two records take 2 +
// 2 * 48 = 98 bytes. Within a record the start is at 2, the name at 6, the face bits at 38, the
// size at 40 and the colour at 42; bytes 0, 1 and 39 stay 0. A name must fit the 32 bytes before
// offset 38, as its length is not checked here.
Bytes TableOf(const std::vector<Record>& records) {
    Bytes b(2 + 48 * records.size(), 0);
    b[0] = uint8_t(records.size() >> 8);
    b[1] = uint8_t(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        uint8_t* r = b.data() + 2 + 48 * i;
        const Record& c = records[i];
        r[2] = uint8_t(c.start >> 24);
        r[3] = uint8_t(c.start >> 16);
        r[4] = uint8_t(c.start >> 8);
        r[5] = uint8_t(c.start);
        // The closing zero is not copied; the zeroed buffer supplies it for names shorter than the
        // field.
        std::memcpy(r + 6, c.name, std::strlen(c.name));
        r[38] = c.face;
        r[40] = uint8_t(uint16_t(c.size) >> 8);
        r[41] = uint8_t(c.size);
        const uint16_t color[3] = {c.red, c.green, c.blue};
        // Colours go low byte first, unlike the count, the start and the size.
        for (int k = 0; k < 3; ++k) {
            r[42 + 2 * k] = uint8_t(color[k]);
            r[43 + 2 * k] = uint8_t(color[k] >> 8);
        }
    }
    return b;
}

Bytes BytesOf(const RTextStyleTable& t) {
    // A table without records has a null data pointer, which becomes an empty vector.
    return t.GetData() ? Bytes(t.GetData(), t.GetData() + t.GetDataSize()) : Bytes{};
}

// Writes the storage's runs into a new table.
Bytes Written(const MultiStyleStorage& runs) {
    RTextStyleTable table;
    uint32_t size = 0;
    EXPECT_EQ(StylesToTable(&runs, &table, &size), kATSUNoErr);
    EXPECT_EQ(size, table.GetDataSize());
    return BytesOf(table);
}

} // namespace

TEST(TextStyleTable, OnlyWholeTablesAreTaken) {
    struct Case {
        Bytes bytes;
        bool taken;
    };
    // 50 bytes hold the count and one record, so a count of two claims more than is there; 98
    // bytes match it exactly, and 99 are one too many.
    Bytes countTwo(50, 0);
    countTwo[1] = 2;
    Bytes whole(98, 0);
    whole[1] = 2;
    Bytes countZero(50, 0);
    Bytes longer(99, 0);
    longer[1] = 2;
    const Case cases[] = {
        {Bytes{0, 1}, false}, {countTwo, false}, {whole, true},
        {countZero, false},   {longer, false},   {Bytes{}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        RTextStyleTable table(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(table.GetData() != nullptr, c.taken);
        EXPECT_EQ(table.GetCount(), c.taken ? 2 : 0);
        EXPECT_EQ(table.GetDataSize(), c.taken ? 98u : 0u);
        // Another table taken over a good one leaves it empty.
        RTextStyleTable replaced(whole.data(), whole.size());
        // A refused SetData does not keep the old records: the two that were there are gone.
        EXPECT_EQ(replaced.SetData(c.bytes.data(), c.bytes.size()), c.taken);
        EXPECT_EQ(replaced.GetCount(), c.taken ? 2 : 0);
    }
    EXPECT_EQ(RTextStyleTable::DataSizeFor(0), 0u);
    // 2 + 3 * 48 = 146, while no records take no bytes at all, not even the two of the count.
    EXPECT_EQ(RTextStyleTable::DataSizeFor(3), 146u);
}

TEST(TextStyleTable, RecordsAreReadAndWrittenInTheirByteOrders) {
    RTextStyleTable table;
    table.Allocate(2);
    ASSERT_EQ(table.GetCount(), 2);
    // Every byte starts at 0.
    EXPECT_EQ(BytesOf(table), (TableOf({{0, "", 0, 0, 0, 0, 0}, {0, "", 0, 0, 0, 0, 0}})));
    // Moves from record 0 to record 1, whose bytes begin at 2 + 48; the setters below write there.
    table.Next();
    table.SetStart(300);
    table.SetSize(24);
    table.SetColor(65535, 0, 0);
    table.SetFace(5);
    table.SetFontName("Andika");
    const uint8_t* r = table.GetData() + 2 + 48;
    // 300 is 0x012C, stored high byte first.
    EXPECT_EQ(Bytes(r + 2, r + 6), (Bytes{0x00, 0x00, 0x01, 0x2C}));
    EXPECT_EQ(Bytes(r + 40, r + 42), (Bytes{0x00, 0x18}));
    EXPECT_EQ(Bytes(r + 42, r + 48), (Bytes{0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(r[38], 5);
    EXPECT_EQ(r[0] | r[1] | r[39], 0);
    EXPECT_EQ(table.GetStart(), 300u);
    EXPECT_EQ(table.GetSize(), 24);
    uint16_t red = 0, green = 1, blue = 1;
    table.GetColor(&red, &green, &blue);
    EXPECT_EQ(red, 65535);
    EXPECT_EQ(green | blue, 0);
    // The size is signed, so a negative one must come back with its sign.
    table.SetSize(-2);
    EXPECT_EQ(table.GetSize(), -2);

    // Names: 30 bytes are written, 31 read, only into 32-byte buffers.
    const std::string thirty(30, 'n'), thirtyOne(31, 'o');
    table.SetFontName(thirty.c_str());
    char name[40] = "untouched";
    // A buffer under 32 bytes is left as it was, even though 31 would hold the 30 characters and
    // their zero.
    table.GetFontName(name, 31);
    EXPECT_STREQ(name, "untouched");
    table.GetFontName(name, 32);
    EXPECT_EQ(std::string(name), thirty);
    // A name of 31 bytes is refused whole, not cut, so the record keeps the earlier one.
    table.SetFontName(thirtyOne.c_str());
    table.GetFontName(name, 40);
    EXPECT_EQ(std::string(name), thirty);
    // A field holding 32 bytes without a zero reads as 31.
    Bytes full = TableOf({{0, "", 0, 0, 0, 0, 0}});
    std::memset(full.data() + 2 + 6, 'z', 32);
    RTextStyleTable filled(full.data(), full.size());
    filled.GetFontName(name, 32);
    EXPECT_EQ(std::string(name), std::string(31, 'z'));
}

TEST(TextStyleTable, SeekingPastTheLastRecordIsAnError) {
    RTextStyleTable table;
    table.Allocate(3);
    EXPECT_EQ(table.Next(), 1);
    EXPECT_EQ(table.Next(), 2);
    // On the last record Next stays where it is and returns the same index, so a loop must stop by
    // the count and not wait for a failure.
    EXPECT_EQ(table.Next(), 2);
    table.Seek(0);
    EXPECT_EQ(table.Next(), 1);
    try {
        table.Seek(3);
        FAIL() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "inscorrect new position");
    }
    RTextStyleTable empty;
    EXPECT_THROW(empty.Seek(0), std::out_of_range);
    // With no current record a setter does nothing and a getter gives 0; of these calls Seek is
    // the one that throws.
    empty.SetStart(4);
    EXPECT_EQ(empty.GetStart(), 0u);
    table.Clear();
    EXPECT_EQ(table.GetData(), nullptr);
    EXPECT_EQ(table.GetCount(), 0);
}

TEST(TextStyleTable, RunsAreWrittenOneRecordARun) {
    MultiStyleStorage runs;
    const ATSUIStyle andika = Style("Andika", 24);
    const ATSUIStyle red = Style("Comic Neue Bold", 36, 1, {65535, 0, 0});
    const ATSUIStyle serif = Style("DejaVu Serif", 12, 2 | 4, {0x1A1A, 0x4D4D, 0xB3B3});
    runs.Append(&andika, 0, 11);
    runs.Append(&red, 11, 9);
    runs.Append(&serif, 20, 8);
    // The record takes the family name, not the full face name: "Comic Neue Bold" is stored as
    // "Comic Neue" with face bit 1. Italic and underline together give 2 | 4 = 6.
    EXPECT_EQ(Written(runs), TableOf({{0, "Andika", 0, 24, 0, 0, 0},
                                      {11, "Comic Neue", 1, 36, 65535, 0, 0},
                                      {20, "DejaVu Serif", 6, 12, 0x1A1A, 0x4D4D, 0xB3B3}}));
    // The size alone, and the refusals.
    uint32_t size = 0;
    // A null table asks for the size alone, 2 + 3 * 48 for three runs, so a caller can measure
    // before it writes.
    EXPECT_EQ(StylesToTable(&runs, nullptr, &size), kATSUNoErr);
    EXPECT_EQ(size, 146u);
    EXPECT_EQ(StylesToTable(nullptr, nullptr, &size), kATSUParamErr);
}

TEST(TextStyleTable, TablesGiveRunsOverTheText) {
    const Bytes two =
        TableOf({{0, "Andika", 1, 18, 0, 0, 65535}, {4, "Comic Neue", 0, 30, 0, 0, 0}});
    RTextStyleTable table(two.data(), two.size());
    // Records hold starts but no lengths, so the last run needs the text's length: 10 - 4 = 6.
    auto runs = StylesFromTable(&table, 10);
    ASSERT_TRUE(runs);
    EXPECT_EQ(Ranges(*runs), (Spans{{0, 4}, {4, 6}}));
    // GetStyle numbers the runs from 1.
    const ATSUIStyle* first = runs->GetStyle(1);
    // Bold is kept as an attribute of the style, while the font id stays that of the family's
    // regular face.
    EXPECT_EQ(StyleFontID(first), Face("Andika"));
    EXPECT_TRUE(StyleIsBold(first));
    EXPECT_EQ(StyleSize(first), 18);
    uint16_t rgb[3];
    StyleColor(first, rgb);
    EXPECT_EQ(rgb[2], 65535);
    EXPECT_EQ(StyleFontID(runs->GetStyle(2)), Face("Comic Neue Regular"));

    // A family the fonts lack gives the system font; the font list, when
    // given, is asked first.
    const Bytes unknown = TableOf({{0, "Helvetica", 0, 12, 0, 0, 0}});
    RTextStyleTable other(unknown.data(), unknown.size());
    auto system = StylesFromTable(&other, 5);
    ASSERT_TRUE(system);
    EXPECT_EQ(StyleFontID(system->GetStyle(1)), SystemFontID());
    // The fallback is not remembered as such: written back, the record names the system font's
    // family and "Helvetica" is lost.
    EXPECT_EQ(Written(*system), TableOf({{0, "Comic Neue", 0, 12, 0, 0, 0}}));
    std::string asked;
    auto listed = StylesFromTable(&other, 5, [&](const char* name) {
        asked = name;
        return Face("DejaVu Serif");
    });
    EXPECT_EQ(asked, "Helvetica");
    EXPECT_EQ(StyleFontID(listed->GetStyle(1)), Face("DejaVu Serif"));

    EXPECT_EQ(StylesFromTable(nullptr, 5), nullptr);
    RTextStyleTable empty;
    EXPECT_EQ(StylesFromTable(&empty, 5), nullptr);
}

TEST(TextStyleTable, StartsFromAFileAreHeldToTheText) {
    struct Case {
        std::vector<uint32_t> starts;
        uint32_t textLength;
        Spans runs;
    };
    // Each start is held between the one before it and the text's end. For {0, 8, 5} the 5 is
    // raised to 8, which leaves the second run empty and drops it, and the third covers 8 to 10.
    const Case cases[] = {
        {{0, 4}, 10, {{0, 4}, {4, 6}}},
        // The first run starts at 0 whatever the file says.
        {{3, 6}, 10, {{0, 6}, {6, 4}}},
        // A start that goes back, or past the end, is held; empty runs go.
        {{0, 8, 5}, 10, {{0, 8}, {8, 2}}},
        {{0, 4, 40}, 10, {{0, 4}, {4, 6}}},
        {{0, 0xFFFFFFF0}, 10, {{0, 10}}},
        {{0, 4, 4, 7}, 10, {{0, 4}, {4, 3}, {7, 3}}},
        // An empty text keeps one empty run.
        {{0, 4}, 0, {{0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.starts.size());
        std::vector<Record> records;
        for (uint32_t s : c.starts)
            records.push_back({s, "Andika", 0, 12, 0, 0, 0});
        const Bytes bytes = TableOf(records);
        RTextStyleTable table(bytes.data(), bytes.size());
        auto runs = StylesFromTable(&table, c.textLength);
        ASSERT_TRUE(runs);
        EXPECT_EQ(Ranges(*runs), c.runs);
    }
}

TEST(TextStyleTable, ANameTooLongToWriteReadsBackAsTheSystemFont) {
    // A family whose name is longer than a record holds.
    MultiStyleStorage runs;
    ATSUIStyle style = Style("Andika", 20);
    runs.Append(&style, 0, 3);
    RTextStyleTable table;
    table.Allocate(1);
    // 34 characters are over the 30 that SetFontName takes, so the call leaves the record
    // unchanged.
    table.SetFontName("0123456789012345678901234567890123");
    char name[32];
    table.GetFontName(name, sizeof name);
    // The field stays as the zeroed record held it.
    EXPECT_STREQ(name, "");
    auto back = StylesFromTable(&table, 3);
    ASSERT_TRUE(back);
    EXPECT_EQ(StyleFontID(back->GetStyle(1)), SystemFontID());
}

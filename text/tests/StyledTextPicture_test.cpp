// Styled text as a child sees it: a picture's text object of three runs
// read from its style table and written back unchanged, and three runs set
// left, centred and right in a 300-pixel measure with a highlight across
// them.
#include "text/styled/RTextStyleTable.h"

#include "TextFixture.h"

#include "archive/tests/ArchiveFixture.h"
#include "documents/file/RPcnFile.h"
#include "documents/pages/RTextPageObject.h"
#include "documents/tests/DocumentFakes.h"
#include "framework/graphics/regions.h"
#include "framework/tests/graphics/PortFixture.h"
#include "platform/core/String.h"
#include "platform/display/tests/GoldenImage.h"
#include "platform/text/StyledLayout.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

using namespace Pictorion;
using texttest::Ranges;
using texttest::Style;
using Bytes = std::vector<uint8_t>;

namespace {

class FixturePicture : public ArchiveFixture {
  protected:
    // Reads a resource numbered 2 of the given type into a vector. The reader hands over a buffer
    // that must be released with free, so the bytes are copied out first; a failed read gives an
    // empty vector.
    Bytes Read(RPcnFile& f, uint32_t type) {
        void* buffer = nullptr;
        uint32_t length = 0;
        dcRect r;
        if (f.ReadResourceWithHeader(2, type, &r, nullptr, &buffer, &length) != 0) return {};
        Bytes out(static_cast<uint8_t*>(buffer), static_cast<uint8_t*>(buffer) + length);
        std::free(buffer);
        return out;
    }
    documenttest::InstalledServices services;
};

} // namespace

TEST_F(FixturePicture, AThreeRunTablesRunsAreWrittenBackByteForByte) {
    // The picture is opened from a copy in the test's own folder, which leaves the source file out
    // of reach of the test.
    const std::string copy = tree.path("three_runs.dbx");
    std::filesystem::copy_file(DAUBERY_TEXT_THREE_RUNS_PICTURE, copy);
    RPcnFile picture(spec("three_runs.dbx"), true);
    ASSERT_EQ(picture.Open(), 0);
    const Bytes record = Read(picture, kTextObjectType);
    const Bytes stored = Read(picture, kTextStyleTableType);
    ASSERT_EQ(stored.size(), 146u);
    RTextRecordFields fields;
    ASSERT_TRUE(ReadTextRecord(record.data(), record.size(), &fields));
    const plat::String text =
        plat::String::fromUTF8(std::string_view(fields.text, fields.textLength));
    // Run starts count the decoded text's units, not UTF-8 bytes, so the length is taken after
    // decoding: 11 + 9 + 8 = 28.
    ASSERT_EQ(text.length(), 28u);

    // Read into runs, given to a text's layout, and written back from it.
    RTextStyleTable table(stored.data(), stored.size());
    auto runs = StylesFromTable(&table, uint32_t(text.length()));
    ASSERT_TRUE(runs);
    EXPECT_EQ(Ranges(*runs),
              (std::vector<std::pair<uint32_t, uint32_t>>{{0, 11}, {11, 9}, {20, 8}}));
    texttest::StyledText laid(text.units());
    ASSERT_EQ(laid.face.SetStyles(runs.get()), kATSUNoErr);
    RTextStyleTable written;
    // Written from the layout's runs and not from the ones just read, so that SetStyles is part of
    // the round trip.
    ASSERT_EQ(StylesToTable(&laid.face.runs, &written), kATSUNoErr);
    EXPECT_EQ(Bytes(written.GetData(), written.GetData() + written.GetDataSize()), stored);
    // The bytes no field uses are 0.
    for (size_t i = 0; i < 3; ++i) {
        const uint8_t* r = written.GetData() + 2 + 48 * i;
        EXPECT_EQ(r[0] | r[1] | r[39], 0) << i;
        const size_t name = std::strlen(reinterpret_cast<const char*>(r + 6));
        // Starts at the closing zero and goes to the end of the 32-byte field, so leftovers behind
        // a short name would show.
        for (size_t k = name; k < 32; ++k)
            EXPECT_EQ(r[6 + k], 0) << i << " " << k;
    }
}

namespace {

class StyledTextPicture : public PortTest {};

} // namespace

TEST_F(StyledTextPicture, ThreeRunsSetLeftCentredAndRightWithAHighlight) {
    // 18 characters and a return make 19 units, which is why the lines start at 0, 19 and 38. The
    // last line has no return, so the text is 56 units long.
    const std::u16string line = u"Hello bright world\r";
    texttest::StyledText t(line + line + u"Hello bright world");
    MultiStyleStorage runs;
    const ATSUIStyle andika = Style("Andika", 24);
    const ATSUIStyle red = Style("Comic Neue", 36, 1, {0xE0E0, 0x1010, 0x2020});
    const ATSUIStyle serif = Style("DejaVu Serif", 12, 2 | 4, {0x1A1A, 0x4D4D, 0xB3B3});
    // Each line is split 6 + 7 + 6 = 19. For the last one 38 + 19 = 57 is past the 56 units, so
    // its third run takes 5 and the runs end with the text.
    for (uint32_t at = 0; at < 57; at += 19) {
        runs.Append(&andika, at, 6);
        runs.Append(&red, at + 6, 7);
        runs.Append(&serif, at + 13, at + 19 <= t.length ? 6 : 5);
    }
    // The styles are set before the lines are broken, because the widths that decide the breaks
    // depend on the fonts and sizes.
    ASSERT_EQ(t.face.SetStyles(&runs), kATSUNoErr);
    uint32_t count = 0;
    ASSERT_EQ(t.face.BreakLines(-1, -1, 300, &count), kATSUNoErr);
    // Two breaks part three lines; the end of the text is not counted as one.
    ASSERT_EQ(count, 2u);
    // A Fixed has 16 fraction bits, so 300 pixels are 300 << 16.
    const Fixed width = 300 << 16;
    // The width holds for the whole layout, while the flush below is set for one line at a time,
    // found by its first unit.
    t.face.SetLayoutControl(kATSULineWidthTag, sizeof width, &width);
    const int32_t flushes[3] = {0, kATSUCenterFlush, kATSUEndFlush};
    for (uint32_t i = 0; i < 3; ++i)
        t.face.SetLineControl(19 * i, kATSULineFlushFactorTag, 4, &flushes[i]);

    const uint16_t port = current(320, 150, 32);
    // The whole port is painted first, so the comparison at the end covers known pixels.
    dcPortAt(port)->fillRect({0, 0, 320, 150}, dcColorWhite, 0);
    // The 300-pixel measure, in a pale yellow.
    dcPortAt(port)->fillRect({10, 8, 310, 142}, dcColorFromRGB(255, 246, 214), 0);
    int32_t baselines[3];
    plat::StyledLayout& layout = t.face.Layout();
    plat::LineMetrics m = layout.lineMetrics(0);
    // The first baseline lies its line's leading and ascent below the top of the measure, at 8.
    // Each later one adds the descent of the line above and its own leading and ascent, so m must
    // still hold the previous line's metrics when the sum is made.
    baselines[0] = 8 + m.leading + m.ascent;
    for (uint32_t i = 1; i < 3; ++i) {
        const plat::LineMetrics next = layout.lineMetrics(19 * i);
        baselines[i] = baselines[i - 1] + m.descent + next.leading + next.ascent;
        m = next;
    }
    // The highlight from "llo" to "wo", over the three runs.
    memObject* region = rgnNew();
    ASSERT_EQ(t.face.GetTextHighlight(2, 15, 10, baselines[0], region), kATSUNoErr);
    uint16_t n = 0;
    const dcRect* rects = rgnRects(region, &n);
    // The highlight is a single rectangle although the three runs differ in size.
    ASSERT_EQ(n, 1);
    // Filled before the text is drawn, so the letters lie on top of it, and before the region that
    // supplied the rectangle is disposed of.
    dcPortAt(port)->fillRect(rects[0], dcColorFromRGB(170, 214, 255), 0);
    rgnDispose(region);
    for (uint32_t i = 0; i < 3; ++i)
        ASSERT_EQ(t.face.DrawText(19 * i, 19, 10, baselines[i], nullptr), kATSUNoErr);

    EXPECT_TRUE(plat::testing::matchesGolden(*dcPortAt(port)->pixMap(),
                                             std::string(DAUBERY_TEXT_GOLDEN) + "/three_runs.png"));
}

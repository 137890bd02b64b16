/*
 * Tests a scrolling text box through the data tags it accepts, its layout and its scroll bar. The
 * fixture creates the control and requires its text object, which the tests then read to see what
 * a call changed. Style data is built byte by byte, so that damaged input can be sent as easily as
 * good input.
 */
#include "frameworks/widgetry/ScrollTextBox.h"
#include "frameworks/widgetry/tests/WidgetryTestSetup.h"

#include <cstring>

namespace Widgetry {
namespace {

using namespace plat;

// A style scrap of runs (start, family, face) as the box reads it.
std::vector<uint8_t> scrap(int16_t count, const std::vector<TextRun>& runs) {
    // A two-byte count, then 20 bytes per run with start at offset 0, family at 8 and face at 10;
    // the rest stays 0. The count is passed separately so that it can disagree with the runs.
    std::vector<uint8_t> bytes(2 + runs.size() * 20, 0);
    std::memcpy(bytes.data(), &count, 2);
    for (size_t i = 0; i < runs.size(); ++i) {
        uint8_t* r = &bytes[2 + i * 20];
        // Copied with memcpy because the runs are not aligned: the second starts at byte 22.
        std::memcpy(r, &runs[i].start, 4);
        std::memcpy(r + 8, &runs[i].family, 2);
        r[10] = runs[i].face;
    }
    return bytes;
}

class ScrollTextBoxes : public testing::WindowFixture {
  protected:
    void SetUp() override {
        WindowFixture::SetUp();
        testing::registered<CustomControl>();
        testing::registered<ScrollTextBox>();
        box = createCustomControl(window, {5, 5, 95, 55}, ScrollTextBox::GetClassReference());
        ASSERT_TRUE(box);
        object = objectOf<ScrollTextBox>(box);
        ASSERT_TRUE(object && object->GetTextObject());
    }
    OSStatus set(uint32_t tag, std::vector<uint8_t> bytes) {
        return setCustomControlData(box, 0, tag, bytes.data(), int32_t(bytes.size()));
    }
    HIControlRef box = nullptr;
    ScrollTextBox* object = nullptr;
};

TEST_F(ScrollTextBoxes, MadeWithItsFrameMarginsAndEmbedding) {
    TextObject* t = object->GetTextObject();
    // The frame is the control's bounds drawn in by one pixel on each side.
    EXPECT_EQ(t->frame, (Rect{6, 6, 94, 54}));
    EXPECT_EQ(t->margins[0], 4);
    EXPECT_EQ(t->controls[osType("nuio")], 1u);
    EXPECT_TRUE(box->features() & kControlSupportsEmbedding);
}

TEST_F(ScrollTextBoxes, DataResults) {
    const std::string text = "Once upon a time";
    // The cases share one box and run in order, so the checks after the loop also prove that
    // refused data left the accepted text and runs alone. The text goes first, giving the run
    // starting at 5 something to apply to.
    struct Case {
        uint32_t tag;
        std::vector<uint8_t> bytes;
        OSStatus status;
    } cases[] = {
        {osType("text"), {text.begin(), text.end()}, 0},
        {osType("font"), scrap(0, {}), kTXNDataNotSupportedErr},
        {osType("font"), scrap(-1, {{0, 0, 0}}), kTXNDataNotSupportedErr},
        {osType("font"),
         [] {
             // Two runs need 2 + 2 * 20 = 42 bytes; one is taken away.
             auto b = scrap(2, {{0, 0, 1}, {5, 0, 0}});
             b.pop_back();
             return b;
         }(),
         kTXNDataNotSupportedErr}, // 41 bytes for two runs
        // Too short for the count: refused before reading it (the address
        // sanitizer sees a read of the second byte).
        {osType("font"), std::vector<uint8_t>(1, 1), kTXNDataNotSupportedErr},
        {osType("font"), scrap(2, {{0, 0, 1}, {5, 0, 0}}), 0},
        {osType("wwrs"), {1, 0, 0, 0}, 0},
        {osType("wwrs"), {1}, kParamErr},
        {osType("zzzz"), {1, 2, 3, 4}, kTXNDataNotSupportedErr},
        {osType("text"), {}, kParamErr},
    };
    for (const Case& k : cases)
        EXPECT_EQ(set(k.tag, k.bytes), k.status);
    TextObject* t = object->GetTextObject();
    EXPECT_EQ(t->text, text);
    ASSERT_EQ(t->runs.size(), 2u);
    EXPECT_EQ(t->runs[0].face, 1);
    EXPECT_EQ(t->runs[1].start, 5);
    // Uses count, because the subscript operator would insert the missing key.
    EXPECT_EQ(t->controls.count(osType("zzzz")), 0u);
}

TEST_F(ScrollTextBoxes, DrawsAndScrollsAPageFromTheBar) {
    std::string text = "One two three four five six seven eight nine ten eleven twelve thirteen";
    ASSERT_EQ(set(osType("text"), {text.begin(), text.end()}), 0);
    drawCustomControl(box);
    EXPECT_TRUE(looksLike({0, 0, 100, 60}, "scroll_text_box"));
    // Releases the mouse at once, without a step, so the click is a single press.
    setMouseTracker([](const std::function<void(Point)>&) { return Point{50, 110}; });
    EXPECT_EQ(handleCustomControlClick(box, {50, 90}, 0), 0); // the lower half of the bar
    EXPECT_GT(object->GetTextObject()->scroll, 0);
    // Nothing is redrawn in between, so the click itself must have updated the window.
    EXPECT_TRUE(looksLike({0, 0, 100, 60}, "scroll_text_box_down"));
}

TEST_F(ScrollTextBoxes, SizeChangesMoveTheFrame) {
    setCustomControlBounds(box, {5, 5, 75, 45});
    EXPECT_EQ(object->GetTextObject()->frame, (Rect{6, 6, 74, 44}));
}

} // namespace
} // namespace Widgetry

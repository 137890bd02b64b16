/*
 * Tests the scrollers that show bitmaps as items: idle arrow pictures, the Return key, item
 * replacement, double clicks and tinted drawing. make() builds a scroller from generated round
 * masks with owner_ as its owner, whose record is compared as text. Keys arrive through inputs,
 * where a scroller is registered after setup, or straight through KeyDown and KeyUp. The paint
 * colour outlives a test, so TearDown puts it back. The last test draws into a port of its own and
 * compares the pixels with stored pictures.
 */
#include "interface/tests/ScrollerFixture.h"

#include "framework/bitmaps/bmRecord.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"
#include "interface/pickers/RColorPicker.h"
#include "interface/scrollers/RBitmapScroller.h"
#include "platform/display/tests/GoldenImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace sctest;
using Pictorion::RAlphaBitmapScroller;
using Pictorion::RBitmapScroller;
using Pictorion::RButton;
using Pictorion::RDblClckBitmapScroller;
using Pictorion::RScroller;

// An 8-bit coverage mask of a round shape: a disc, or a ring when `ring`.
std::vector<uint8_t> roundShape(int size, bool ring) {
    std::vector<uint8_t> r(bmHeaderSize + size_t(size * size), 0);
    bmWriteHeader(r.data(), {uint16_t(size), uint16_t(size), uint16_t(size), bmDepth8});
    // Radii are in pixels. For size 16 the centre is 7.5 and outer is 7; a ring gets inner 2,
    // while a disc's -1 keeps the second factor below at 1 for every distance, so no hole appears.
    const double c = (size - 1) / 2.0, outer = size / 2.0 - 1, inner = ring ? outer - 5 : -1;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x - c, y - c);
            // Coverage falls from 1 to 0 over one pixel across each edge: where d equals outer it
            // is 0.5, stored as 128.
            const double in = std::clamp(outer - d + 0.5, 0.0, 1.0) * std::clamp(d - inner + 0.5, 0.0, 1.0);
            r[bmHeaderSize + size_t(y * size + x)] = uint8_t(std::lround(in * 255));
        }
    return r;
}

class BitmapScroller : public ScrollerTest {
  protected:
    void TearDown() override {
        Pictorion::RColorPicker().SetColour(Pictorion::kStartPaintColour, 0);
        ScrollerTest::TearDown();
    }
    // Bitmaps of no particular look, one per item.
    std::vector<void*> items(int n) {
        shapes.clear();
        shapes.reserve(size_t(n));
        std::vector<void*> out;
        for (int k = 0; k < n; ++k) {
            shapes.push_back(roundShape(16, k % 2));
            out.push_back(shapes.back().data());
        }
        return out;
    }
    template <class S = RBitmapScroller> std::unique_ptr<S> make(int n, int16_t alternate = 0) {
        auto s = std::make_unique<S>(&owner_, 0, 0xC08000);
        if (alternate)
            s->SetupWithBitmapsAndArrows(kLayout, kArrows, alternate, kCellHovers, items(n));
        else
            s->SetupWithBitmaps(kLayout, kArrows, kCellHovers, items(n));
        return s;
    }
    std::vector<std::vector<uint8_t>> shapes;
    hstest::Recorder owner_;
};

TEST_F(BitmapScroller, InactiveArrowsShowTheirIdleBitmaps) {
    struct Case {
        int items;
        int16_t alternate;
        int16_t back, forward; // the state-0 bitmaps shown
    };
    const Case cases[] = {
        // Without an alternate base the idle arrows keep their own bitmaps.
        {10, 0, kArrows, kArrows + 3},
        {2, 0, kArrows, kArrows + 3},
        // With one, an idle back arrow shows base + 1, an idle forward the base.
        {10, 812, 813, kArrows + 3},
        {2, 812, 813, 812},
    };
    for (const Case& c : cases) {
        auto s = make(c.items, c.alternate);
        EXPECT_EQ(c.back, s->Arrow(1)->GetBitmapID(RButton::kNormal)) << c.items << " " << c.alternate;
        EXPECT_EQ(c.forward, s->Arrow(0)->GetBitmapID(RButton::kNormal))
            << c.items << " " << c.alternate;
        EXPECT_EQ(c.alternate != 0, s->AlternateSpriteId() != 0);
        // At top 0 the forward arrow is active only when items remain beyond the four cells, and
        // the back arrow has nowhere to go.
        EXPECT_EQ(c.items > kCells, s->Arrow(0)->HotSpot()->IsActive());
        EXPECT_FALSE(s->Arrow(1)->HotSpot()->IsActive());
    }
    // Stopped controls count as idle.
    auto s = make(10, 812);
    s->DisableControls();
    EXPECT_EQ(812, s->Arrow(0)->GetBitmapID(RButton::kNormal));
    EXPECT_FALSE(s->Arrow(0)->HotSpot()->IsActive());
    s->EnableControls();
    EXPECT_EQ(kArrows + 3, s->Arrow(0)->GetBitmapID(RButton::kNormal));
}

TEST_F(BitmapScroller, ReturnShowsTheSelectionsPageAndReportsItAsADoubleClick) {
    struct Case {
        int16_t selected, top; // the top once Return has shown the selection
    };
    // Ten items in four cells, stepping by one: the page start less a step,
    // then one step forward where the list can still move.
    const Case cases[] = {{5, 4}, {9, 7}, {2, 0}};
    for (const Case& c : cases) {
        auto s = make(10);
        EXPECT_TRUE(inputs.Contains(s.get()));
        s->SelectItem(c.selected, false);
        owner_.clear();
        EXPECT_EQ(1, inputs.OfferKeyDown(13));
        EXPECT_EQ(c.top, s->GetTopIndex()) << c.selected;
        deliver();
        EXPECT_EQ(std::vector<std::string>{std::to_string(RScroller::kItemPicked) + "+double " +
                                           std::to_string(c.selected)},
                  owner_.heard);
    }
}

TEST_F(BitmapScroller, KeysItDoesNotTake) {
    auto s = make(10);
    EXPECT_EQ(0, s->KeyDown('a'));
    EXPECT_EQ(0, s->KeyDown(13 | 2 << 8)); // Command-Return is no single key
    // Releases of these arrow keys are taken though the owner hears nothing of them; the plain
    // RScroller test gets 0 from KeyUp(38).
    EXPECT_EQ(1, s->KeyUp(37));
    EXPECT_EQ(1, s->KeyUp(40));
    EXPECT_EQ(0, s->KeyUp('a'));
    s->Disable();
    EXPECT_EQ(0, s->KeyDown(13));
    EXPECT_EQ(0, s->KeyUp(37));
    auto empty = make(0);
    EXPECT_EQ(0, empty->KeyDown(13));
    deliver();
    EXPECT_TRUE(owner_.heard.empty());
}

TEST_F(BitmapScroller, KeysArrivingWhileTheItemsAreReplacedAreSwallowed) {
    auto s = make(10);
    s->SelectItem(2, false);
    // The scroll broadcast comes while the items change.
    struct DuringScroll : Pictorion::CListener {
        // Sends keys back into the scroller from inside its own SetItems call, where KeyUp('a')
        // answers 1 instead of the usual 0.
        void ListenToMessage(Pictorion::RMessage&, int) override {
            answers.push_back(scroller->KeyDown(13));
            answers.push_back(scroller->KeyUp('a'));
        }
        RBitmapScroller* scroller = nullptr;
        std::vector<int16_t> answers;
    } listener;
    listener.scroller = s.get();
    s->AddListener(&listener);
    s->SetItems(items(6));
    // Exactly two answers mean one broadcast was heard; an empty list would mean the keys were
    // never tried during the change.
    EXPECT_EQ((std::vector<int16_t>{1, 1}), listener.answers);
    deliver();
    EXPECT_TRUE(owner_.heard.empty());
    EXPECT_FALSE(s->IsBusy());
    EXPECT_EQ(6, s->GetItemCount());
}

TEST_F(BitmapScroller, SetItemBitmapAnswersWhetherItChangedTheItem) {
    auto s = make(3);
    uint8_t other[bmHeaderSize + 1] = {0, 1, 0, 1, 0, 1, 0, 2, 255};
    void* first = s->GetItemBitmap(0);
    struct Case {
        const char* what;
        int16_t n;
        void* bitmap;
        int16_t answer;
    };
    // The accepted bitmap comes last, because it replaces the one in item 0 and first would then
    // no longer be the same bitmap.
    const Case cases[] = {
        {"no bitmap", 0, nullptr, 0},
        {"the same bitmap", 0, first, 0},
        {"past the items", 3, other, 0},
        {"before the items", -1, other, 0},
        {"a new bitmap", 0, other, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.answer, s->SetItemBitmap(c.n, c.bitmap)) << c.what;
    // The item holds the very pointer it was given, not a copy. Indexes outside the three items
    // read as null.
    EXPECT_EQ(other, s->GetItemBitmap(0));
    EXPECT_EQ(nullptr, s->GetItemBitmap(3));
    EXPECT_EQ(nullptr, s->GetItemBitmap(-1));
}

TEST_F(BitmapScroller, AMissingIdLeavesAnEmptyItemAndTheOthersLoad) {
    RBitmapScroller s(&owner_, 0, 0xC08000);
    // Each id gets an item whether or not it loads, so the third id stays item 2 instead of moving
    // up to 1.
    EXPECT_EQ(kCells, s.SetupWithIds(kLayout, kArrows, kCellHovers, {599, 4242, 599}));
    EXPECT_EQ(3, s.GetItemCount());
    ASSERT_NE(nullptr, s.GetItemBitmap(0));
    EXPECT_EQ(nullptr, s.GetItemBitmap(1));
    EXPECT_EQ(640, bmReadHeader(s.GetItemBitmap(2)).width);
    // Drawing skips the empty item.
    s.DrawItem(1, cellRect(1), nullptr);
    EXPECT_TRUE(inputs.Contains(&s));
}

TEST_F(BitmapScroller, ADoubleClickOnACellReachesTheOwnerMarked) {
    // A plain scroller's cells hear the single click and drop the double.
    auto plain = make(6);
    click(cellPoint(1));
    click(cellPoint(1), 1);
    // The first scroller goes before the second is made, as both use the same layout. Cells 1 and
    // 2 differ, so the record shows which scroller each entry came from.
    plain.reset();
    auto twice = make<RDblClckBitmapScroller>(6);
    click(cellPoint(2), 1);
    const std::string picked = std::to_string(RScroller::kItemPicked);
    EXPECT_EQ((std::vector<std::string>{picked + " 1", picked + "+double 2"}), owner_.heard);
}

TEST_F(BitmapScroller, TheTintedShapesBackgroundFollowsTheColoursLightness) {
    struct Case {
        dcColor paint;
        dcColor background;
    };
    const dcColor white = dcColorFromRGB(255, 255, 255), grey = dcColorFromRGB(100, 100, 100);
    // The choice turns on the sum of the three channels: 234 + 235 + 235 = 704 keeps white, while
    // 705 gets the grey. Pure red sums to only 255 and stays on white.
    const Case cases[] = {
        {dcColorFromRGB(200, 200, 200), white}, // 600
        {dcColorFromRGB(234, 235, 235), white}, // 704
        {dcColorFromRGB(235, 235, 235), grey},  // 705
        {dcColorFromRGB(250, 250, 250), grey},  // 750
        {dcColorFromRGB(255, 0, 0), white},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.background, Pictorion::AlphaScrollerBackground(c.paint)) << std::hex << c.paint;
}

// Three shapes tinted in a dark and in a light paint colour, as the cells of
// a strip, against the pictures kept beside the test.
TEST_F(BitmapScroller, GoldenAlphaScrollerInTwoPaintColours) {
    auto s = std::make_unique<RAlphaBitmapScroller>(&owner_, 0);
    std::vector<std::vector<uint8_t>> kept = {roundShape(24, false), roundShape(24, true),
                                              roundShape(16, false)};
    s->SetupWithBitmaps(kLayout, kArrows, kCellHovers,
                        {kept[0].data(), kept[1].data(), kept[2].data()});
    struct Case {
        dcColor paint;
        const char* golden;
    };
    // Purple sums to 477 and cream to 720, so the two pictures fall on either side of the limit in
    // AlphaScrollerBackground.
    const Case cases[] = {{dcColorFromRGB(155, 93, 229), "alpha_scroller_purple.png"},
                          {dcColorFromRGB(250, 240, 230), "alpha_scroller_cream.png"}};
    for (const Case& c : cases) {
        // The scroller was set up before either colour was chosen, so its drawing has to follow a
        // later change of the paint colour.
        Pictorion::RColorPicker().SetColour(c.paint, 0);
        const uint16_t port = dcNewMemoryPort(120, 40, 32, nullptr, 0);
        dcLockPort(port);
        dcSetPort(port);
        dcFillRect({0, 0, 120, 40}, dcColorFromRGB(0, 187, 249), 0);
        memObject* clip = rgnNew();
        rgnSetRect(clip, {0, 0, 120, 40});
        // The cells are 36 pixels square with 2 between them: 4 to 40, 42 to 78 and 80 to 116
        // across the 120 pixel port.
        for (int16_t n = 0; n < 3; ++n)
            s->DrawItem(n, {int16_t(4 + 38 * n), 2, int16_t(40 + 38 * n), 38}, clip);
        rgnDispose(clip);
        EXPECT_TRUE(plat::testing::matchesGolden(*dcPortAt(port)->pixMap(),
                                                 std::string(DAUBERY_TEST_FIXTURES) + "/golden/" +
                                                     c.golden));
        // The stage port becomes current again before this one is disposed, so the current port is
        // never one that is gone. The comparison has to come earlier, while the pixels still
        // exist.
        dcSetPort(stagePort);
        dcUnlockPort(port);
        dcDisposePort(port);
    }
}

} // namespace

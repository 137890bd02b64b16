// The moving graphic clip on a started stage: lifting a cut shape with and
// without Control, presses in a hole, on the canvas, on a hot spot and in
// the menu bar, the drop after a drag, the hatching's phase, and the
// stamp at the end.

#include "paintzone/canvas/RGraphicClip.h"
#include "paintzone/tests/PaintZoneFixture.h"

#include "framework/drawing/dcDraw.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "interface/hotspots/RHotSpotList.h"

#include <gtest/gtest.h>

namespace {

using namespace paintzonetest;
using painttest::at;

// Opaque colours in the form pixel() reads them back: alpha in the top byte, then red, green and
// blue.
constexpr uint32_t kRed = 0xFFFF0000, kWhite = 0xFFFFFFFF;

// The owner's log of what the clip told it.
struct Owner : CListener {
    // Hot-spot messages carry an item pointer in data, so they are filed apart and the indices
    // into heard count only the other messages. The stored pointers are compared and never
    // dereferenced, because a drag takes the clip's hot spot away.
    void ListenToMessage(RMessage& m, int) override {
        if (m.messageId == RGraphicClip::kMsgAddHotSpot) {
            hotSpots.push_back(static_cast<RHotSpotItem*>(m.data));
            return;
        }
        heard.push_back({m.messageId, m.value});
    }
    std::vector<std::pair<uint32_t, int16_t>> heard;
    std::vector<RHotSpotItem*> hotSpots;
};

class GraphicClip : public PaintZoneTest {
  protected:
    void SetUp() override {
        PaintZoneTest::SetUp();
        RGraphicClip::SetMenuBarHeight(20);
        // A red block on a white canvas: the cut shape's pixels.
        fill(kCanvas, dcColorFromRGB(255, 255, 255, 0));
        // Right and bottom are exclusive: the block is 60 by 40 and its last pixel is (259, 139).
        fill({200, 100, 260, 140}, dcColorFromRGB(255, 0, 0, 0));
        shape = rgnNew();
        rgnSetRect(shape, {200, 100, 260, 140});
    }
    void TearDown() override {
        // The clip goes first, since destroying one that has not ended can stamp it, and that
        // needs the stage still standing.
        clip.reset();
        rgnDispose(shape);
        // The height is static and outlives the clip, so it is set again for whatever runs next.
        RGraphicClip::SetMenuBarHeight(-1);
        PaintZoneTest::TearDown();
    }
    static void fill(const dcRect& r, dcColor colour) {
        const uint16_t port = StageCanvasPort();
        dcLockPort(port);
        const int32_t previous = dcSetPort(port);
        dcFillRect(r, colour, 0);
        // dcSetPort returns the port that was current. A negative result becomes 0 here, as a
        // plain cast would turn -1 into port 65535.
        dcSetPort(uint16_t(previous > 0 ? previous : 0));
        dcUnlockPort(port);
    }
    static uint32_t pixel(int x, int y) {
        return dcPortAt(StageCanvasPort())->pixMap()->pixel(x, y);
    }
    void make(int16_t copyMode, RHotSpotList* hotSpots = nullptr) {
        // On a second call the old clip is destroyed after the new one is constructed but before
        // Prepare runs.
        clip = std::make_unique<RGraphicClip>(&owner, copyMode);
        ASSERT_EQ(clip->Prepare(nullptr, shape, kCanvas, hotSpots, true), 0);
    }
    // A drag of the clip by a point near its top-left corner.
    void drag(int dx, int dy, bool control) {
        // The press point is absolute, so this works only while the clip lies at its starting
        // place. After a drag by (100, 80) the clip covers x 300 to 359 and (210, 110) misses it.
        ASSERT_EQ(clip->Press(at(210, 110), control), 1);
        clip->MouseMoved(0, at(210 + dx, 110 + dy));
        EXPECT_EQ(clip->MouseUp(0, at(210 + dx, 110 + dy)), 1);
    }

    memObject* shape = nullptr;
    Owner owner;
    std::unique_ptr<RGraphicClip> clip;
};

TEST_F(GraphicClip, TheFirstDragLiftsThePixelsAndControlLeavesTheSourceInPlace) {
    struct Case {
        bool control;
        uint32_t source;
    };
    for (const Case& c : {Case{false, kWhite}, Case{true, kRed}}) {
        SCOPED_TRACE(c.control);
        // Needed on each pass, because the last one ended by painting the whole canvas white.
        fill({200, 100, 260, 140}, dcColorFromRGB(255, 0, 0, 0));
        make(0);
        EXPECT_TRUE(clip->IsResting());
        drag(100, 80, c.control);
        EXPECT_TRUE(clip->HasPixels());
        EXPECT_EQ(pixel(210, 110), c.source);
        // 200 + 100 and 100 + 80 give the new corner; the size stays 60 by 40.
        EXPECT_EQ(clip->GetSpriteRect(), (dcRect{300, 180, 360, 220}));
        EXPECT_TRUE(clip->IsResting());
        EXPECT_EQ(owner.heard.back(), (std::pair<uint32_t, int16_t>{RGraphicClip::kMsgClipState,
                                                                    RGraphicClip::kDropped}));
        // A press elsewhere on the canvas stamps it where it lies.
        EXPECT_EQ(clip->Press(at(120, 300), false), 0);
        EXPECT_TRUE(clip->IsEnded());
        EXPECT_EQ(pixel(310, 190), kRed);
        // The last column and row of the moved block, which shows the stamp reaches its full size.
        EXPECT_EQ(pixel(359, 219), kRed);
        // Wipes the stamp; left there, it would let the next pass find red at (310, 190) without
        // stamping anything.
        fill(kCanvas, dcColorFromRGB(255, 255, 255, 0));
    }
}

TEST_F(GraphicClip, ACopyModeClipTellsItsOwnerWhenItsPixelsAreLifted) {
    make(1);
    drag(40, 0, false);
    EXPECT_EQ(pixel(210, 110), kRed); // not erased
    // Made with 1, the mode falls to 0 once the pixels are lifted.
    EXPECT_EQ(clip->CopyMode(), 0);
    const auto& heard = owner.heard;
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(heard[0], (std::pair<uint32_t, int16_t>{RGraphicClip::kMsgClipLifted, 1}));
    EXPECT_EQ(heard[1], (std::pair<uint32_t, int16_t>{RGraphicClip::kMsgClipState,
                                                      RGraphicClip::kDragBegins}));
}

TEST_F(GraphicClip, APressInAHoleOfTheShapeEndsTheClipWithAStamp) {
    // An L: the block without its bottom-right quarter.
    rgnSetRect(shape, {200, 100, 260, 120});
    // The missing quarter is x 230 to 259, y 120 to 139. Dragged down by 100 it covers y 220 to
    // 239, so (250, 230) lies in it.
    rgnUnionRect(shape, {200, 120, 230, 140});
    make(1);
    drag(0, 100, false);
    // Drops the drag's own messages so that index 0 is the first one caused by the press.
    owner.heard.clear();
    // The hole, inside the sprite's rectangle: 22353 with 3, then the end.
    EXPECT_EQ(clip->Press(at(250, 230), false), 0);
    EXPECT_TRUE(clip->IsEnded());
    ASSERT_GE(owner.heard.size(), 3u);
    EXPECT_EQ(owner.heard[0], (std::pair<uint32_t, int16_t>{RGraphicClip::kMsgClipState,
                                                            RGraphicClip::kPressedOutside}));
    EXPECT_EQ(owner.heard[1],
              (std::pair<uint32_t, int16_t>{RGraphicClip::kMsgClipState, RGraphicClip::kEnded}));
    // The same message that carried 1 at the lift carries 0 after the end.
    EXPECT_EQ(owner.heard[2], (std::pair<uint32_t, int16_t>{RGraphicClip::kMsgClipLifted, 0}));
    EXPECT_EQ(pixel(210, 210), kRed);
    EXPECT_EQ(pixel(250, 230), kWhite); // the hole stamps nothing
}

TEST_F(GraphicClip, PressesOutsideTheCanvasEndItUnlessAnActiveHotSpotIsHit) {
    RHotSpotList hotSpots(nullptr);
    HSInfo info(true);
    // Right of the canvas, whose right edge is 500, so only the hot spot can keep the clip alive
    // here.
    info.rect = {520, 60, 580, 100};
    RHotSpotItem* item = hotSpots.NewItem(info, true);
    make(0, &hotSpots);
    EXPECT_EQ(clip->Press(at(540, 80), false), 0);
    EXPECT_FALSE(clip->IsEnded());
    // In the menu bar's height nothing happens at all.
    EXPECT_EQ(clip->Press(at(300, 10), false), 0);
    EXPECT_FALSE(clip->IsEnded());
    // The same point is pressed again, so the item's active state is the only difference. Press
    // returns 0 both times; IsEnded tells the cases apart.
    item->Deactivate();
    EXPECT_EQ(clip->Press(at(540, 80), false), 0);
    EXPECT_TRUE(clip->IsEnded());
    // Ended outside the canvas: no 22353 with 3.
    for (const auto& h : owner.heard)
        EXPECT_NE(h.second, RGraphicClip::kPressedOutside);
}

TEST_F(GraphicClip, EveryRestAnnouncesAHotSpotOverTheShapeThatADragTakesAway) {
    make(1);
    ASSERT_EQ(owner.hotSpots.size(), 1u);
    EXPECT_EQ(owner.hotSpots[0], clip->ShapeHotSpot());
    EXPECT_EQ(*clip->ShapeHotSpot()->GetBounds(), (dcRect{200, 100, 260, 140}));
    EXPECT_EQ(clip->ShapeHotSpot()->HoverCursor(), RGraphicClip::kShapeCursor);
    // The drag is written out instead of calling drag(), to look at the hot spot between press and
    // release.
    ASSERT_EQ(clip->Press(at(210, 110), false), 1);
    EXPECT_EQ(clip->ShapeHotSpot(), nullptr);
    clip->MouseMoved(0, at(250, 130));
    clip->MouseUp(0, at(250, 130));
    ASSERT_EQ(owner.hotSpots.size(), 2u);
    // The first bounds moved by (40, 20), the distance from (210, 110) to (250, 130).
    EXPECT_EQ(*clip->ShapeHotSpot()->GetBounds(), (dcRect{240, 120, 300, 160}));
    clip->End(false);
    EXPECT_EQ(clip->ShapeHotSpot(), nullptr);
}

TEST_F(GraphicClip, TheHatchingsPhaseRepeatsEvery32Drawings) {
    make(0);
    const uint16_t port = StageCanvasPort();
    dcLockPort(port);
    // The stage's port is locked and made current because DrawSprite is called directly here.
    const int32_t previous = dcSetPort(port);
    vObject sprite;
    sprite.bounds = clip->GetSpriteRect();
    for (int n = 1; n <= 32; ++n) {
        clip->DrawSprite(&sprite);
        // Each drawing adds 0.5: the 31st leaves 15.5, and the 32nd would reach 16 but wraps to 0.
        EXPECT_FLOAT_EQ(clip->Phase(), n == 32 ? 0.0f : 0.5f * float(n)) << n;
    }
    dcSetPort(uint16_t(previous > 0 ? previous : 0));
    dcUnlockPort(port);
}

TEST_F(GraphicClip, DestroyedItIsStampedUnlessKeepOnDestroyIsSet) {
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        fill({200, 100, 260, 140}, dcColorFromRGB(255, 0, 0, 0));
        make(0);
        drag(100, 0, false);
        RGraphicClip::SetKeepOnDestroy(keep);
        clip.reset();
        // The flag is static, so it is cleared at once; otherwise it would carry over to clips
        // destroyed later.
        RGraphicClip::SetKeepOnDestroy(false);
        EXPECT_EQ(pixel(310, 110), keep ? kWhite : kRed);
        // The first pass leaves a stamp at (310, 110), where the second expects white.
        fill(kCanvas, dcColorFromRGB(255, 255, 255, 0));
    }
}

} // namespace

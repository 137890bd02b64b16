#include "paintzone/frames/REditFrameMaker.h"

#include "documents/pages/RBitMapPageObject.h"
#include "documents/pages/RPageData.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "interface/hotspots/RHotSpotList.h"
#include "paintzone/frames/REditFrame.h"
#include "painting/effects/RPuffEffect.h"
#include "paintzone/tests/frames/EditFrameFixture.h"
#include "vdriver/packedPoint.h"
#include "vdriver/RPathAnimationData.h"
#include "vdriver/paths/RPathAnimationsRegistry.h"
#include "vdriver/paths/RPathOutline.h"
#include "vdriver/vObject.h"

#include <gtest/gtest.h>

namespace paintzonetest {

namespace {

namespace msg = FrameMakerMessages;

struct FakePuff : RPuffEffect {
    void Play(const dcRect& r) override { played.push_back(r); }
    std::vector<dcRect> played;
};

// The kinds whose own frames come later get the plain test frame here.
class TestMaker : public REditFrameMaker {
  public:
    using REditFrameMaker::REditFrameMaker;

  protected:
    std::unique_ptr<REditFrame> NewEditFrame(RPageObject* object) override {
        const uint32_t kind = object->GetResourceType();
        if (kind == kTextObjectType || kind == kMoviePageObjectType ||
            kind == kFlashObjectType || kind == k3DAnimationObjectType ||
            kind == kFlashAnimationObjectType)
            return std::make_unique<TestFrame>(Host());
        return nullptr;
    }
};

class FrameMakerTest : public EditFrameTest {
  protected:
    void SetUp() override {
        EditFrameTest::SetUp();
        previousPuff = RPuffEffect::Install(&puff);
        hotSpots = std::make_unique<RHotSpotList>(nullptr);
    }
    void TearDown() override {
        maker.reset();
        hotSpots.reset();
        RPuffEffect::Install(previousPuff);
        EditFrameTest::TearDown();
    }
    RPageObject* add(uint32_t kind, dcRect r) { return addObject(kind, r); }
    void make(EFrameMakerOwner owner = EFrameMakerOwner::kPanel) {
        maker = std::make_unique<TestMaker>(nullptr, owner, hotSpots.get(), &host);
    }
    // The cursor the hot-spot list gives over the point: that of the first
    // active item hit, 0 for none.
    int32_t cursorAt(int32_t point) {
        for (int32_t i = 0; i < hotSpots->ItemCount(); ++i)
            if (hotSpots->GetItem(i)->IsHit(point)) return hotSpots->GetItem(i)->HoverCursor();
        return 0;
    }
    RPageObject* edited() {
        return maker->GetEditFrame() ? maker->GetEditFrame()->GetPageObject() : nullptr;
    }

    std::unique_ptr<RHotSpotList> hotSpots;
    std::unique_ptr<TestMaker> maker;
    FakePuff puff;
    RPuffEffect* previousPuff = nullptr;
};

TEST_F(FrameMakerTest, BuildFramesFiltersKindsAndEditsTheSelection) {
    RPageObject* sticker = add(kMoveableBitmapObjectType, {120, 60, 160, 100});
    RPageObject* text = add(kTextObjectType, {200, 60, 260, 100});
    RPageObject* animation = add(kFlashAnimationObjectType, {200, 200, 260, 240});
    RPageObject* movie = add(kMoviePageObjectType, {300, 200, 360, 240});
    make();
    struct Case {
        const char* name;
        uint32_t filter;
        RPageObject* selected;
        int32_t count;
        RPageObject* edited;
    } cases[] = {
        // Stickers get no object frame from BuildFrames; with no selection
        // the first frame is edited.
        {"all, nothing selected", 0, nullptr, 3, text},
        {"all, the movie selected", 0, movie, 3, movie},
        // A selected animation ("tSWA") is not edited: the selection goes.
        {"all, the animation selected", 0, animation, 3, nullptr},
        {"all, the sticker selected", 0, sticker, 3, nullptr},
        // Any Flash kind passes all three.
        {"Flash kinds", kFlashObjectType, nullptr, 1, animation},
        {"text", kTextObjectType, nullptr, 1, text},
    };
    for (const Case& c : cases) {
        page->SetSelectedObject(c.selected);
        EXPECT_EQ(maker->BuildFrames(c.filter), c.count) << c.name;
        EXPECT_EQ(edited(), c.edited) << c.name;
        EXPECT_EQ(page->GetSelectedObject(), c.edited) << c.name;
        if (!c.edited) {
            EXPECT_EQ(maker->EditedIndex(), -1) << c.name;
        }
    }
    // Without a page there is nothing to build.
    host.pageData = nullptr;
    EXPECT_EQ(maker->BuildFrames(0), 0);
    EXPECT_EQ(maker->FrameCount(), 0u);
}

TEST_F(FrameMakerTest, BeginEditOutOfRangeDoesNothing) {
    RPageObject* text = add(kTextObjectType, {200, 60, 260, 100});
    make();
    maker->BuildFrames(0);
    ASSERT_EQ(edited(), text);
    for (int32_t n : {-1, 1, 5}) {
        maker->BeginEdit(n);
        EXPECT_EQ(edited(), text) << n;
        EXPECT_EQ(maker->EditedIndex(), 0) << n;
    }
    // Ending the edit arms the object's frame again, at the object's place.
    text->SetBounds({210, 70, 270, 110});
    maker->EndEdit();
    EXPECT_EQ(maker->EditedIndex(), -1);
    EXPECT_TRUE(maker->FrameAt(0)->IsArmed());
    EXPECT_EQ(maker->FrameAt(0)->Rect(), (dcRect{210, 70, 270, 110}));
    EXPECT_EQ(page->GetSelectedObject(), nullptr);
}

TEST_F(FrameMakerTest, StickersGetTheBitmapFrameThroughAddFrame) {
    RPageObject* sticker = add(kMoveableBitmapObjectType, {120, 60, 160, 100});
    make();
    EXPECT_EQ(maker->AddFrame(sticker, true), 0);
    EXPECT_EQ(edited(), sticker);
    EXPECT_FALSE(maker->FrameAt(0)->IsArmed());
    EXPECT_EQ(page->GetSelectedObject(), sticker);
    // Without editing the frame is armed and waits for a click.
    RPageObject* other = add(kMoveableBitmapObjectType, {300, 60, 340, 100});
    EXPECT_EQ(maker->AddFrame(other, false), 1);
    EXPECT_TRUE(maker->FrameAt(1)->IsArmed());
    EXPECT_EQ(edited(), sticker);
}

TEST_F(FrameMakerTest, RemoveFrameOfTellsTheEaselAndFixesTheIndex) {
    RPageObject* a = add(kTextObjectType, {120, 60, 160, 100});
    RPageObject* b = add(kMoviePageObjectType, {200, 60, 260, 100});
    RPageObject* c = add(kFlashObjectType, {300, 60, 360, 100});
    make();
    maker->BuildFrames(0);
    maker->BeginEdit(2);
    ASSERT_EQ(edited(), c);
    // Removing a frame before the edited one moves the edited index down.
    host.module.clear();
    maker->RemoveFrameOf(a);
    EXPECT_EQ(host.module, (std::vector<uint32_t>{msg::kFramesChanging}));
    EXPECT_EQ(maker->FrameCount(), 2u);
    EXPECT_EQ(maker->EditedIndex(), 1);
    EXPECT_EQ(edited(), c);
    // Removing the edited one edits the last frame left.
    maker->RemoveFrameOf(c);
    EXPECT_EQ(maker->FrameCount(), 1u);
    EXPECT_EQ(edited(), b);
    EXPECT_EQ(maker->EditedIndex(), 0);
    // An object without a frame changes nothing.
    maker->RemoveFrameOf(c);
    EXPECT_EQ(maker->FrameCount(), 1u);
}

TEST_F(FrameMakerTest, TabGoesToTheNextObjectAndWraps) {
    RPageObject* a = add(kTextObjectType, {120, 60, 160, 100});
    make();
    maker->BuildFrames(0);
    // One frame: Tab does nothing.
    EXPECT_EQ(maker->KeyDown(9), 1);
    EXPECT_EQ(edited(), a);
    RPageObject* b = add(kMoviePageObjectType, {200, 60, 260, 100});
    maker->BuildFrames(0);
    ASSERT_EQ(edited(), a);
    EXPECT_EQ(maker->KeyDown(9), 1);
    EXPECT_EQ(edited(), b);
    EXPECT_EQ(maker->TextInput(9, nullptr, 0), 1);
    EXPECT_EQ(edited(), a);
    EXPECT_TRUE(host.canvasMessages.empty());
    // In the easel's state that 244 ends, the canvas hears it first.
    host.endedBy244 = true;
    EXPECT_EQ(maker->KeyDown(9), 1);
    EXPECT_EQ(host.canvasMessages, (std::vector<uint32_t>{msg::kFramesChanging}));
    EXPECT_EQ(edited(), b);
}

TEST_F(FrameMakerTest, DeleteKeysTakeOnlyTheirKinds) {
    struct Case {
        const char* name;
        uint32_t kind;
        EFrameMakerOwner owner;
        bool byCharacter;
        bool deleted;
    } cases[] = {
        {"animation, key", kFlashAnimationObjectType, EFrameMakerOwner::kPanel, false, true},
        {"3-D, character", k3DAnimationObjectType, EFrameMakerOwner::kPanel, true, true},
        // Movies go by the character path only.
        {"movie, character", kMoviePageObjectType, EFrameMakerOwner::kPanel, true, true},
        {"movie, key", kMoviePageObjectType, EFrameMakerOwner::kPanel, false, false},
        // Text only while the cut-move panel is current.
        {"text, panel", kTextObjectType, EFrameMakerOwner::kPanel, true, false},
        {"text, cut-move panel", kTextObjectType, EFrameMakerOwner::kCutMovePanel, false, true},
        {"sticker", kMoveableBitmapObjectType, EFrameMakerOwner::kPanel, true, false},
    };
    for (const Case& c : cases) {
        page->DeleteAllObjects();
        puff.played.clear();
        RPageObject* object = add(c.kind, {200, 100, 260, 140});
        make(c.owner);
        maker->AddFrame(object, true);
        ASSERT_EQ(edited(), object) << c.name;
        const int16_t taken = c.byCharacter ? maker->TextInput(8, nullptr, 0) : maker->KeyDown(8);
        EXPECT_EQ(taken != 0, c.deleted) << c.name;
        EXPECT_EQ(maker->FrameCount(), c.deleted ? 0u : 1u) << c.name;
        EXPECT_EQ(puff.played.size(), c.deleted ? 1u : 0u) << c.name;
        if (c.deleted) {
            EXPECT_EQ(puff.played[0], (dcRect{200, 100, 260, 140})) << c.name;
        }
        maker.reset();
    }
}

TEST_F(FrameMakerTest, PressesGoToTheBodyOrTheHandles) {
    RPageObject* text = add(kTextObjectType, {200, 100, 260, 140});
    make();
    // Without an edit frame nothing is taken.
    EXPECT_EQ(maker->MouseDown(0, at(230, 120), 0, 0), 0);
    maker->BuildFrames(0);
    // Over the body and the handles the grab cursor shows.
    EXPECT_EQ(cursorAt(at(230, 120)), kGrabCursor);
    EXPECT_EQ(cursorAt(at(261, 141)), kGrabCursor);
    EXPECT_EQ(cursorAt(at(400, 300)), 0);
    // The body: moved by the drag, the grabbing cursor held until the release.
    EXPECT_EQ(maker->MouseDown(0, at(230, 120), 0, 0), 1);
    EXPECT_EQ(host.cursors.back(), kGrabbingCursor);
    EXPECT_EQ(host.holdCount, 1);
    // The frame's hot spots are away while it is dragged.
    EXPECT_EQ(maker->GetEditFrame()->HotSpotCount(), 0u);
    maker->MouseMoved(0, at(240, 130));
    EXPECT_EQ(maker->MouseUp(0, at(240, 130)), 1);
    EXPECT_EQ(host.cursors.back(), kGrabCursor);
    EXPECT_EQ(host.holdCount, 0);
    EXPECT_EQ(text->GetBounds(), (dcRect{210, 110, 270, 150}));
    // and back at the frame's new place.
    EXPECT_EQ(maker->GetEditFrame()->HotSpotCount(), 5u);
    EXPECT_EQ(cursorAt(at(265, 145)), kGrabCursor);
    // A corner handle: resized.
    EXPECT_EQ(maker->MouseDown(0, at(270, 150), 0, 0), 1);
    maker->MouseMoved(0, at(290, 170));
    // Keys are swallowed while a corner is dragged.
    EXPECT_EQ(maker->KeyDown(37), 1);
    EXPECT_EQ(maker->MouseUp(0, at(290, 170)), 1);
    EXPECT_EQ(text->GetBounds(), (dcRect{210, 110, 290, 170}));
    // The frame itself tells the application of each press and release and
    // lets them go on.
    host.application.clear();
    EXPECT_EQ(maker->GetEditFrame()->MouseDown(0, at(230, 120), 0, 0), 0);
    EXPECT_EQ(maker->GetEditFrame()->MouseUp(0, at(230, 120)), 0);
    EXPECT_EQ(host.application, (std::vector<std::pair<uint32_t, int16_t>>{
                                    {EditFrameMessages::kPressBegins, 0},
                                    {EditFrameMessages::kPressEnds, 0}}));
    // Beside the frame, and outside the canvas, the press goes on.
    EXPECT_EQ(maker->MouseDown(0, at(400, 300), 0, 0), 0);
    EXPECT_EQ(maker->MouseDown(0, at(20, 20), 0, 0), 0);
    EXPECT_EQ(maker->MouseUp(0, at(20, 20)), 0);
}

// What lies in front of the body on the stage decides: another object's
// sprite takes the press, while object-frame markers and the tool's cursor
// let it through to the frame.
TEST_F(FrameMakerTest, ASpriteInFrontOfTheBodyTakesThePress) {
    struct Case {
        uint32_t flags;
        int16_t taken;
    };
    for (const Case c : {Case{0x802011, 0}, Case{0x80002F, 1}, Case{0x80200B, 1}}) {
        SCOPED_TRACE(c.flags);
        RPageObject* text = add(kTextObjectType, {200, 100, 260, 140});
        make();
        maker->BuildFrames(0);
        ASSERT_NE(maker->GetEditFrame(), nullptr);
        vObject* front = voFindById(voCreate(c.flags, 0, nullptr));
        ASSERT_NE(front, nullptr);
        front->bounds = {220, 110, 240, 130};
        voInsertFront(front);
        EXPECT_EQ(maker->MouseDown(0, at(230, 120), 0, 0), c.taken);
        EXPECT_EQ(maker->GetEditFrame()->IsMoving(), c.taken != 0);
        maker->MouseUp(0, at(230, 120));
        // Beside the sprite the body is the frame's still.
        EXPECT_EQ(maker->MouseDown(0, at(206, 120), 0, 0), 1);
        maker->MouseUp(0, at(206, 120));
        EXPECT_EQ(text->GetBounds(), (dcRect{200, 100, 260, 140}));
        maker.reset();
        voRelease(&front);
    }
}

TEST_F(FrameMakerTest, AClickOnAnObjectFrameBeginsItsEditAndRepeatsThePress) {
    add(kTextObjectType, {120, 60, 160, 100});
    RPageObject* movie = add(kMoviePageObjectType, {200, 60, 260, 100});
    make();
    maker->BuildFrames(0);
    RHotSpotItem* item = maker->FrameAt(1)->HotSpot();
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsHit(at(230, 80)));
    maker->MouseDown(0, at(230, 80), 0, 0);
    RMessage click(msg::kBeginEditing, item, 0);
    maker->ListenToMessage(click, 0);
    EXPECT_EQ(edited(), movie);
    EXPECT_FALSE(item->IsActive());
    EXPECT_EQ(host.repeated, (std::vector<int32_t>{at(230, 80)}));
}

// An object with a path animation shows its trail from the frame's centre:
// the line from (0, 0) through the steps, a dot at each end.
TEST_F(FrameMakerTest, TheEditedObjectsPathTrailFollowsItsFrame) {
    RPageObject* plain = add(kTextObjectType, {120, 60, 160, 100});
    RPageObject* animated = add(kMoviePageObjectType, {200, 100, 260, 140});
    page->GetPathAnimations()->SetRecord(
        animated, std::make_unique<RPathAnimationData>(
                      std::vector<int32_t>{PackPoint(10, 0), PackPoint(0, 20)}, false, false));
    make();
    maker->BuildFrames(0);
    ASSERT_EQ(edited(), plain);
    REditFrame* frame = maker->GetEditFrame();
    EXPECT_FALSE(frame->HasPathAnimation());
    EXPECT_EQ(frame->PathTrail(0).GetPath().size(), 0u);
    maker->BeginEdit(1);
    frame = maker->GetEditFrame();
    ASSERT_EQ(edited(), animated);
    EXPECT_TRUE(frame->HasPathAnimation());
    // The centre is (230, 120); the line is grown by 4 + 2 x 2, the dots by
    // 12 + 2 x 2.
    EXPECT_EQ(frame->PathTrail(0).GetPath().size(), 3u);
    EXPECT_EQ(frame->PathTrail(0).GetBounds(),
              (dcRect{222, 112, 248, 148}));
    EXPECT_EQ(frame->PathTrail(2).GetBounds(),
              (dcRect{224, 124, 256, 156}));
    // The trail moves with the frame.
    EXPECT_EQ(maker->KeyDown(39 | kFrameControlKey << 8), 1);
    EXPECT_EQ(frame->PathTrail(0).GetBounds(),
              (dcRect{232, 112, 258, 148}));
    maker->RefreshPathTrail();
    EXPECT_EQ(frame->PathTrail(0).GetBounds(), dcRect{});
    EXPECT_EQ(frame->PathTrail(1).GetBounds(), dcRect{});
}

} // namespace

} // namespace paintzonetest

/*
 * Drives a frame maker through drags made with the option key down and checks what ends up on the
 * page. editWith builds the frames and starts the edit, dragBy plays the press, move and release,
 * and the maker then drops a copy or, in the refused cases, moves the source or leaves it alone.
 * Maker, host and page are shared by these steps, so the loops over drags replace the page after
 * each pass. The last two tests use no mouse: they check how far handles and rows reach around an
 * object.
 */
#include "paintzone/frames/REditFrameMaker.h"

#include "paintzone/tests/frames/TextFrameFixture.h"

#include "documents/pages/PageHandles.h"
#include "documents/pages/RTextEditorService.h"
#include "documents/pages/RVectorGraphicPageObject.h"
#include "framework/memory/memory.h"
#include "vdriver/RPathAnimationData.h"
#include "vdriver/paths/RPathAnimationsRegistry.h"

#include <gtest/gtest.h>

#include <cstring>

namespace paintzonetest {

namespace {

using CopyingMaker = PlacingMaker;

class OptionDrag : public TextFrameTest {
  protected:
    void SetUp() override {
        TextFrameTest::SetUp();
        previousFactory = SetTextEditorFactory(&factory);
        // The maker asks the host for the modifier keys, so setting them once here makes every
        // press in these tests an option press.
        host.modifiers = kFrameOptionKey;
    }
    // The maker goes before the page whose objects its frames refer to, and the host's pointer is
    // cleared before the page is deleted. The previous factory returns only when the page and its
    // text objects are gone.
    void TearDown() override {
        copier.reset();
        host.pageData = nullptr;
        page.reset();
        SetTextEditorFactory(previousFactory);
        TextFrameTest::TearDown();
    }
    void makeCopier(EFrameMakerOwner owner = EFrameMakerOwner::kPanel) {
        copier = std::make_unique<CopyingMaker>(nullptr, owner, hotSpots.get(), &host);
    }
    // Frames are edited by index, so the object's index is searched for among the built frames. An
    // object that got no frame there is given one by AddFrame, and the check at the end covers
    // both ways.
    void editWith(RPageObject* object) {
        copier->BuildFrames(0);
        for (size_t i = 0; i < copier->FrameCount(); ++i)
            if (copier->FrameAt(i)->Object() == object) copier->BeginEdit(int32_t(i));
        // Stickers get their frame as they are placed.
        if (!copier->GetEditFrame()) copier->AddFrame(object, true);
        ASSERT_NE(copier->GetEditFrame(), nullptr);
    }
    // The offsets are counted from the press, and the release is at the same point as the only
    // move.
    void dragBy(dcPoint from, int dx, int dy) {
        copier->MouseDown(0, at(from.x, from.y), 0, 0);
        copier->MouseMoved(0, at(from.x + dx, from.y + dy));
        copier->MouseUp(0, at(from.x + dx, from.y + dy));
    }

    enginefakes::FakeEditorFactory factory;
    RTextEditorFactory* previousFactory = nullptr;
    std::unique_ptr<CopyingMaker> copier;
};

TEST_F(OptionDrag, ATextIsCopiedWhereDroppedAndTheSourceStays) {
    const dcRect r{200, 150, 300, 200};
    RTextPageObject* source = addText(r, "Hello there");
    // Typed into since the text was read: the copy takes what is typed.
    editorOf(source)->changed = true;
    page->GetPathAnimations()->SetRecord(
        source, std::make_unique<RPathAnimationData>(std::vector<int32_t>{at(3, 4)}, false, true));
    makeCopier();
    editWith(source);
    // The press is 5 above the text's top edge and half way across it. The release at 310, 185
    // shifts the rectangle by 60 and 40, from {200, 150, 300, 200} to {260, 190, 360, 240}.
    dragBy({250, 145}, 60, 40);

    EXPECT_EQ(source->GetBounds(), r);
    ASSERT_EQ(page->ObjectCount(), 2u);
    auto* copy = dynamic_cast<RTextPageObject*>(page->ObjectAt(1));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->GetId(), source->GetId());
    const dcRect moved{260, 190, 360, 240};
    EXPECT_EQ(copy->GetBounds(), moved);
    ASSERT_NE(copy->GetEditor(), nullptr);
    EXPECT_EQ(copy->GetEditor()->CopyTextUTF8(), "Hello there");
    // The copy's editor has to move along with the object, or the text would be laid out at the
    // source's place.
    EXPECT_EQ(copy->GetEditor()->GetViewRect(), moved);
    // The copy is edited and the canvas places it at its centre.
    ASSERT_NE(copier->GetEditFrame(), nullptr);
    EXPECT_EQ(copier->GetEditFrame()->GetPageObject(), copy);
    ASSERT_EQ(copier->placed.size(), 1u);
    EXPECT_EQ(copier->placed[0].first, copy);
    // The centre of the moved rectangle: (260 + 360) / 2 is 310 and (190 + 240) / 2 is 215.
    EXPECT_EQ(copier->placed[0].second, at(310, 215));
    // It follows the source's path.
    const RPathAnimationData* path = page->GetPathAnimations()->Find(copy);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->GetSteps(), (std::vector<int32_t>{at(3, 4)}));
    // Making a copy must not swallow the end of the press: it is still the last message the
    // application gets.
    EXPECT_EQ(host.application.back().first, EditFrameMessages::kPressEnds);
}

// The copy goes to the canvas as message 5570 with the object as data. A
// canvas that answers adds it to the page itself (with its undo step); one
// that does not leaves it to the maker. Either way the page holds it once.
TEST_F(OptionDrag, TheCanvasIsGivenTheCopyAndThePageHoldsItOnce) {
    for (const bool canvasAnswers : {false, true}) {
        SCOPED_TRACE(canvasAnswers);
        // The host's records grow with each message, so they are emptied for the comparison with
        // exactly one entry below.
        host.canvasMessages.clear();
        host.canvasData.clear();
        int canvasAdds = 0;
        // Plays the canvas. A reply of -1 means not answered and leaves the adding to the maker; 0
        // means the canvas has taken the object, which it must then own and append itself.
        host.canvasReply = [&](uint32_t message, void* data, int16_t) -> int16_t {
            if (!canvasAnswers || message != REditFrameMaker::kPlaceObjectMessage) return -1;
            auto* object = static_cast<RPageObject*>(data);
            object->SetOwner(page.get());
            page->AppendObject(object);
            ++canvasAdds;
            return 0;
        };
        const dcRect r{200, 150, 300, 200};
        RTextPageObject* source = addText(r);
        makeCopier();
        editWith(source);
        dragBy({250, 145}, 60, 40);
        ASSERT_EQ(page->ObjectCount(), 2u);
        RPageObject* copy = page->ObjectAt(1);
        EXPECT_NE(copy, source);
        EXPECT_EQ(host.canvasMessages,
                  (std::vector<uint32_t>{REditFrameMaker::kPlaceObjectMessage}));
        EXPECT_EQ(host.canvasData, (std::vector<void*>{copy}));
        // Together with the count of 2 above, this shows that the maker does not append a copy the
        // canvas has already added.
        EXPECT_EQ(canvasAdds, canvasAnswers ? 1 : 0);
        // The reply refers to variables of this pass of the loop, so it must not stay in the host
        // after the pass ends.
        host.canvasReply = nullptr;
        copier.reset();
        host.pageData = nullptr;
        page = std::make_unique<RPageData>(fileSpec("/nonexistent/copies.dbx", fileEncodingPOSIX),
                                           false, false);
        host.pageData = page.get();
    }
}

TEST_F(OptionDrag, ACopyDroppedPastTheEdgeLandsInsideTheLimits) {
    const dcRect r{200, 150, 300, 200};
    RTextPageObject* source = addText(r);
    makeCopier(EFrameMakerOwner::kCutMovePanel);
    editWith(source);
    // Read before the drag, because a drop makes the copy's frame the edited one.
    const dcRect limits = copier->GetEditFrame()->GetMoveLimits(r);
    copier->MouseDown(0, at(250, 175), 0, 0);
    // The body stops at the limits while dragged; the copy's place is
    // worked out from the release point.
    copier->MouseUp(0, at(950, 175));
    ASSERT_EQ(page->ObjectCount(), 2u);
    const dcRect copy = page->ObjectAt(1)->GetBounds();
    EXPECT_EQ(copy.right, limits.right);
    EXPECT_EQ(copy.right - copy.left, 100);
    EXPECT_EQ(copy.top, r.top);
    EXPECT_EQ(source->GetBounds(), r);
}

TEST_F(OptionDrag, AFlashObjectIsCopiedWithItsOwnData) {
    RVectorGraphicPageObject* source = addFlash({200, 150, 260, 210});
    makeCopier();
    editWith(source);
    dragBy({230, 180}, -30, 20);
    EXPECT_EQ(source->GetBounds(), (dcRect{200, 150, 260, 210}));
    ASSERT_EQ(page->ObjectCount(), 2u);
    auto* copy = dynamic_cast<RVectorGraphicPageObject*>(page->ObjectAt(1));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetResourceType(), kFlashObjectType);
    EXPECT_NE(copy->GetId(), source->GetId());
    EXPECT_EQ(copy->GetBounds(), (dcRect{170, 170, 230, 230}));
    ASSERT_NE(copy->GetData(), nullptr);
    // Different handles with equal bytes: the data is duplicated, so the two objects do not share
    // one block.
    EXPECT_NE(copy->GetData(), source->GetData());
    EXPECT_EQ(std::memcmp(memDerefHandle(copy->GetData()), memDerefHandle(source->GetData()),
                          memGetHandleSize(source->GetData())),
              0);
}

// Each case breaks one condition for copying: the kind of object, the owner of the maker or the
// host's leave to add. In all three the page keeps its count and nothing is placed; they differ in
// whether the source follows the drag.
TEST_F(OptionDrag, WhatIsNotCopied) {
    struct Case {
        const char* name;
        uint32_t kind;
        EFrameMakerOwner owner;
        bool canAdd;
        bool sourceMoves; // the drag applies as a plain move
    };
    for (const Case c : {
             // A sticker stays where it was.
             Case{"sticker", kMoveableBitmapObjectType, EFrameMakerOwner::kPanel, true, false},
             Case{"text panel", kTextObjectType, EFrameMakerOwner::kTextPanel, true, true},
             Case{"limit reached", kTextObjectType, EFrameMakerOwner::kPanel, false, true},
         }) {
        SCOPED_TRACE(c.name);
        host.canAdd = c.canAdd;
        const dcRect r{200, 150, 300, 200};
        RPageObject* source = c.kind == kTextObjectType ? static_cast<RPageObject*>(addText(r))
                                                        : addObject(c.kind, r);
        const size_t count = page->ObjectCount();
        makeCopier(c.owner);
        editWith(source);
        // A text is taken 5 above its top edge, as in the copying tests, and the sticker inside
        // its body.
        const dcPoint grab = c.kind == kTextObjectType ? dcPoint{250, 145} : dcPoint{250, 175};
        dragBy(grab, 50, 30);
        EXPECT_EQ(page->ObjectCount(), count);
        EXPECT_TRUE(copier->placed.empty());
        const dcRect moved{250, 180, 350, 230};
        EXPECT_EQ(source->GetBounds(), c.sourceMoves ? moved : r);
        // A page of its own for the next case.
        copier.reset();
        host.pageData = nullptr;
        page = std::make_unique<RPageData>(fileSpec("/nonexistent/copies.dbx", fileEncodingPOSIX),
                                           false, false);
        host.pageData = page.get();
    }
}

// The extent starts as the object grown by the handle, 9 on each side. A row no wider than the
// object shares that border, so a bottom row 20 high adds 20 - 9 = 11 (159 to 170), and one 5 high
// adds nothing. A wider row adds its full height, 159 to 179, and the missing width is split: 60 -
// 20 = 40 gives 20 on each side, 80 to 140. An odd 41 is halved to 20 as well, so the extent is
// then one narrower than the row.
TEST(FullExtent, RowsGrowTheHandlesExtent) {
    struct Case {
        const char* name;
        dcRect object;
        dcPoint bottom, top;
        dcRect expected;
    };
    const dcPoint handle{9, 9};
    for (const Case& c : {
             Case{"no rows", {100, 100, 200, 150}, {}, {}, {91, 91, 209, 159}},
             // Rows narrower than the object add what they are higher than
             // the handle.
             Case{"wide object", {100, 100, 200, 150}, {60, 20}, {40, 15}, {91, 85, 209, 170}},
             Case{"low row", {100, 100, 200, 150}, {30, 5}, {}, {91, 91, 209, 159}},
             // Rows wider than the object go beyond it whole, and the extent
             // widens to the wider row, half on each side.
             Case{"narrow object", {100, 100, 120, 150}, {60, 20}, {40, 15}, {80, 76, 140, 179}},
             Case{"odd shortfall", {100, 100, 120, 150}, {61, 20}, {}, {80, 91, 140, 179}},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(REditFrameMaker::FullExtentOf(c.object, handle, c.bottom, c.top), c.expected);
    }
}

// The stage's images as sizes of their first part.
class SizedImagesMaker : public REditFrameMaker {
  public:
    using REditFrameMaker::REditFrameMaker;

  protected:
    // The widths add up to the rows expected below, and the tallest part gives the height: three
    // of 20 make 60 by 24, 16 and 16 make 32 by 30, 25 and 25 make 50 by 14. Any other image has
    // no size and would add nothing to a row.
    dcPoint ImagePartSize(int16_t image) override {
        switch (image) {
        case 7010:
            return {9, 9};
        case 7012:
            return {20, 20};
        case 7020:
            return {20, 24};
        case 7022:
            return {20, 20};
        case 7018:
            return {16, 16};
        case 7016:
            return {16, 30};
        case 7024:
            return {25, 12};
        case 7026:
            return {25, 14};
        default:
            return {};
        }
    }
};

TEST_F(OptionDrag, TheFullExtentHasTheRowsOfTheObjectsKind) {
    enginefakes::FakeFlashLayer flash;
    RFlashMovieLayer* previousFlash = SetFlashMovieLayer(&flash);
    // The frame count is what tells an animation from a still picture here. The runtime is created
    // after the source is set, from those bytes, and with the fake layer already installed.
    auto flashWith = [&](dcRect r, uint16_t frames) {
        RVectorGraphicPageObject* o = addFlash(r);
        const std::vector<uint8_t> swf = enginefakes::SwfWithFrames(frames);
        memObject* data = memAllocHandle(uint32_t(swf.size()));
        std::memcpy(memDerefHandle(data), swf.data(), swf.size());
        o->SetSource(data);
        o->CreateRuntime(0);
        return o;
    };
    const dcRect wide{100, 100, 200, 150}, narrow{100, 100, 130, 150};
    struct Case {
        const char* name;
        RPageObject* object;
        dcRect expected;
    };
    SizedImagesMaker sized(nullptr, EFrameMakerOwner::kPanel, hotSpots.get(), &host);
    // With a handle of 9, the playback row adds 24 - 9 = 15 below (174), the row above 14 - 9 = 5
    // (86) and the still picture's row 30 - 9 = 21 (180). The narrow object is 30 wide, so its
    // rows count whole, 159 + 24 = 183 and 91 - 14 = 77, and it widens by (60 - 30) / 2 = 15 on
    // each side.
    const Case cases[] = {
        // The playback row (60 by 24) below a movie.
        {"movie", addObject(kMoviePageObjectType, wide), {91, 91, 209, 174}},
        // An animation also has the row above (50 by 14).
        {"animated Flash", flashWith(wide, 12), {91, 86, 209, 174}},
        {"Flash without movie", addFlash(wide), {91, 86, 209, 174}},
        // A still picture has its own row (32 by 30).
        {"still Flash", flashWith(wide, 1), {91, 91, 209, 180}},
        {"text", addText(wide), {91, 91, 209, 159}},
        // Narrower than the rows: both go beyond it whole and the extent
        // widens to the playback row.
        {"narrow animation", flashWith(narrow, 12), {85, 77, 145, 183}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sized.FullExtent(c.object), c.expected);
    }
    // The page belongs to the fixture and would outlive the fake layer, a local of this test. It
    // is deleted here, while the layer its Flash objects were created with still exists and is
    // installed.
    host.pageData = nullptr;
    page.reset();
    SetFlashMovieLayer(previousFlash);
}

} // namespace

} // namespace paintzonetest

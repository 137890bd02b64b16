/*
 * Drives the text edit frame with presses, drags and releases, and compares the frame's rectangle,
 * the text object's bounds and the state of the text's editor after each step. Most tests add a
 * text, make a frame maker for an owner, open the frame with edit and then send the pointer
 * through the maker, which passes it to the frame. The owner decides whether a ten-pixel strip
 * lies on top of the text, and many of the expected numbers follow from that. The frame lives only
 * as long as the maker keeps it, so tests that loop over owners reset the maker before the next
 * turn.
 */
#include "paintzone/frames/RTextEditFrame.h"

#include "paintzone/tests/frames/TextFrameFixture.h"

#include "platform/toolbox/EventManager.h"
#include "vdriver/RPathAnimationData.h"
#include "vdriver/paths/RPathAnimationsRegistry.h"
#include "vdriver/vObject.h"

#include <gtest/gtest.h>

namespace paintzonetest {

namespace {

using TextFrame = TextFrameTest;

TEST_F(TextFrame, TheMakerGivesTextsTheirFrameWithOrWithoutTheStrip) {
    const dcRect r{200, 150, 300, 200};
    struct Case {
        EFrameMakerOwner owner;
        bool strip;
        int panelUpdates;
    };
    // Two owners give the strip and one does not, but only kTextPanel makes the frame update the
    // panel, and just once. The count separates it from kPanel, whose frame has the same shape.
    for (const Case c :
         {Case{EFrameMakerOwner::kPanel, true, 0}, Case{EFrameMakerOwner::kTextPanel, true, 1},
          Case{EFrameMakerOwner::kCutMovePanel, false, 0}}) {
        SCOPED_TRACE(int(c.owner));
        RTextPageObject* text = addText(r);
        make(c.owner);
        RTextEditFrame* frame = edit(text);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->HasTitleStrip(), c.strip);
        EXPECT_EQ(page->GetSelectedObject(), text);
        EXPECT_TRUE(editorOf(text)->active);
        EXPECT_EQ(editorOf(text)->panelUpdates, c.panelUpdates);
        // The strip sits on top of the text; without it the outline hugs
        // the text.
        const dcRect expected{r.left, int16_t(c.strip ? r.top - 10 : r.top), r.right, r.bottom};
        // With the strip the frame is {200, 140, 300, 200}, ten pixels taller than the text;
        // without it the frame equals the text's rectangle.
        EXPECT_EQ(frame->GetFrameRect(), expected);
        EXPECT_EQ(frame->GetBodyBounds(), expected);
        // Resetting the maker ends the frame too, so the frame pointer must not be used after
        // this; the checks that follow go through the text.
        maker.reset();
        EXPECT_FALSE(editorOf(text)->active) << "the frame's end deactivates the editor";
        EXPECT_TRUE(editorOf(text)->mark);
    }
}

// The text's own sprite lies in front of the frame's body. With the strip
// a press on the text is the text tool's (the caret goes there) and only
// the strip moves it; without the strip the whole text is grabbed.
TEST_F(TextFrame, APressOnTheTextGoesToTheToolsUnlessTheTextIsTheGrabArea) {
    const dcRect r{200, 150, 300, 200};
    for (EFrameMakerOwner owner : {EFrameMakerOwner::kPanel, EFrameMakerOwner::kCutMovePanel}) {
        const bool strip = owner == EFrameMakerOwner::kPanel;
        SCOPED_TRACE(strip);
        RTextPageObject* text = addText(r);
        // The test creates this sprite and keeps hold of it; the editor only gets the pointer,
        // which is why the end of the loop clears it there before the release.
        vObject* sprite = voFindById(voCreate(0x802011, 0, nullptr));
        ASSERT_NE(sprite, nullptr);
        editorOf(text)->sprite = sprite;
        make(owner);
        RTextEditFrame* frame = edit(text);
        ASSERT_NE(frame, nullptr);
        sprite->bounds = r;
        // Without the strip the frame leaves the text where it lies; here
        // it lies in front.
        if (!strip) voInsertFront(sprite);
        // The undo history belongs to the host and outlives each turn of the loop, so the test
        // compares against a count taken just before the press.
        const size_t steps = host.Undo().RecordCount();
        // The answer says who takes the press: 0 leaves it to the tools, 1 means that the frame
        // has grabbed the text.
        EXPECT_EQ(maker->MouseDown(0, at(250, 175), 0, 0), strip ? 0 : 1);
        EXPECT_EQ(frame->IsMoving(), !strip);
        maker->MouseMoved(0, at(260, 185));
        maker->MouseUp(0, at(260, 185));
        // The pointer goes from (250, 175) to (260, 185), so a grabbed text shifts by 10 both
        // ways, from {200, 150, 300, 200} to {210, 160, 310, 210}.
        EXPECT_EQ(text->GetBounds(), (strip ? r : dcRect{210, 160, 310, 210}));
        EXPECT_EQ(host.Undo().RecordCount(), steps + (strip ? 0 : 1));
        if (strip) {
            EXPECT_TRUE(editorOf(text)->active) << "the text still takes the keys";
            // The strip covers y 140 to 150, so 145 hits it just above the text.
            EXPECT_EQ(maker->MouseDown(0, at(250, 145), 0, 0), 1) << "the strip is grabbed";
            EXPECT_TRUE(frame->IsMoving());
            maker->MouseUp(0, at(250, 145));
        }
        // The order matters: the frame goes first, then the editor drops its pointer, and only
        // then is the sprite released, so that neither is left holding a dead sprite.
        maker.reset();
        editorOf(text)->sprite = nullptr;
        voRelease(&sprite);
    }
}

// EndEdit gives the object frame the text's rectangle back and the text
// stops taking the keys.
TEST_F(TextFrame, EndEditRestsTheEditorAndArmsTheTextsFrameAtTheText) {
    RTextPageObject* text = addText({200, 150, 300, 200});
    make();
    ASSERT_NE(edit(text), nullptr);
    // The strip is dragged by 20 both ways, which takes the text to {220, 170, 320, 220}.
    drag({250, 145}, {270, 165});
    ASSERT_TRUE(editorOf(text)->active);
    maker->EndEdit();
    EXPECT_FALSE(editorOf(text)->active);
    EXPECT_EQ(maker->GetEditFrame(), nullptr);
    EXPECT_TRUE(maker->FrameAt(0)->IsArmed());
    // (300, 200) lies inside the moved text. (250, 160) lies in the text's old place and on the
    // strip's new top edge, so a miss there shows that the hot spot follows the text alone.
    EXPECT_EQ(maker->FrameAt(0)->HotSpot()->IsHit(at(300, 200)), true);
    EXPECT_EQ(maker->FrameAt(0)->HotSpot()->IsHit(at(250, 160)), false);
}

TEST_F(TextFrame, ATextWithoutEditorIsRefusedAndNothingIsEdited) {
    RTextPageObject* text = addText({200, 150, 300, 200});
    text->SetEditor(nullptr);
    // This frame is built without a maker to see the answer of AttachText itself: 1 is the
    // refusal. The maker's path below must then leave no frame, no edited index and no selection.
    RTextEditFrame frame(&host, hotSpots.get(), nullptr, false);
    EXPECT_EQ(frame.AttachText(text, true), 1);
    make();
    EXPECT_EQ(edit(text), nullptr);
    EXPECT_EQ(maker->EditedIndex(), -1);
    EXPECT_EQ(page->GetSelectedObject(), nullptr);
}

TEST_F(TextFrame, TheTextAreaShowsTheTextCursorWithTheStripAndTheGrabCursorWithout) {
    const dcRect r{200, 150, 300, 200};
    for (EFrameMakerOwner owner : {EFrameMakerOwner::kPanel, EFrameMakerOwner::kCutMovePanel}) {
        const bool strip = owner == EFrameMakerOwner::kPanel;
        SCOPED_TRACE(strip);
        RTextPageObject* text = addText(r);
        make(owner);
        RTextEditFrame* frame = edit(text);
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(frame->TextHotSpot(), nullptr);
        EXPECT_EQ(cursorAt({250, 175}), strip ? RTextEditFrame::kTextCursor : kGrabCursor);
        // The pressed cursor is read from the hot spot directly, with no press sent. It stays the
        // text cursor with the strip and turns into the grabbing one without it.
        EXPECT_EQ(frame->TextHotSpot()->PressedCursor(),
                  strip ? RTextEditFrame::kTextCursor : kGrabbingCursor);
        if (strip) {
            EXPECT_EQ(cursorAt({250, 145}), kGrabCursor) << "the strip is grabbed";
        }
        maker.reset();
        // The hot spot list is shared by both turns of the loop, so the frame has to take its own
        // entries out when it ends, or the second turn would start with leftovers.
        EXPECT_EQ(hotSpots->ItemCount(), 0);
    }
}

TEST_F(TextFrame, DraggedUpwardsTheStripStopsAtTheCanvasTop) {
    // The canvas's top is 50: the strip's top stops there, the text 10
    // pixels lower; the object's rectangle is the text's.
    RTextPageObject* text = addText({200, 150, 300, 200});
    make(EFrameMakerOwner::kTextPanel);
    RTextEditFrame* frame = edit(text);
    ASSERT_NE(frame, nullptr);
    // Messages posted while the frame was opened are dropped, so that the list compared below
    // holds the move's alone.
    host.module.clear();
    const int deactivations = editorOf(text)->deactivations;
    // The pointer asks for 145 pixels upwards, which would put the strip's top at -5. It stops at
    // 50, a move of 90, so the text goes from 150 to 60 and its bottom from 200 to 110.
    drag({250, 145}, {250, 0});
    const dcRect moved{200, 60, 300, 110};
    EXPECT_EQ(editorOf(text)->view, moved);
    EXPECT_EQ(text->GetBounds(), moved);
    EXPECT_EQ(frame->GetFrameRect(), (dcRect{200, 50, 300, 110}));
    // The text panel's hot spot goes off for the move and comes back.
    EXPECT_EQ(host.module, (std::vector<uint32_t>{RTextEditFrame::kTextMoveBegins,
                                                  RTextEditFrame::kTextMoveEnds}));
    EXPECT_EQ(editorOf(text)->deactivations - deactivations, 1)
        << "the editor rests while the text moves";
    EXPECT_TRUE(editorOf(text)->active);
    EXPECT_EQ(host.Undo().RecordCount(), 1u) << "one move step";
    // Presses go to the caret inside the text and below it to the
    // canvas's bottom less the margin.
    EXPECT_EQ(editorOf(text)->bounds, (dcRect{200, 60, 300, int16_t(kCanvas.bottom - 10)}));
}

TEST_F(TextFrame, AnotherPanelsTextMoveLeavesTheEaselsHotSpotOff) {
    RTextPageObject* text = addText({200, 150, 300, 200});
    make();
    ASSERT_NE(edit(text), nullptr);
    host.module.clear();
    drag({250, 145}, {260, 155});
    // The same kind of strip drag without kTextPanel posts the begin message but no end message,
    // so the end depends on the owner.
    EXPECT_EQ(host.module, (std::vector<uint32_t>{RTextEditFrame::kTextMoveBegins}));
}

// A top corner takes the text's top to the handle less the strip whichever
// panel made the frame, so the frame follows the pointer.
TEST_F(TextFrame, ATopCornerDraggedUpRaisesTheTextByAsMuch) {
    for (EFrameMakerOwner owner : {EFrameMakerOwner::kPanel, EFrameMakerOwner::kTextPanel,
                                   EFrameMakerOwner::kCutMovePanel}) {
        SCOPED_TRACE(int(owner));
        RTextPageObject* text = addText({200, 150, 300, 200});
        make(owner);
        RTextEditFrame* frame = edit(text);
        ASSERT_NE(frame, nullptr);
        const dcRect before = frame->GetFrameRect();
        // The press is on the frame's top right corner, at y 140 with the strip and at y 150
        // without it.
        maker->MouseDown(0, at(300, before.top), 0, 0);
        maker->MouseMoved(0, at(320, before.top - 20));
        maker->MouseUp(0, at(320, before.top - 20));
        EXPECT_EQ(frame->GetFrameRect(), (dcRect{200, int16_t(before.top - 20), 320, 200}));
        // The text's top comes out the same for the three owners: with the strip the handle goes
        // to 120 and the text lies 10 lower, at 130; without it the handle itself goes to 130.
        EXPECT_EQ(text->GetBounds(), (dcRect{200, 130, 320, 200}));
        maker.reset();
    }
}

TEST_F(TextFrame, WithoutTheStripTheTextKeepsTenPixelsBelowTheBaseLimits) {
    RTextPageObject* text = addText({200, 150, 300, 200});
    make(EFrameMakerOwner::kCutMovePanel);
    RTextEditFrame* frame = edit(text);
    ASSERT_NE(frame, nullptr);
    // FrameMoveLimits gives the plain limits for the same rectangle, so the checks show only what
    // the text frame changes: ten pixels less at the top and at the bottom, nothing at the left.
    const dcRect base = FrameMoveLimits(kCanvas, frame->GetFrameRect());
    const dcRect limits = frame->GetMoveLimits(frame->GetFrameRect());
    EXPECT_EQ(limits.top, base.top + 10);
    EXPECT_EQ(limits.bottom, base.bottom - 10);
    EXPECT_EQ(limits.left, base.left);
    // Without the strip the text itself is grabbed, at y 175. The drag asks for far more than the
    // limit allows, so the top ends exactly on it.
    drag({250, 175}, {250, 0});
    EXPECT_EQ(text->GetBounds().top, limits.top);
}

// One drag of the bottom right corner. The target is a place on the canvas, not a distance: when
// accepted it becomes the text's new right and bottom, and otherwise the old rectangle must come
// back.
struct ResizeCase {
    const char* name;
    dcRect text;
    dcPoint to; // where the bottom-right corner is dragged
    bool sounds;
    bool accepted;
};

class TextFrameResize : public TextFrameTest, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(TextFrameResize, ATooSmallRectangleSnapsBackWithTheRefusal) {
    const ResizeCase& c = GetParam();
    services.sounds = c.sounds ? RToolSoundSetting::On : RToolSoundSetting::Off;
    const dcRect r = c.text;
    RTextPageObject* text = addText(r, "Hello there friends");
    make();
    RTextEditFrame* frame = edit(text);
    ASSERT_NE(frame, nullptr);
    // The beep count is a running total, so only the difference after the drag counts.
    const int beeps = plat::events().beepCount();
    maker->MouseDown(0, at(r.right, r.bottom), 0, 0);
    maker->MouseMoved(0, at(c.to.x, c.to.y));
    // The release is taken with 1 even when the new size is refused.
    EXPECT_EQ(maker->MouseUp(0, at(c.to.x, c.to.y)), 1);
    const dcRect expected = c.accepted ? dcRect{r.left, r.top, c.to.x, c.to.y} : r;
    EXPECT_EQ(editorOf(text)->view, expected);
    EXPECT_EQ(text->GetBounds(), expected);
    // The body includes the strip, so its top is ten above the text. Left and top stay put, as the
    // bottom right corner moves only the other two sides.
    EXPECT_EQ(frame->GetBodyBounds(),
              (dcRect{r.left, int16_t(r.top - 10), expected.right, expected.bottom}));
    // A refusal is heard exactly once, as a queued sound when sounds are on and as a beep when
    // they are off. An accepted size gives neither.
    EXPECT_EQ(queuedSounds(sounds.table, RTextEditFrame::kRefusalSound), !c.accepted && c.sounds ? 1 : 0);
    EXPECT_EQ(plat::events().beepCount() - beeps, !c.accepted && !c.sounds ? 1 : 0);
    EXPECT_TRUE(editorOf(text)->active);
    EXPECT_FALSE(frame->IsResizing());
}

// The shrunk cases ask for 10 by 10. The two wide ones pin the limit from both sides: 490 - 110 =
// 380 is refused, 489 - 110 = 379 is accepted. The names become part of the test names, so they
// must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Corners, TextFrameResize,
    ::testing::Values(ResizeCase{"Grown", {200, 150, 300, 200}, {360, 260}, true, true},
                      // Three words of one line each take more than 20
                      // pixels.
                      ResizeCase{"ShrunkWithSounds", {200, 150, 300, 200}, {210, 160}, true, false},
                      ResizeCase{
                          "ShrunkWithoutSounds", {200, 150, 300, 200}, {210, 160}, false, false},
                      // As wide as the canvas less twice the margin (400 -
                      // 2 x 10).
                      ResizeCase{"TooWide", {110, 150, 300, 200}, {490, 260}, true, false},
                      ResizeCase{"JustNarrowEnough", {110, 150, 300, 200}, {489, 260}, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextFrame, AReleaseWherePressedLaysTheTextOutAgain) {
    RTextPageObject* text = addText({200, 150, 300, 200});
    make();
    RTextEditFrame* frame = edit(text);
    ASSERT_NE(frame, nullptr);
    // The rectangle is emptied by hand so that a new layout can be told from none, since the view
    // keeps its old value either way.
    editorOf(text)->bounds = {};
    maker->MouseDown(0, at(300, 200), 0, 0);
    EXPECT_EQ(maker->MouseUp(0, at(300, 200)), 1);
    EXPECT_EQ(editorOf(text)->view, (dcRect{200, 150, 300, 200}));
    EXPECT_FALSE(editorOf(text)->bounds == dcRect{}) << "the click rectangle is set anew";
}

TEST_F(TextFrame, TextFitsWithFontMeasuresInTheFontAndPutsTheOldOneBack) {
    RTextPageObject* text = addText({200, 150, 300, 180}, "Hello there");
    make();
    RTextEditFrame* frame = edit(text);
    ASSERT_NE(frame, nullptr);
    // Pinned to the text's own 100 by 30, because a layout can stretch this rectangle down towards
    // the canvas's bottom, as the upward drag above shows.
    editorOf(text)->bounds = {200, 150, 300, 180};
    dcFontInfo before{}, after{};
    ASSERT_EQ(dcGetFontInfo(&before), 0);
    RTextObjectStyle small, large;
    small.size = 10;
    large.size = 60;
    // The same words are tried twice in that space: at size 10 they fit, at size 60 they do not.
    EXPECT_TRUE(frame->TextFitsWithFont(small));
    EXPECT_FALSE(frame->TextFitsWithFont(large));
    ASSERT_EQ(dcGetFontInfo(&after), 0);
    EXPECT_EQ(after.lineHeight, before.lineHeight) << "the port's font is back";
    EXPECT_EQ(dcFontAt(2), nullptr) << "the measuring font is gone";
}

TEST_F(TextFrame, ThePathSwitchShowsItsPressedImageUntilTheRelease) {
    RTextPageObject* text = addText({200, 150, 300, 200});
    make(EFrameMakerOwner::kPanel, true);
    RTextEditFrame* frame = edit(text);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->TopButton(0), nullptr);
    ASSERT_NE(frame->TopButton(1), nullptr);
    // The buttons' places come from their images; here each gets a square.
    frame->TopButton(0)->bounds = {200, 100, 220, 120};
    frame->TopButton(1)->bounds = {220, 100, 240, 120};
    // Entries 1 and 3 get the same square. After the release entry 1 shows 7029 again and entry 3
    // holds the pressed picture, 7031.
    frame->TopButton(3)->bounds = {220, 100, 240, 120};
    EXPECT_EQ(frame->HitButton({210, 110}), RTextEditFrame::kRecordPathCode);
    // x 260 is right of both squares, so the answer is 0 for no button.
    EXPECT_EQ(frame->HitButton({260, 110}), 0);
    EXPECT_EQ(frame->HitButton({230, 110}), RTextEditFrame::kSwitchPathCode);
    EXPECT_EQ(frame->TopButton(1)->imageId, 7031);
    frame->MouseUp(0, at(230, 110));
    EXPECT_EQ(frame->TopButton(1)->imageId, 7029);
    EXPECT_EQ(frame->TopButton(3)->imageId, 7031);
}

// A press on a path button reaches the text frame's own buttons through
// the maker: the easel hears which.
TEST_F(TextFrame, ThePathButtonsArePressedThroughTheMaker) {
    RTextPageObject* text = addText({200, 150, 300, 200});
    make(EFrameMakerOwner::kPanel, true);
    RTextEditFrame* frame = edit(text);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->TopButton(1), nullptr);
    // The places can only be set once the frame is open, since the buttons belong to it.
    frame->TopButton(0)->bounds = {200, 100, 220, 120};
    frame->TopButton(1)->bounds = {220, 100, 240, 120};
    frame->TopButton(3)->bounds = {220, 100, 240, 120};
    host.module.clear();
    EXPECT_EQ(maker->MouseDown(0, at(210, 110), 0, 0), 1);
    maker->MouseUp(0, at(210, 110));
    EXPECT_EQ(maker->MouseDown(0, at(230, 110), 0, 0), 1);
    EXPECT_EQ(frame->TopButton(1)->imageId, 7031);
    EXPECT_EQ(host.module, (std::vector<uint32_t>{EditFrameMessages::kRecordPath,
                                                  EditFrameMessages::kTogglePath}));
    // The second press is still held down here: the button took it, and it did not start a move as
    // well.
    EXPECT_FALSE(frame->IsMoving());
}

TEST_F(TextFrame, ATextWithAPathAnimationShowsTheSwitchOnAndPressesFlipIt) {
    RTextPageObject* text = addText({200, 150, 300, 200});
    // The record is stored before the frame is opened, so the switch shows 7030 from the start.
    // One step is enough for the text to count as having a path animation.
    page->GetPathAnimations()->SetRecord(
        text, std::make_unique<RPathAnimationData>(std::vector<int32_t>{at(5, 0)}, false, false));
    make(EFrameMakerOwner::kPanel, true);
    RTextEditFrame* frame = edit(text);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->TopButton(1), nullptr);
    EXPECT_EQ(frame->TopButton(1)->imageId, 7030);
    frame->TopButton(1)->bounds = {220, 100, 240, 120};
    EXPECT_EQ(frame->HitButton({230, 110}), RTextEditFrame::kSwitchPathCode);
    frame->MouseUp(0, at(230, 110));
    EXPECT_EQ(frame->TopButton(1)->imageId, 7029) << "switched off, and stays so";
}

TEST_F(TextFrame, WithoutPathButtonsThereAreNone) {
    RTextPageObject* text = addText({200, 150, 300, 200});
    make();
    RTextEditFrame* frame = edit(text);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->TopButton(0), nullptr);
    // The point lies on the strip's top edge, yet the answer is 0: HitButton speaks for the
    // buttons only, and grabbing the strip goes through MouseDown.
    EXPECT_EQ(frame->HitButton({250, 140}), 0);
}

} // namespace

} // namespace paintzonetest

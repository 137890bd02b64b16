/*
 * Drives a strip of slide thumbnails by mouse and keyboard and checks that the strip, the show's
 * list of slides, the builder's Transition item and the records posted to the owner agree. The
 * strip reorders slides itself, but only asks its owner for copies and removals by posting a
 * record. Input is offered first and time is run after it, because drags, scrolling and posted
 * messages need it to take effect. Cards show 4 by 3 on a page, and strip indexes count from 0
 * while slide names and the show's own calls count from 1.
 */
#include "interface/tests/BuilderFixture.h"

#include "interface/scrollers/RBMOBitmapScroller.h"

#include "platform/display/tests/GoldenImage.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace buildertest;
using Pictorion::DragRecord;
using Pictorion::RBMOBitmapScroller;
using Pictorion::RMessage;

constexpr uint32_t kItemMessage = Pictorion::RScroller::kItemPicked;

// The key code fills the low byte and the modifiers the next one: code 37 with modifier 2 gives 37
// + 2 * 256 = 549.
Pictorion::wkxKeyWord keyWord(uint8_t code, uint8_t modifiers = 0) {
    return Pictorion::wkxKeyWord(code) | Pictorion::wkxKeyWord(modifiers) << 8;
}

// Gives each test a strip of 14 slides that is also the builder's current strip. The first page is
// then indexes 0 to 11 and the last top is 14 - 12 = 2.
class SlideStripScroller : public BuilderTest {
  protected:
    void SetUp() override {
        BuilderTest::SetUp();
        strip = make(owner, kSlides);
        builder.strip = strip.get();
    }
    void TearDown() override {
        // Goes first because it was made with a pointer to the fixture's owner.
        strip.reset();
        BuilderTest::TearDown();
    }
    // Builds a strip with any number of slides, so a test can try lengths other than the
    // fixture's. The listener has to exist before the strip and is the target of its records.
    std::unique_ptr<RBMOBitmapScroller> make(Pictorion::CListener& listener, int slides) {
        auto s = std::make_unique<RBMOBitmapScroller>(&listener, 0);
        // EXPECT rather than ASSERT, which needs a function returning void. Twelve is the cell
        // count, 4 columns by 3 rows.
        EXPECT_EQ(12, s->SetupStrip(kStripLayout, kStripArrows, kCardHovers, kCardMarkers,
                                    bitmaps(slides, kThumbnails), 0));
        s->SetupSlideControls(LoadBitmapResource(kNoteBadge), kNotePlaces, kNoteHovers,
                              bitmaps(slides, kTransitionIcon, true));
        s->SetupSlideButtons(nullptr, kPlayRegions, kPlayHovers);
        s->SetDropTargetType(int32_t(kTargetType));
        // Without this the strip takes no key at all, as the keyboard test shows by turning it
        // off.
        s->SetKeyboard(true);
        run(20);
        return s;
    }
    // The records of one kind the owner was posted.
    std::vector<std::shared_ptr<DragRecord>> records(int16_t kind) const {
        // Copies the shared pointers in the order of arrival, so the result stays valid if the
        // owner's list is cleared.
        std::vector<std::shared_ptr<DragRecord>> v;
        for (const auto& r : owner.records)
            if (r->kind == kind) v.push_back(r);
        return v;
    }
    // Sets the polled position as well as sending the move, since a drag reads the one and
    // hovering needs the other to agree with it.
    void pointAt(int32_t point) {
        shell.mouse = point;
        inputs.OfferMouseMoved(0, point);
        run(50);
    }
    void press(Pictorion::wkxKeyWord key) {
        // Fails when the strip does not take the key, so this is only for keys it must handle.
        EXPECT_EQ(1, strip->KeyDown(key));
        run(20);
    }
    std::unique_ptr<RBMOBitmapScroller> strip;
};

TEST_F(SlideStripScroller, ReadsTheCardAreasFromTheRegions) {
    // Card areas are measured from the card's own corner. Card 5 stands at (170, 134), so its
    // picture area starts at 170 + 8 = 178 and 134 + 8 = 142.
    EXPECT_EQ((dcRect{8, 8, 112, 70}), strip->LayoutRect(0));
    EXPECT_EQ((dcRect{6, 72, 32, 92}), strip->LayoutRect(1));
    // The controls share the picture area's lower right corner, (112, 70).
    EXPECT_EQ((dcRect{92, 50, 112, 70}), strip->ControlsRect());
    // A card's picture area is its hit rectangle.
    EXPECT_EQ((dcRect{178, 142, 282, 204}), strip->AreaInCell(5, strip->LayoutRect(0)));
}

// The dragged slide starts on its card and stays under the pointer.
TEST_F(SlideStripScroller, TheDraggedSlideFollowsThePointer) {
    shell.mouse = cardPoint(2);
    shell.buttonDown = true;
    inputs.OfferMouseDown(0, cardPoint(2), 0, 0);
    run(20);
    const vObject* sprite = voFindById(strip->SlideDragSprite());
    ASSERT_NE(nullptr, sprite);
    // Card 2 has its corner at (300, 30); adding the picture area's offset of 8 gives (308, 38),
    // so the sprite starts exactly over the picture.
    EXPECT_EQ((dcRect{308, 38, 412, 100}), sprite->bounds);
    // Covers another card in the same row, one two rows down and a place off the strip.
    for (int32_t to : {cardPoint(0), cardPoint(9), trashPoint()}) {
        shell.mouse = to;
        run(40);
        EXPECT_TRUE(rectContainsPoint(sprite->bounds, {Pictorion::PackedX(to), Pictorion::PackedY(to)}))
            << Pictorion::PackedX(to) << " " << Pictorion::PackedY(to);
    }
    inputs.OfferMouseUp(0, trashPoint());
    shell.buttonDown = false;
    run(20);
    EXPECT_EQ(0, strip->SlideDragSprite());
}

// A slide held over the forward arrow scrolls the strip while it stays
// there, and the drop lands on the page then shown.
TEST_F(SlideStripScroller, ADraggedSlideOverAnArrowScrolls) {
    shell.mouse = cardPoint(0);
    shell.buttonDown = true;
    inputs.OfferMouseDown(0, cardPoint(0), 0, 0);
    run(40);
    ASSERT_NE(0, strip->SlideDragSprite());
    pointAt(Pictorion::PackPoint(600, 310));
    // Time enough for more than one scroll step. The top stops at 2, the last page of 14 slides,
    // however long the pointer stays.
    run(1500);
    EXPECT_EQ(2, strip->GetTopIndex());
    // The pointer has to come back to a card before the release, as the drop is judged by where it
    // ends. With top 2, card 11 is slot 13, and taking slide 1 out ahead of it makes the final
    // index 12.
    pointAt(cardPoint(11));
    inputs.OfferMouseUp(0, cardPoint(11));
    shell.buttonDown = false;
    run(100);
    // Slot 13 (card 11 of the page from 2): slide 1 lands before slide 14.
    EXPECT_EQ("Slide 1.dpic", show.slides[12]);
}

// Slot 3 is the gap right behind slide 2, so the order would not change. The drag itself still
// counts: the owner hears its start and the slide ends up selected.
TEST_F(SlideStripScroller, DroppingASlideRightAfterItselfMovesNothing) {
    drag(cardPoint(2), cardPoint(3));
    EXPECT_TRUE(show.moves.empty());
    EXPECT_TRUE(records(DragRecord::kMove).empty());
    EXPECT_EQ(2, strip->GetSelectedItem());
    EXPECT_EQ(0, strip->SlideDragSprite());
    EXPECT_EQ(1, owner.count(RBMOBitmapScroller::kDragStarted));
}

TEST_F(SlideStripScroller, DroppingASlideOnTheFirstSlotMovesItToTheFront) {
    // Thumbnails are followed by address, which shows that the same one moved rather than a new
    // one being made.
    void* third = strip->GetThumbnail(2);
    drag(cardPoint(2), cardPoint(0));
    ASSERT_EQ(1u, show.moves.size());
    // The show is told slide 3 to place 1, counted from 1, while the record further down gives the
    // same move as 2 to 0.
    EXPECT_EQ((std::vector<int16_t>{3, 1}), show.moves[0]);
    EXPECT_EQ("Slide 3.dpic", show.slides[0]);
    EXPECT_EQ(third, strip->GetThumbnail(0));
    EXPECT_EQ(0, strip->GetSelectedItem());
    const auto moved = records(DragRecord::kMove);
    ASSERT_EQ(1u, moved.size());
    EXPECT_EQ(2, moved[0]->sourceIndex);
    EXPECT_EQ(0, moved[0]->destinationIndex);
    EXPECT_EQ("Slide 3.dpic", moved[0]->name);
    EXPECT_EQ(DragRecord::kFromStrip, moved[0]->origin);
    // The builder's Transition item follows the slide now first.
    EXPECT_EQ(1, builder.transitionItem);
}

// The slide leaves index 0 first, so slot 6 becomes index 5 for the thumbnail, the selection and
// the show alike.
TEST_F(SlideStripScroller, DroppingForwardLandsBeforeTheSlot) {
    void* first = strip->GetThumbnail(0);
    drag(cardPoint(0), cardPoint(6));
    EXPECT_EQ(first, strip->GetThumbnail(5));
    EXPECT_EQ(5, strip->GetSelectedItem());
    EXPECT_EQ("Slide 1.dpic", show.slides[5]);
}

TEST_F(SlideStripScroller, AShiftDropAsksTheOwnerForACopy) {
    // Held through the whole drag, release included, and let go afterwards so that no later input
    // sees it.
    hold(plat::kVKShift, true);
    drag(cardPoint(2), cardPoint(7));
    hold(plat::kVKShift, false);
    EXPECT_TRUE(show.moves.empty());
    const auto copies = records(DragRecord::kCopy);
    ASSERT_EQ(1u, copies.size());
    EXPECT_EQ(2, copies[0]->sourceIndex);
    // Nothing is taken out for a copy, so the slot is passed on unchanged: 7, not 6. The strip
    // selects that place although its own slides have not changed yet.
    EXPECT_EQ(7, copies[0]->destinationIndex);
    EXPECT_EQ(DragRecord::kFromStrip, copies[0]->destinationKind);
    // The owner gets the file of the dragged slide, index 2, along with the two positions.
    EXPECT_STREQ("/tmp/Slide 3.dpic", copies[0]->file.path());
    EXPECT_EQ(7, strip->GetSelectedItem());
}

TEST_F(SlideStripScroller, ASlideDroppedOnATargetIsHandedOver) {
    int16_t trash = makeTrash();
    // Index 4 is the slide without a picture; it can be dragged out like the others.
    drag(cardPoint(4), trashPoint());
    const auto dropped = records(DragRecord::kDropped);
    ASSERT_EQ(1u, dropped.size());
    EXPECT_EQ(4, dropped[0]->sourceIndex);
    EXPECT_EQ("Thumbnail", dropped[0]->name);
    EXPECT_EQ("Thumbnail", dropped[0]->flavour);
    // The show keeps its order, since what becomes of the slide is left to whoever receives the
    // record.
    EXPECT_TRUE(show.moves.empty());
    EXPECT_EQ(1, owner.count(RBMOBitmapScroller::kDragEnded));
    voDelete(&trash);
}

// Both keys only post a record and remove nothing themselves, which is why the second key still
// finds slide 6 selected and reports the same index.
TEST_F(SlideStripScroller, DeleteKeysHandTheSelectionOverAsDropped) {
    strip->SelectSlide(6);
    for (uint8_t code : {uint8_t(8), uint8_t(46)})
        press(keyWord(code));
    const auto dropped = records(DragRecord::kDropped);
    ASSERT_EQ(2u, dropped.size());
    for (const auto& r : dropped) {
        EXPECT_EQ(6, r->sourceIndex);
        EXPECT_EQ("Thumbnail", r->name);
    }
}

TEST_F(SlideStripScroller, ADoubleClickOpensOnlyASlideWithAPicture) {
    // Slide 5 (index 4) is empty, slide 4 holds a picture.
    click(cardPoint(4));
    // The extra argument marks this as the second click of a pair.
    click(cardPoint(4), 1);
    EXPECT_TRUE(builder.heard.empty());
    click(cardPoint(3));
    click(cardPoint(3), 1);
    EXPECT_EQ((std::vector<uint32_t>{RBMOBitmapScroller::kOpenSlide}), builder.heard);
    EXPECT_EQ(3, strip->GetSelectedItem());
    // No builder current: nothing to open.
    builder.current = false;
    click(cardPoint(3), 1);
    // Still the one message from before: nothing was added without a current builder.
    EXPECT_EQ(1u, builder.heard.size());
}

TEST_F(SlideStripScroller, KeysMoveTheSelection) {
    struct Case {
        int16_t from;
        uint8_t code, modifiers;
        int32_t selection, top;
    };
    // Unlike the plain key function, the strip drops targets outside the slides: up from 2 would
    // be -2 and down from 11 would be 15, so both stay. Right from 11 goes to 12, past the first
    // page; a whole page on would be top 12, held to 14 - 12 = 2.
    const Case cases[] = {
        {5, 37, 0, 4, 0},   {5, 39, 0, 6, 0},   {5, 38, 0, 1, 0},  {5, 40, 0, 9, 0},
        {5, 37, 2, 4, 0},   {5, 39, 2, 7, 0},   {5, 38, 2, 0, 0},  {5, 40, 2, 13, 2},
        {2, 38, 0, 2, 0},   {0, 37, 0, 0, 0},   {11, 40, 0, 11, 0}, {11, 39, 0, 12, 2},
        {9, 38, 4, 5, 0},
    };
    for (const Case& c : cases) {
        strip->ScrollToShow(c.from, true, 4, 3);
        strip->ScrollToShow(c.from, false, 4, 3);
        // The calls before may have moved the page, so the top goes back to 0 for every row. The
        // starting slides are all 11 or less and so lie on that page.
        strip->SetTopIndex(0);
        strip->SelectSlide(c.from);
        strip->KeyDown(keyWord(c.code, c.modifiers));
        EXPECT_EQ(c.selection, strip->GetSelectedItem())
            << "from " << c.from << " key " << int(c.code) << " modifiers " << int(c.modifiers);
        EXPECT_EQ(c.top, strip->GetTopIndex())
            << "from " << c.from << " key " << int(c.code) << " modifiers " << int(c.modifiers);
    }
    // Other keys, and every key with the keyboard off, are not taken.
    EXPECT_EQ(0, strip->KeyDown(keyWord(13)));
    // The key tried next is one that was taken before, so only the switch can explain the refusal.
    strip->SetKeyboard(false);
    EXPECT_EQ(0, strip->KeyDown(keyWord(37)));
}

TEST_F(SlideStripScroller, ScrollToShowPutsTheSlideOnThePage) {
    struct Case {
        int slides;
        int16_t top;
        int32_t index;
        bool align;
        int16_t newTop;
    };
    // 14 slides: the last page starts at 2; 30 slides: at 18.
    const Case cases[] = {
        {30, 0, 13, true, 12},  {30, 0, 5, true, 4},    {30, 0, 25, true, 18},
        {14, 0, 13, true, 2},   {14, 0, 5, true, 2},    {14, 0, 1, true, 0},
        {30, 0, 25, false, 18}, {30, 18, 3, false, 0},  {30, 12, 14, false, 12},
        {14, 0, 13, false, 2},  {14, 2, 0, false, 0},   {14, 0, 11, false, 0},
        {8, 0, 7, true, 0},     {8, 0, 7, false, 0},    {14, 0, 14, true, 0},
        {14, 0, -1, false, 0},
    };
    for (const Case& c : cases) {
        // Declared before the strip, so it is destroyed after it at the end of each round.
        Owner listener;
        auto s = make(listener, c.slides);
        s->SetTopIndex(c.top);
        s->ScrollToShow(c.index, c.align, 4, 3);
        EXPECT_EQ(c.newTop, s->GetTopIndex())
            << c.slides << " slides, top " << c.top << ", index " << c.index << ", align "
            << c.align;
    }
}

TEST_F(SlideStripScroller, DeletingASlideRenumbersAndClearsASelectionPastTheEnd) {
    // Scrolling to a slide also selects it, which the next line relies on.
    strip->ScrollToShow(13, true, 4, 3);
    ASSERT_EQ(13, strip->GetSelectedItem());
    strip->DeleteSlide(13);
    EXPECT_EQ(13, strip->GetItemCount());
    EXPECT_EQ(-1, strip->GetSelectedItem());
    // With the selection cleared, the highlight drawn round a card has to go too.
    EXPECT_EQ(0, strip->HighlightSprite());
    strip->SelectSlide(3);
    strip->DeleteSlide(1);
    // The selection keeps its index, not its slide: after slide 1 goes, index 3 is the slide that
    // stood at 4.
    EXPECT_EQ(3, strip->GetSelectedItem());
    ASSERT_EQ(2u, show.renumbered.size());
    // First slide, last slide and shift, counted from 1 in the old numbering: of 13 slides the
    // second went, so 3 to 13 each go down by one.
    EXPECT_EQ((std::vector<int16_t>{3, 13, -1}), show.renumbered[1]);
    // Outside the slides nothing goes.
    strip->DeleteSlide(40);
    strip->DeleteSlide(-1);
    EXPECT_EQ(12, strip->GetItemCount());
}

TEST_F(SlideStripScroller, ClosingAGapMovesTheSlidesBehindForward) {
    // The slide just behind the gap, followed by address to show it moves up one place.
    void* fifth = strip->GetThumbnail(4);
    strip->CloseGap(3);
    EXPECT_EQ(13, strip->GetItemCount());
    EXPECT_EQ(fifth, strip->GetThumbnail(3));
    ASSERT_EQ(1u, show.renumbered.size());
    // Index 3 is slide 4, so slides 5 to 14 are the ones that move.
    EXPECT_EQ((std::vector<int16_t>{5, 14, -1}), show.renumbered[0]);
    strip->CloseGap(13); // past the end: nothing
    EXPECT_EQ(13, strip->GetItemCount());
}

TEST_F(SlideStripScroller, NamesComeFromTheShowWithoutExtension) {
    EXPECT_EQ("Slide 1", strip->SlideName(0));
    // An empty slide shows the strip's text for it (the key when missing).
    const std::string empty = strip->SlideName(4);
    EXPECT_FALSE(empty.empty());
    // The show's plain name must not appear for a slide that holds no picture.
    EXPECT_NE("Slide 5", empty);
}

TEST_F(SlideStripScroller, SwapsAndGapsMoveThumbnailsTogether) {
    void* a = strip->GetThumbnail(0);
    void* b = strip->GetThumbnail(1);
    // A swap exchanges just these two places; unlike a move it shifts nothing in between.
    strip->SwapSlides(0, 1);
    EXPECT_EQ(b, strip->GetThumbnail(0));
    EXPECT_EQ(a, strip->GetThumbnail(1));
    strip->SwapSlides(0, 14); // past the end: nothing
    EXPECT_EQ(b, strip->GetThumbnail(0));
    void* third = strip->GetThumbnail(2);
    strip->RemoveThumbnail(2);
    EXPECT_EQ(13, strip->GetItemCount());
    // The removed thumbnail is still usable and can be put back. Position -1 appends, so with 13
    // left it lands at index 13 and index 14 is past the end.
    strip->InsertThumbnail({third}, -1);
    EXPECT_EQ(third, strip->GetThumbnail(13));
    EXPECT_EQ(nullptr, strip->GetThumbnail(14));
}

TEST_F(SlideStripScroller, PerSlideButtonsTellTheOwnerWhichSlide) {
    // Every card's note button (its top-right corner) in mode 18356.
    strip->ShowSlideControls(RBMOBitmapScroller::kButtonsOnAll);
    // The pointer comes over the button first, as a hand brings it.
    const dcRect note = card(6);
    // Aims 18 points in from the card's top right corner, which lies on the note button.
    pointAt(Pictorion::PackPoint(int16_t(note.right - 18), int16_t(note.top + 18)));
    click(shell.mouse);
    EXPECT_EQ(1, owner.count(RBMOBitmapScroller::kFirstSlideButtonMessage));
    EXPECT_EQ(6, strip->GetSelectedItem());
    // The selected card's play button (its top-left corner) in mode 18359:
    // 1343 comes at once.
    strip->HideSlideControls();
    strip->ShowSlideControls(RBMOBitmapScroller::kButtonsOnHover);
    strip->SelectSlide(3);
    const dcRect play = card(3);
    // Emptied so that the count below comes from the play button alone.
    owner.clear();
    pointAt(Pictorion::PackPoint(int16_t(play.left + 18), int16_t(play.top + 18)));
    // Down and up are offered by hand and only the waiting messages delivered, with no time run,
    // so a message that needed a delay would be missed here.
    inputs.OfferMouseDown(0, shell.mouse, 0, 0);
    inputs.OfferMouseUp(0, shell.mouse);
    deliver();
    EXPECT_EQ(1, owner.count(RBMOBitmapScroller::kSlideButtonMessage));
    EXPECT_EQ(3, strip->GetSelectedItem());
    // Lets whatever the click started finish before the strip is taken down.
    run(100);
}

TEST_F(SlideStripScroller, TheTransitionItemFollowsTheSelectedSlidesPicture) {
    struct Case {
        int16_t slide;
        int item;
    };
    // Slide 5 (index 4) holds no picture.
    const Case cases[] = {{0, 1}, {4, 0}, {7, 1}, {8, 0}};
    // The item is 1 for a slide with a picture and 0 for one without, and it must follow in both
    // directions as the selection changes.
    for (const Case& c : cases) {
        strip->SelectSlide(c.slide);
        EXPECT_EQ(c.item, builder.transitionItem) << c.slide;
    }
    // Another strip than the builder's, or no builder: the item is left.
    builder.transitionItem = -1;
    // The -1 set before is neither of the two values the strip writes, so any change to it would
    // show.
    builder.strip = nullptr;
    strip->SelectSlide(0);
    EXPECT_EQ(-1, builder.transitionItem);
    builder.strip = strip.get();
    builder.current = false;
    strip->SelectSlide(0);
    EXPECT_EQ(-1, builder.transitionItem);
}

TEST_F(SlideStripScroller, ScrollingTellsTheOwnerAndKeepsTheSelection) {
    strip->SelectSlide(1);
    click(Pictorion::PackPoint(600, 310)); // the forward arrow
    // One click moves the page by a single slide, so slide 1 is still in view, now in the first
    // cell.
    EXPECT_EQ(1, strip->GetTopIndex());
    // Scrolling sends the same message as the end of a drag, so a listener cannot take it as proof
    // that something was dragged.
    EXPECT_GE(owner.count(RBMOBitmapScroller::kDragEnded), 1);
    EXPECT_EQ(1, strip->GetSelectedItem());
    // A selection record is posted for every selection once asked for.
    strip->SetNotifySelection(true);
    strip->SelectSlide(4);
    run(20);
    ASSERT_FALSE(records(DragRecord::kSelection).empty());
    // Looks at the latest record, as more than one may have been posted.
    EXPECT_EQ(4, records(DragRecord::kSelection).back()->sourceIndex);
}

// The first page of the strip's 14 slides, slide 3 selected and hovered,
// the note buttons on every card.
TEST_F(SlideStripScroller, GoldenStripWithEveryCardsButtons) {
    strip->ShowSlideControls(RBMOBitmapScroller::kButtonsOnAll);
    strip->SelectSlide(2);
    shell.mouse = cardPoint(2);
    // The hover is sent by hand for cell 2 rather than produced by moving the pointer, which keeps
    // the picture the same on every run. The pointer is set to the same card so that the two
    // agree.
    RMessage hover(RBMOBitmapScroller::kFirstCellHover + 2, nullptr, 1);
    strip->ListenToMessage(hover, 0);
    // Marks the whole stage, so the image compared is drawn afresh and not left over from earlier
    // steps.
    vdInvalidateRect({0, 0, 640, 480});
    run(40);
    vdScreenUpdate(false);
    EXPECT_TRUE(plat::testing::matchesGolden(*dcPortAt(stagePort)->pixMap(),
                                             std::string(DAUBERY_TEST_FIXTURES) +
                                                 "/golden/slide_strip.png"));
}

TEST_F(SlideStripScroller, ARecordToAnOwnerGoneBeforeDeliveryIsFreed) {
    auto gone = std::make_unique<Owner>();
    auto s = make(*gone, 4);
    s->SelectSlide(1);
    // The delete key posts a record that is still undelivered when the next line removes its
    // target.
    EXPECT_EQ(1, s->KeyDown(keyWord(8)));
    gone.reset();
    run(20);
    // The strip outlives its owner up to here and is taken down last.
    s.reset();
}

} // namespace

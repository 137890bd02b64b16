// The hot-spot list: presses, releases and hover of the item kinds, the
// button looks the list waits for, repeats, radio groups, ranges, cursors
// and what happens to items removed while their messages wait.

#include "interface/tests/ButtonFixture.h"
#include "interface/tests/FakeScreenParts.h"
#include "interface/tests/HotSpotFixture.h"

#include "framework/cursors/dcCursor.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "interface/hotspots/RHotSpotList.h"
#include "interface/hotspots/RSpriteLinks.h"

#include "platform/toolbox/EventManager.h"

#include <gtest/gtest.h>

namespace {

using namespace hstest;
using Pictorion::HSInfo;
using Pictorion::RHotSpotItem;
using Pictorion::RHotSpotList;

class HotSpotList : public HotSpotTest {
  protected:
    // An item without a button over a rectangle.
    RHotSpotItem* item(RHotSpotList& list, int16_t kind, int32_t message, dcRect r,
                       int16_t group = 0, int16_t holdValue = 0) {
        // The value is the last two digits of the message, so expected strings can be read off it:
        // 45 gives "45 45", and 7070 would give 70. The click goes to target.
        HSInfo d;
        d.kind = kind;
        d.group = group;
        d.holdValue = holdValue;
        d.message = message;
        d.value = int16_t(message % 100);
        d.rect = r;
        RHotSpotItem* it = list.NewItem(d, true);
        it->SetTarget(&target);
        return it;
    }
    // A press and release with the mouse there.
    void click(RHotSpotList& list, int32_t p, int16_t doubleClick = 0) {
        // The shell's mouse is set too, for code that asks for the mouse instead of using the
        // point passed. For an item with a button the click is not finished on return: its looks
        // have still to play, so tests call run() before they check the message.
        shell.mouse = p;
        list.MouseDown(0, p, doubleClick, 0);
        list.MouseUp(0, p);
    }
    Recorder owner, target;
};

TEST_F(HotSpotList, RegistersForPressesAndMovementAndKeepsTheIdleCursor) {
    RHotSpotList list(&owner);
    EXPECT_TRUE(inputs.Contains(&list));
    EXPECT_EQ(3u, list.EventMask());
    EXPECT_EQ(RHotSpotList::kCursorIdle, list.CurrentCursor());
    ASSERT_NE(nullptr, list.CursorFrame(28));
    ASSERT_NE(nullptr, list.CursorFrame(30));
    EXPECT_EQ(nullptr, list.CursorFrame(5)) << "the archive has two cursors";
    Pictorion::GetInteractionRecord().alternateCursors = 1;
    RHotSpotList alternate(&owner);
    EXPECT_EQ(RHotSpotList::kCursorUnknown, alternate.CurrentCursor());
}

TEST_F(HotSpotList, APushButtonClicksOnlyAfterItsPressAndReleaseLooks) {
    RHotSpotList list(&owner);
    auto button = makeButton(pushInfo(), list, &target);
    run(200);
    const int32_t p = centre(*button);
    shell.mouse = p;
    // The press plays its look and leaves the click pending; 299 tells the owner at once that a
    // press began. The 298 at the end is its counterpart, so an owner can pair the two.
    ASSERT_EQ(1, list.MouseDown(0, p, 0, 0));
    EXPECT_EQ(RButton::kPressed, button->State());
    EXPECT_EQ(601, button->Sprite()->imageId);
    EXPECT_EQ(RHotSpotList::kPressPlaying, list.PendingAction());
    EXPECT_EQ((std::vector<std::string>{"299 0"}), owner.heard);
    // Held, the button waits for its release: the program is ready for it.
    EXPECT_TRUE(plat::events().inputFenceSettled(1));
    // 20 ms is too short for the press look to end, so the release comes while it plays. The list
    // takes the release, keeps the item as its action item and puts off the click.
    run(20);
    EXPECT_EQ(1, list.MouseUp(0, p)) << "the release is taken";
    EXPECT_EQ(button->HotSpot(), list.ActionItem());
    deliver();
    EXPECT_TRUE(target.heard.empty()) << "nothing before the press look has ended";
    // A press while the looks play is lost: the program is busy till then.
    EXPECT_FALSE(plat::events().inputFenceSettled(1));
    // The press look ends, the release look (the normal image) plays, and
    // only then the click comes, followed by 298 to the owner.
    run(300);
    EXPECT_EQ(RButton::kNormal, button->State());
    EXPECT_EQ(600, button->Sprite()->imageId);
    EXPECT_EQ((std::vector<std::string>{"1001 7"}), target.heard);
    EXPECT_EQ(button->HotSpot(), target.data[0]);
    EXPECT_EQ((std::vector<std::string>{"299 0", "298 0"}), owner.heard);
    EXPECT_EQ(RHotSpotList::kNoAction, list.PendingAction());
    EXPECT_EQ(nullptr, list.ActionItem());
    EXPECT_TRUE(plat::events().inputFenceSettled(1));
}

TEST_F(HotSpotList, APressWaitsWhileALookPlays) {
    RHotSpotList list(&owner);
    auto button = makeButton(pushInfo(), list, &target);
    run(200);
    const int32_t p = centre(*button);
    click(list, p);
    // The first click's looks are still playing. The list answers 1 for the press but starts
    // nothing with it, so 1001 arrives once for two clicks.
    EXPECT_EQ(1, list.MouseDown(0, p, 0, 0)) << "taken, but not a second press";
    list.MouseUp(0, p);
    run(400);
    EXPECT_EQ(1, target.count(1001));
}

TEST_F(HotSpotList, AReleaseOutsideRestoresTheLookAndSendsNoClick) {
    RHotSpotList list(&owner);
    auto button = makeButton(pushInfo(), list, &target);
    run(200);
    const int32_t p = centre(*button), outside = at(600, 400);
    shell.mouse = p;
    list.MouseDown(0, p, 0, 0);
    list.MouseMoved(0, outside);
    EXPECT_EQ(RButton::kNormal, button->State()) << "the look follows the pointer out";
    list.MouseMoved(0, p);
    EXPECT_EQ(RButton::kPressed, button->State()) << "and back in";
    list.MouseMoved(0, outside);
    // Outside, the release is not taken (0) and no click follows, yet the owner still gets its
    // 298; without it the 299 of the press would have no end.
    EXPECT_EQ(0, list.MouseUp(0, outside));
    EXPECT_EQ(RButton::kNormal, button->State());
    run(400);
    EXPECT_TRUE(target.heard.empty());
    EXPECT_EQ(1, owner.count(298));
    EXPECT_EQ(nullptr, list.PressedItem());
}

TEST_F(HotSpotList, APlainButtonAlreadySelectedClicksOnThePress) {
    RHotSpotList list(&owner);
    auto button = makeButton(pushInfo(), list, &target);
    // The push button has no selected look of its own, and selecting it would leave it at normal;
    // image 600 makes the state possible. An already selected plain button has no press look to
    // wait for, so the click arrives with deliver() alone, without run().
    button->SetBitmapID(RButton::kSelected, 600);
    button->OnHotSpotEvent(RButton::kEventSelect, 1);
    ASSERT_EQ(RButton::kSelected, button->State());
    ASSERT_EQ(RButton::kPlain, button->Type());
    run(200);
    const int32_t p = centre(*button);
    shell.mouse = p;
    EXPECT_EQ(1, list.MouseDown(0, p, 0, 0));
    deliver();
    EXPECT_EQ((std::vector<std::string>{"1001 7"}), target.heard);
    EXPECT_EQ(RButton::kSelected, button->State()) << "no press look";
    EXPECT_EQ(RHotSpotList::kNoAction, list.PendingAction());
}

TEST_F(HotSpotList, ThePointerPicksTheNewestItemAndAPressWithoutHoverTheOldest) {
    RHotSpotList list(&owner);
    const dcRect r{100, 100, 200, 200};
    RHotSpotItem* old = item(list, 2, 1, r);
    RHotSpotItem* newer = item(list, 2, 2, r);
    // Index 0 is the front, where new items go. Hover searches from there and finds the newer
    // item; the press then uses the hover item. That press ends the hover, so the second one,
    // without a MouseMoved between, searches afresh and finds the oldest.
    ASSERT_EQ(0, list.IndexOf(newer));
    ASSERT_EQ(1, list.IndexOf(old));
    const int32_t p = at(150, 150);
    list.MouseMoved(0, p);
    EXPECT_EQ(newer, list.HoverItem());
    shell.mouse = p;
    list.MouseDown(0, p, 0, 0);
    deliver();
    EXPECT_EQ((std::vector<std::string>{"2 2"}), target.heard);
    ASSERT_EQ(nullptr, list.HoverItem()) << "a press ends the hover";
    list.MouseDown(0, p, 0, 0);
    deliver();
    EXPECT_EQ((std::vector<std::string>{"2 2", "1 1"}), target.heard);
}

TEST_F(HotSpotList, AHeldRepeatButtonRepeatsEvery100msAfter500msWhileInside) {
    RHotSpotList list(&owner);
    auto button = makeButton(pushInfo(1040, 3), list, &target);
    // The press itself sends the hold value and the hold data; later repeats are ordinary clicks
    // whose data is the item. That is why data[0] is the owner and data[1] the hot spot.
    button->HotSpot()->SetHoldData(&owner);
    run(200);
    const int32_t p = centre(*button), outside = at(600, 400);
    shell.mouse = p;
    shell.buttonDown = true;
    list.MouseDown(0, p, 0, 0);
    deliver();
    ASSERT_EQ((std::vector<std::string>{"1040 0"}), target.heard) << "the hold value";
    EXPECT_EQ(&owner, target.data[0]) << "the hold data";
    // Counted from the press: at 480 ms there is the first message, at 510 the repeat due at 500
    // has come, and at 710 those of 600 and 700 too, four in all.
    run(480);
    EXPECT_EQ(1, target.count(1040));
    run(30);
    EXPECT_EQ(2, target.count(1040));
    EXPECT_EQ(button->HotSpot(), target.data[1]) << "repeats are clicks";
    run(200);
    EXPECT_EQ(4, target.count(1040));
    // Outside, the repeat pauses and is not cancelled; coming back starts with the 100 ms step,
    // not with the 500 ms delay.
    list.MouseMoved(0, outside);
    run(500);
    EXPECT_EQ(4, target.count(1040)) << "paused outside";
    list.MouseMoved(0, p);
    run(100);
    EXPECT_EQ(5, target.count(1040)) << "resumed 100 ms after coming back";
    shell.buttonDown = false;
    list.MouseUp(0, p);
    run(500);
    EXPECT_EQ(5, target.count(1040));
    EXPECT_FALSE(list.IsRepeating());
    EXPECT_FALSE(list.IsHolding());
}

TEST_F(HotSpotList, APushItemWithoutAButtonClicksOnAReleaseOverIt) {
    RHotSpotList list(&owner);
    item(list, 1, 45, {0, 0, 50, 50});
    shell.mouse = at(10, 10);
    EXPECT_EQ(1, list.MouseDown(0, at(10, 10), 0, 0));
    deliver();
    EXPECT_TRUE(target.heard.empty()) << "not on the press";
    // The release may be at another point than the press so long as it is over the same item;
    // (300, 300) is not, so the list answers 0 and no click is sent.
    EXPECT_EQ(1, list.MouseUp(0, at(20, 20)));
    deliver();
    EXPECT_EQ((std::vector<std::string>{"45 45"}), target.heard);
    list.MouseDown(0, at(10, 10), 0, 0);
    EXPECT_EQ(0, list.MouseUp(0, at(300, 300)));
    deliver();
    EXPECT_EQ(1u, target.heard.size()) << "released elsewhere";
}

TEST_F(HotSpotList, AHoldItemPostsItsHoldValueOrClicksWhenItHasNone) {
    RHotSpotList list(&owner);
    item(list, 4, 51, {0, 0, 50, 50});
    // A hold value of 0 counts as none. Item 51 therefore sends a click, with the item as data;
    // item 52 has the value 9 and posts that with null data, as no hold data was set.
    item(list, 4, 52, {100, 0, 150, 50}, 0, 9);
    click(list, at(10, 10));
    click(list, at(110, 10));
    deliver();
    // The first sends its click (the item and its value), the second its
    // hold value; neither repeats.
    EXPECT_EQ((std::vector<std::string>{"51 51", "52 9"}), target.heard);
    EXPECT_NE(nullptr, target.data[0]);
    EXPECT_EQ(nullptr, target.data[1]);
    run(800);
    EXPECT_EQ(2u, target.heard.size());
}

TEST_F(HotSpotList, DoubleClicksReachOnlyItemsThatAcceptThem) {
    RHotSpotList list(&owner);
    RHotSpotItem* it = item(list, 2, 60, {0, 0, 50, 50});
    const int32_t p = at(10, 10);
    click(list, p);
    // The double-click press is dropped by an item that does not accept them, so 60 is heard once.
    // After the switch the same pair gives a click and a double click, three in all with the
    // first.
    click(list, p, 1);
    deliver();
    EXPECT_EQ((std::vector<std::string>{"60 60"}), target.heard) << "the first press only";
    it->SetAcceptsDoubleClicks(true);
    click(list, p);
    click(list, p, 1);
    deliver();
    EXPECT_EQ((std::vector<std::string>{"60 60", "60 60", "60+double 60"}), target.heard);
    EXPECT_EQ(uint32_t(p), target.tags.back()) << "the press point as tag";
}

TEST_F(HotSpotList, OnlyThePrimaryButtonAndProgramPressesAreTaken) {
    RHotSpotList list(&owner);
    item(list, 2, 61, {0, 0, 50, 50});
    EXPECT_EQ(0, list.MouseDown(1, at(10, 10), 0, 0));
    EXPECT_EQ(0, list.MouseDown(2, at(10, 10), 0, 0));
    EXPECT_EQ(1, list.MouseDown(-1, at(10, 10), 0, 0));
    EXPECT_EQ(0, list.MouseDown(0, at(300, 300), 0, 0)) << "nothing there";
    deliver();
    EXPECT_EQ(1, target.count(61));
}

TEST_F(HotSpotList, ARadioGroupReleasesTheOtherSelectedButtons) {
    RHotSpotList list(&owner);
    auto a = makeButton(toggleInfo(1010, 1), list, &target);
    auto b = makeButton(toggleInfo(1011, 1), list, &target);
    // The buttons are made at the same place, so one is moved down by 100 and another by 200;
    // otherwise the clicks would hit the wrong item. The cast is needed because the sum is an int,
    // which braces do not narrow to int16_t.
    b->MoveTo({int16_t(b->Position().x), int16_t(b->Position().y + 100)});
    auto loner = makeButton(toggleInfo(1012, 0), list, &target);
    loner->MoveTo({int16_t(loner->Position().x), int16_t(loner->Position().y + 200)});
    run(200);
    click(list, centre(*loner));
    run(400);
    click(list, centre(*a));
    run(400);
    EXPECT_EQ(RButton::kSelected, a->State());
    click(list, centre(*b));
    run(400);
    EXPECT_EQ(RButton::kSelected, b->State());
    // Selecting b posts 101, and the list releases a, state and latch. This does not count as a
    // click on a: 1010 stays at 1. Group 0 means no group, so the loner keeps its state.
    EXPECT_EQ(RButton::kNormal, a->State()) << "released by 101";
    EXPECT_FALSE(a->IsLatched());
    EXPECT_EQ(RButton::kSelected, loner->State()) << "outside the group";
    EXPECT_EQ(1, target.count(1010));
    EXPECT_EQ(1, target.count(1011));
}

TEST_F(HotSpotList, SpentButtonsOfAGroupComeBackWhenAnotherIsSpent) {
    RHotSpotList list(&owner);
    auto a = makeButton(oneShotInfo(1020, 2), list, &target);
    auto b = makeButton(oneShotInfo(1021, 2), list, &target);
    b->MoveTo({int16_t(b->Position().x), int16_t(b->Position().y + 100)});
    run(200);
    click(list, centre(*a));
    run(400);
    ASSERT_EQ(RButton::kSpent, a->State());
    EXPECT_FALSE(a->HotSpot()->IsActive());
    click(list, centre(*b));
    // Spending b posts 102, which resets a and makes its item active again, so of a group's
    // one-shot buttons the last one clicked is spent.
    run(400);
    EXPECT_EQ(RButton::kSpent, b->State());
    EXPECT_EQ(RButton::kNormal, a->State()) << "reset by 102";
    EXPECT_TRUE(a->HotSpot()->IsActive());
}

TEST_F(HotSpotList, HoveringAGroupedItemEndsTheKeptHoversOfItsGroup) {
    RHotSpotList list(&owner);
    HSInfo d;
    d.kind = 5;
    d.group = 3;
    d.hoverImage = 640;
    RHotSpotItem* one = list.AddItemForSprite(d, &target);
    d.hoverImage = 641;
    d.keepHover = 1;
    // Emptied so that the second item too is measured from its hover image; the description is
    // reused and must carry no rectangle over from the first.
    d.rect = {};
    RHotSpotItem* two = list.AddItemForSprite(d, &target);
    EXPECT_EQ((dcRect{460, 40, 524, 104}), one->Rect()) << "measured from the hover image";
    EXPECT_TRUE(one->HasHoverPosition());
    list.MouseMoved(0, at(570, 70));
    deliver();
    ASSERT_NE(0, two->HoverSpriteId());
    list.MouseMoved(0, at(300, 300));
    deliver();
    EXPECT_NE(0, two->HoverSpriteId()) << "kept after the pointer left";
    list.MouseMoved(0, at(490, 70));
    // The new hover posts 103 for its group, and the kept hover of two ends when that is
    // delivered. Until then both hover sprites may be there.
    EXPECT_NE(0, one->HoverSpriteId());
    deliver();
    EXPECT_EQ(0, two->HoverSpriteId()) << "ended by 103";
    EXPECT_NE(0, one->HoverSpriteId());
}

TEST_F(HotSpotList, ApplyToRangeChoosesGroups) {
    RHotSpotList list(&owner);
    RHotSpotItem* free = item(list, 2, 1, {0, 0, 10, 10});
    RHotSpotItem* g1 = item(list, 2, 2, {0, 0, 10, 10}, 1);
    RHotSpotItem* g2 = item(list, 5, 3, {0, 0, 10, 10}, 2);
    RHotSpotItem* g3 = item(list, 2, 4, {0, 0, 10, 10}, 3);
    EXPECT_EQ(0, list.ApplyToRange(0, 3, 3)) << "from 0 chooses nothing";
    // From -1 takes every item with a group, here three; the ungrouped one is left out. Of the
    // actions in this test, 3 deactivates, 2 activates and 4 removes items of kind 5.
    EXPECT_EQ(3, list.ApplyToRange(-1, 0, 3));
    EXPECT_TRUE(free->IsActive());
    EXPECT_FALSE(g1->IsActive());
    EXPECT_FALSE(g2->IsActive());
    EXPECT_FALSE(g3->IsActive());
    EXPECT_EQ(1, list.ApplyToRange(2, 0, 2)) << "to 0: from alone";
    EXPECT_TRUE(g2->IsActive());
    EXPECT_EQ(2, list.ApplyToRange(2, 3, 2));
    EXPECT_TRUE(g3->IsActive());
    // Only the bare hot spot of the chosen groups goes.
    EXPECT_EQ(3, list.ApplyToRange(1, 3, 4));
    // The result above counts the items chosen, not those changed: three fall in groups 1 to 3,
    // though just g2 is removed, which leaves 4 - 1 = 3 in the list.
    EXPECT_EQ(3, list.ItemCount());
    EXPECT_FALSE(list.Contains(g2));
    EXPECT_TRUE(list.Contains(g1));
    EXPECT_TRUE(list.Contains(g3));
}

TEST_F(HotSpotList, ApplyToRangeShowsAndHidesButtons) {
    RHotSpotList list(&owner);
    auto a = makeButton(toggleInfo(1010, 4), list, &target);
    EXPECT_EQ(1, list.ApplyToRange(4, 0, 1));
    // Action 1 hides and 0 shows. Hiding covers the button, its sprite and its hot spot, so a
    // hidden button does not react either.
    EXPECT_FALSE(a->IsVisible());
    EXPECT_FALSE(a->HotSpot()->IsActive());
    EXPECT_TRUE(a->Sprite()->hidden);
    EXPECT_EQ(1, list.ApplyToRange(4, 0, 0));
    EXPECT_TRUE(a->IsVisible());
    EXPECT_TRUE(a->HotSpot()->IsActive());
    EXPECT_FALSE(a->Sprite()->hidden);
}

TEST_F(HotSpotList, CursorCodesPickFramesAndSystemShapes) {
    RHotSpotList list(&owner);
    struct Case {
        int32_t code;
        const void* cursor;
    };
    const Case cases[] = {
        {30, list.CursorFrame(30)},
        {28, list.CursorFrame(28)},
        {5, dcCursorNumber(dcCursorArrow)}, // a frame the archive lacks
        {34, dcCursorNumber(dcCursorCross)},
        {35, dcCursorNumber(dcCursorIBeam)},
        {36, dcCursorNumber(dcCursorWatch)},
        {40, dcCursorNumber(dcCursorArrow)},
        {-1, dcCursorNumber(dcCursorArrow)},
    };
    for (const Case& c : cases) {
        // SetCursor keeps the code asked for even when the arrow stands in for it, as with 5, 40
        // and -1, so a later comparison is against the code and not the shape shown.
        list.SetCursor(c.code);
        EXPECT_EQ(c.cursor, dcGetCursor()) << "code " << c.code;
        EXPECT_EQ(c.code, list.CurrentCursor());
    }
    list.SetCursor(28);
    Pictorion::GetInteractionRecord().cursorHold = 1;
    // While the hold is on, ChangeCursor leaves both the shape and the recorded code. Had it
    // recorded 35, the same call after the hold would see no change and do nothing.
    list.ChangeCursor(35);
    EXPECT_EQ(list.CursorFrame(28), dcGetCursor()) << "held";
    EXPECT_EQ(28, list.CurrentCursor());
    Pictorion::GetInteractionRecord().cursorHold = 0;
    list.ChangeCursor(35);
    EXPECT_EQ(dcCursorNumber(dcCursorIBeam), dcGetCursor());
}

TEST_F(HotSpotList, TheCursorFollowsTheItemsAndIsAppliedAgainOnceForgotten) {
    RHotSpotList list(&owner);
    RHotSpotList empty(&owner);
    item(list, 2, 1, {100, 100, 200, 200});
    list.MouseMoved(0, at(150, 150));
    EXPECT_EQ(30, list.CurrentCursor());
    EXPECT_EQ(list.CursorFrame(30), dcGetCursor());
    list.MouseMoved(0, at(300, 300));
    EXPECT_EQ(28, list.CurrentCursor());
    list.SetCursor(35);
    empty.UpdateCursorAt(at(300, 300));
    EXPECT_EQ(dcCursorNumber(dcCursorIBeam), dcGetCursor()) << "an empty list sets nothing";
    // Something else changed the cursor meanwhile; the list is told.
    dcSetCursor(dcCursorNumber(dcCursorWatch), nullptr, nullptr, 33);
    list.SetCursor(28);
    dcSetCursor(dcCursorNumber(dcCursorWatch), nullptr, nullptr, 33);
    // ChangeCursor compares codes, not the shape on screen: the list still believes in 28, so the
    // watch stays. InvalidateCursor makes the list forget its code, and the same call then applies
    // the frame.
    list.ChangeCursor(28);
    EXPECT_EQ(dcCursorNumber(dcCursorWatch), dcGetCursor()) << "the same code is not applied";
    list.InvalidateCursor();
    list.ChangeCursor(28);
    EXPECT_EQ(list.CursorFrame(28), dcGetCursor());
}

TEST_F(HotSpotList, OverThePaintScreensCanvasTheCanvasItemGivesTheCursor) {
    Pictorion::test::ScreenLog log;
    Pictorion::test::FakeEasel easel(log);
    shell.paintScreen = &easel;
    shell.canvas = {300, 0, 640, 480};
    RHotSpotList list(&owner);
    item(list, 2, 1, {0, 0, 100, 100});
    RHotSpotList canvasList(&owner);
    HSInfo d;
    d.hoverCursor = 34;
    shell.canvasItem = canvasList.NewItem(d, true);
    shell.paintList = &list;
    // (400, 200) is inside the canvas {300, 0, 640, 480}, so the canvas item's cursor 34 wins.
    // Three conditions are needed and are taken away one by one: the point on the canvas, this
    // list being the paint screen's, and the paint screen being current.
    list.MouseMoved(0, at(400, 200));
    EXPECT_EQ(34, list.CurrentCursor());
    list.MouseMoved(0, at(200, 200));
    EXPECT_EQ(28, list.CurrentCursor()) << "beside the canvas";
    shell.paintList = &canvasList;
    list.MouseMoved(0, at(400, 200));
    EXPECT_EQ(28, list.CurrentCursor()) << "not the paint screen's list";
    shell.paintList = &list;
    shell.paintScreen = nullptr;
    list.MouseMoved(0, at(400, 200));
    EXPECT_EQ(28, list.CurrentCursor()) << "the paint screen is no longer current";
}

TEST_F(HotSpotList, HoverPlaysTheHoverImageAndTellsTheTarget) {
    RHotSpotList list(&owner);
    HSInfo d;
    d.kind = 2;
    d.message = 70;
    d.hoverImage = 602;
    d.hoverMessage = 71;
    d.rect = {40, 40, 160, 88};
    RHotSpotItem* it = list.NewItem(d, true);
    it->SetTarget(&target);
    list.MouseMoved(0, at(100, 60));
    ASSERT_TRUE(it->IsHovering());
    vObject* sprite = Pictorion::LiveSprite(it->HoverSpriteId());
    ASSERT_NE(nullptr, sprite);
    EXPECT_EQ(602, sprite->imageId);
    EXPECT_EQ(Pictorion::RHotSpotItem::kHoverSpriteFlags, sprite->flags);
    run(300);
    EXPECT_EQ(sprite, Pictorion::LiveSprite(it->HoverSpriteId())) << "it stays after playing";
    list.MouseMoved(0, at(300, 300));
    EXPECT_FALSE(it->IsHovering());
    EXPECT_EQ(0, it->HoverSpriteId());
    deliver();
    EXPECT_EQ((std::vector<std::string>{"71 1", "71 0"}), target.heard);
    // The tag comes from the shell's mouse, which this test does not move, and not from the point
    // (300, 300) passed to MouseMoved.
    EXPECT_EQ(uint32_t(at(0, 0)), target.tags[1]) << "the mouse when the hover ended";
}

TEST_F(HotSpotList, NoHoverWhileSuspendedOrWhileALookPlays) {
    RHotSpotList list(&owner);
    auto button = makeButton(pushInfo(), list, &target);
    run(200);
    // Static for the lambda without captures, so the test can change the answer afterwards. The
    // reader is taken out again below, or it would stay in force for later tests.
    static int16_t suspension = 1;
    Pictorion::SetHoverSuspensionReader([] { return suspension; });
    list.MouseMoved(0, centre(*button));
    EXPECT_EQ(nullptr, list.HoverItem());
    suspension = 0;
    list.MouseMoved(0, centre(*button));
    EXPECT_EQ(button->HotSpot(), list.HoverItem());
    EXPECT_TRUE(button->HotSpot()->IsHovering());
    Pictorion::SetHoverSuspensionReader(nullptr);
    click(list, centre(*button));
    EXPECT_FALSE(button->HotSpot()->IsHovering()) << "the press ended it";
    list.MouseMoved(0, at(600, 400));
    list.MouseMoved(0, centre(*button));
    EXPECT_FALSE(button->HotSpot()->IsHovering()) << "the release look plays";
    run(400);
}

TEST_F(HotSpotList, ResetAndRestartTheHover) {
    RHotSpotList list(&owner);
    auto button = makeButton(pushInfo(), list, &target);
    list.MouseMoved(0, centre(*button));
    RHotSpotItem* it = button->HotSpot();
    ASSERT_NE(0, it->HoverSpriteId());
    list.RestartHover();
    EXPECT_TRUE(it->IsHovering());
    // Stopping the animations removes the hover sprite but leaves the item as the current one, so
    // ResetCurrentItem still has something to end and answers true; the second call finds nothing.
    list.StopAnimations();
    EXPECT_EQ(0, it->HoverSpriteId());
    EXPECT_TRUE(list.ResetCurrentItem());
    EXPECT_FALSE(it->IsHovering());
    EXPECT_EQ(nullptr, list.HoverItem());
    EXPECT_FALSE(list.ResetCurrentItem());
}

TEST_F(HotSpotList, GroupMessagesForRemovedItemsDoNothing) {
    RHotSpotList list(&owner);
    auto a = makeButton(toggleInfo(1010, 1), list, &target);
    auto b = makeButton(toggleInfo(1011, 1), list, &target);
    b->MoveTo({int16_t(b->Position().x), int16_t(b->Position().y + 100)});
    b->OnHotSpotEvent(RButton::kEventSelect, 1);
    deliver();
    ASSERT_EQ(RButton::kSelected, b->State());
    // A's selection posts 101 with A's item; the item goes before it
    // arrives.
    a->OnHotSpotEvent(RButton::kEventSelect, 1);
    // Had the item of a stayed, 101 would have released b. The message names an item that the list
    // must look up before acting; with the item gone, b stays selected.
    list.RemoveItem(a->HotSpot());
    EXPECT_EQ(nullptr, a->HotSpot());
    deliver();
    EXPECT_EQ(RButton::kSelected, b->State());
    // A click posted by an item that is gone is dropped with it.
    RHotSpotItem* spot = item(list, 2, 80, {0, 300, 50, 350});
    click(list, at(10, 310));
    list.RemoveItem(spot);
    deliver();
    EXPECT_EQ(0, target.count(80));
    // A removed item that is not in the list is left alone.
    list.RemoveItem(spot);
    list.RemoveItem(nullptr);
}

TEST_F(HotSpotList, RemovingTheItemOfALookInProgressForgetsIt) {
    RHotSpotList list(&owner);
    auto button = makeButton(pushInfo(), list, &target);
    run(200);
    click(list, centre(*button));
    ASSERT_EQ(button->HotSpot(), list.ActionItem());
    list.RemoveItem(button->HotSpot());
    EXPECT_EQ(nullptr, list.ActionItem());
    EXPECT_EQ(RHotSpotList::kNoAction, list.PendingAction());
    run(400);
    EXPECT_TRUE(target.heard.empty());
    // While a look plays, a press is taken and answered with 1. The 0 shows that the removal
    // cleared the wait and that no item is left at this place.
    EXPECT_EQ(0, list.MouseDown(0, at(100, 60), 0, 0)) << "nothing waits any more";
}

TEST_F(HotSpotList, DetachingTheItemOfALookEndsItAsAReleaseOutside) {
    RHotSpotList list(&owner);
    auto button = makeButton(toggleInfo(), list, &target);
    run(200);
    click(list, centre(*button));
    RHotSpotItem* it = button->HotSpot();
    // Detaching does not delete: the item lives on without a list and its button goes back to
    // normal, neither selected nor clicked. It can then join another list, at the front.
    list.DetachItem(it);
    EXPECT_EQ(nullptr, it->List());
    EXPECT_EQ(RButton::kNormal, button->State());
    EXPECT_EQ(RHotSpotList::kNoAction, list.PendingAction());
    run(400);
    EXPECT_TRUE(target.heard.empty());
    RHotSpotList other(&owner);
    it->SetList(&other);
    EXPECT_EQ(0, other.IndexOf(it));
}

TEST_F(HotSpotList, NoWaitEndsTheLookAtOnce) {
    RHotSpotList list(&owner);
    auto button = makeButton(toggleInfo(), list, &target);
    run(200);
    click(list, centre(*button));
    list.PostToListener(&list, RHotSpotList::kNoWait, nullptr, 0);
    deliver();
    EXPECT_EQ(RHotSpotList::kNoAction, list.PendingAction());
    EXPECT_EQ(RButton::kSelected, button->State());
}

TEST_F(HotSpotList, AMessagePointAndTheAlternateCursorSwitch) {
    RHotSpotList list(&owner);
    RHotSpotItem* it = item(list, 2, 1, {0, 0, 50, 50});
    list.PostToListenerTagged(&list, RHotSpotList::kMouseMovedAt, nullptr, 0, uint32_t(at(5, 5)));
    list.PostToListener(&list, RHotSpotList::kAlternateCursors, nullptr, 1);
    deliver();
    EXPECT_EQ(it, list.HoverItem());
    EXPECT_EQ(1, Pictorion::GetInteractionRecord().alternateCursors);
}

// An item that counts its deletions.
struct CountedItem : RHotSpotItem {
    CountedItem(const HSInfo& d, int* deleted) : RHotSpotItem(&d), deleted(deleted) {}
    ~CountedItem() override { ++*deleted; }
    int* deleted;
};

TEST_F(HotSpotList, TheListDeletesEachItemOnceAndItsButtonsForgetIt) {
    int deleted = 0;
    auto list = std::make_unique<RHotSpotList>(&owner);
    HSInfo d;
    d.hoverImage = 602;
    d.rect = {40, 40, 160, 88};
    // SetList hands the items over: the test keeps no pointer, and the list's destructor has to
    // delete them. One item is hovered at that time, so the destructor must also cope with a
    // running hover.
    for (int i = 0; i < 3; ++i)
        (new CountedItem(d, &deleted))->SetList(list.get());
    auto button = makeButton(pushInfo(), *list, &target);
    list->MouseMoved(0, at(100, 60));
    ASSERT_NE(nullptr, list->HoverItem());
    list->SetCursor(30);
    list.reset();
    EXPECT_EQ(3, deleted);
    // The button outlives the list here, so the list has to clear the button's pointers to the
    // item and to itself; otherwise the select event below would follow freed memory.
    EXPECT_EQ(nullptr, button->HotSpot());
    EXPECT_EQ(nullptr, button->List());
    EXPECT_TRUE(inputs.Objects().empty()) << "the list and its timer left";
    EXPECT_EQ(dcCursorNumber(dcCursorArrow), dcGetCursor())
        << "the idle cursor, whose frame went with the list";
    button->OnHotSpotEvent(RButton::kEventSelect, 1);
    button.reset();
}

TEST_F(HotSpotList, AButtonLeavesTheListWithItsItem) {
    RHotSpotList list(&owner);
    auto button = makeButton(pushInfo(), list, &target);
    list.MouseMoved(0, centre(*button));
    ASSERT_EQ(1, list.ItemCount());
    button.reset();
    EXPECT_EQ(0, list.ItemCount());
    EXPECT_EQ(nullptr, list.HoverItem());
}

// An item made elsewhere joins a list at the front, leaving the list it was
// in, and clicks its new owner; its maker may delete it first, else it goes
// with the list.
TEST_F(HotSpotList, AnAttachedItemMovesToItsListAndClicksItsOwner) {
    RHotSpotList first(&owner), second(&owner);
    item(second, 1, 0, {0, 0, 10, 10});
    HSInfo d;
    d.kind = 2;
    d.message = 7070;
    d.rect = {100, 100, 140, 130};
    auto* made = new RHotSpotItem(&d);
    first.AttachItem(made, &target);
    EXPECT_EQ(first.IndexOf(made), 0);
    // AttachItem takes the item out of its old list, as two lists holding one item would delete it
    // twice. The target is replaced too, so click 7070 goes to owner.
    second.AttachItem(made, &owner);
    EXPECT_FALSE(first.Contains(made));
    EXPECT_EQ(second.IndexOf(made), 0);
    EXPECT_EQ(made->GetTarget(), &owner);
    click(second, at(120, 110));
    deliver();
    EXPECT_EQ(owner.count(7070), 1);
    EXPECT_EQ(target.count(7070), 0);
    // The item leaves its list when deleted, which is what lets its maker delete it first. In the
    // block below the maker does not, and the list deletes it on leaving the scope.
    delete made;
    EXPECT_EQ(second.ItemCount(), 1);
    {
        RHotSpotList last(&owner);
        last.AttachItem(new RHotSpotItem(&d), &target);
        EXPECT_EQ(last.ItemCount(), 1);
    }
    second.AttachItem(nullptr, &owner);
    EXPECT_EQ(second.ItemCount(), 1);
}

} // namespace

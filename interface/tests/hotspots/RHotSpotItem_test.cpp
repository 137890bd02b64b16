// Hot-spot items on their own: the description they copy, their shapes,
// help hit tests, activation and the hover re-check, and the click.

#include "interface/tests/ButtonFixture.h"
#include "interface/tests/HotSpotFixture.h"

#include "framework/graphics/regions.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "interface/hotspots/RHotSpotList.h"

#include <gtest/gtest.h>

namespace {

using namespace hstest;
using Pictorion::HSInfo;
using Pictorion::RHotSpotItem;
using Pictorion::RHotSpotList;

class HotSpotItem : public HotSpotTest {
  protected:
    Recorder owner, target, window;
};

TEST_F(HotSpotItem, CopiesTheDescriptionAndTakesARegionsBounds) {
    RHotSpotList list(&owner);
    HSInfo d(true);
    d.message = 42;
    d.value = 3;
    d.kind = 4;
    d.extra = 8;
    d.holdValue = 5;
    d.group = 6;
    // This rectangle is overruled: with a region given, the item's bounds come from the region.
    // {10, 20, 30, 40} joined with {10, 40, 20, 50} makes an L bounded by {10, 20, 30, 50}.
    d.rect = {1, 2, 3, 4};
    d.region = rgnNew();
    rgnSetRect(d.region, {10, 20, 30, 40});
    rgnUnionRect(d.region, {10, 40, 20, 50});
    RHotSpotItem* it = list.NewItem(d, false);
    EXPECT_EQ((dcRect{10, 20, 30, 50}), it->Rect());
    EXPECT_EQ(42, it->Message());
    EXPECT_EQ(3, it->Value());
    EXPECT_EQ(4, it->Kind());
    EXPECT_EQ(8, it->Extra());
    EXPECT_EQ(5, it->HoldValue());
    EXPECT_EQ(6, it->Group());
    EXPECT_EQ(9, it->HoverCursor());
    EXPECT_EQ(8, it->PressedCursor());
    EXPECT_TRUE(it->IsActive());
    EXPECT_EQ(it, it->GetUserData()) << "the item itself at first";
    // The region test leaves the right and bottom edges out, and the
    // notch of the L.
    EXPECT_TRUE(it->HitTest(at(10, 20)));
    EXPECT_TRUE(it->HitTest(at(15, 45)));
    // (25, 45) is within the bounds but in the notch, as the L is just 10 wide below y = 40. (30,
    // 25) and (15, 50) lie on the right and bottom edges.
    EXPECT_FALSE(it->HitTest(at(25, 45)));
    EXPECT_FALSE(it->HitTest(at(30, 25)));
    EXPECT_FALSE(it->HitTest(at(15, 50)));
    int32_t topLeft = 0, bottomRight = 0;
    it->GetRect(&topLeft, &bottomRight);
    EXPECT_EQ(at(10, 20), topLeft);
    EXPECT_EQ(at(30, 50), bottomRight);
    it->SetBounds({0, 0, 0, 0});
    EXPECT_EQ((dcRect{10, 20, 30, 50}), it->Rect()) << "an empty rectangle is ignored";
    // Setting bounds replaces the shape, not just the outline, so (15, 45), a hit before, is now
    // outside.
    it->SetBounds({0, 0, 5, 5});
    EXPECT_TRUE(it->HitTest(at(4, 4)));
    EXPECT_FALSE(it->HitTest(at(15, 45))) << "the region became the rectangle";
}

TEST_F(HotSpotItem, AMissingDescriptionLeavesTheItemUnset) {
    // Made with a null description, the item must still answer what is asked of it here: inactive,
    // not hit, message 0.
    RHotSpotItem it(nullptr);
    EXPECT_FALSE(it.IsActive());
    EXPECT_FALSE(it.IsHit(at(0, 0)));
    EXPECT_EQ(0, it.Message());
}

TEST_F(HotSpotItem, HelpStartsOnlyOnShownActiveOrSelectedItemsWithAnId) {
    RHotSpotList list(&owner);
    HSInfo d;
    d.rect = {0, 0, 50, 50};
    RHotSpotItem* bare = list.NewItem(d, true);
    const int32_t in = at(10, 10), out = at(60, 60);
    EXPECT_FALSE(bare->canStartAutoHelpAtPoint(in)) << "no help id";
    bare->SetHelpIds(100, 200);
    EXPECT_TRUE(bare->canStartAutoHelpAtPoint(in));
    EXPECT_TRUE(bare->canStartExtendedHelpAtPoint(in));
    EXPECT_FALSE(bare->canStartAutoHelpAtPoint(out));
    // The alternate rectangle takes the place of the item's own for help: (60, 60) now answers and
    // (10, 10) no longer does.
    bare->SetAlternateRect({50, 50, 70, 70});
    EXPECT_TRUE(bare->canStartAutoHelpAtPoint(out));
    EXPECT_FALSE(bare->canStartAutoHelpAtPoint(in));
    bare->Deactivate();
    EXPECT_FALSE(bare->canStartAutoHelpAtPoint(out)) << "inactive without a button";

    auto toggle = makeButton(toggleInfo(), list, &target);
    RHotSpotItem* it = toggle->HotSpot();
    it->SetHelpIds(101, -1);
    const int32_t p = centre(*toggle);
    EXPECT_TRUE(it->canStartAutoHelpAtPoint(p));
    EXPECT_FALSE(it->canStartExtendedHelpAtPoint(p));
    it->Deactivate();
    EXPECT_FALSE(it->canStartAutoHelpAtPoint(p)) << "inactive, not selected";
    // Selection of the button makes up for the inactive item, so a selected toggle can still offer
    // its help; hiding the button overrules both.
    toggle->OnHotSpotEvent(RButton::kEventSelect, 1);
    EXPECT_TRUE(it->canStartAutoHelpAtPoint(p)) << "inactive but selected";
    toggle->Hide();
    EXPECT_FALSE(it->canStartAutoHelpAtPoint(p)) << "hidden";
}

TEST_F(HotSpotItem, ActivationAsksTheMainWindowToRecheckTheHover) {
    RHotSpotList list(&owner);
    HSInfo d;
    d.rect = {0, 0, 50, 50};
    RHotSpotItem* it = list.NewItem(d, true);
    shell.mouse = at(7, 8);
    it->Deactivate();
    deliver();
    EXPECT_TRUE(window.heard.empty()) << "no main window yet";
    shell.mainWindow = &window;
    // Both changes post message 55 to the main window, since what a still mouse points at may
    // react differently now. The tag carries the mouse position packed into 32 bits.
    it->Activate();
    it->Deactivate();
    deliver();
    ASSERT_EQ((std::vector<std::string>{"55 0", "55 0"}), window.heard);
    EXPECT_EQ(uint32_t(at(7, 8)), window.tags[0]);
    Pictorion::GetInteractionRecord().hoverRecheck = 0;
    it->Activate();
    deliver();
    EXPECT_EQ(2u, window.heard.size()) << "the switch is off";
    EXPECT_TRUE(it->IsActive());
    RHotSpotItem loose(&d);
    loose.PostHoverRecheck();
    // With the switch on again, the one thing that holds this item back is that it belongs to no
    // list.
    Pictorion::GetInteractionRecord().hoverRecheck = 1;
    loose.PostHoverRecheck();
    deliver();
    EXPECT_EQ(2u, window.heard.size()) << "an item outside a list asks nothing";
}

TEST_F(HotSpotItem, AButtonsItemIsActiveOnlyWhileTheButtonShows) {
    RHotSpotList list(&owner);
    auto button = makeButton(pushInfo(), list, &target);
    RHotSpotItem* it = button->HotSpot();
    button->Hide();
    EXPECT_FALSE(it->IsActive());
    // Activate cannot overrule a hidden button; it takes Show to bring the item back.
    it->Activate();
    EXPECT_FALSE(it->IsActive());
    button->Show(1);
    EXPECT_TRUE(it->IsActive());
}

TEST_F(HotSpotItem, AClickNeedsAMessageAndATarget) {
    RHotSpotList list(&owner);
    HSInfo d;
    d.message = 90;
    d.value = 4;
    RHotSpotItem* it = list.NewItem(d, true);
    it->SendClick(at(1, 1), 0);
    it->SetTarget(&target);
    shell.mouse = at(3, 4);
    // The first SendClick had no target and sent nothing. Here the point 0 means none given, so
    // the tag falls back to the mouse at (3, 4). With message 0 the silent item below sends
    // nothing even with a target, which leaves one message in all.
    it->SendClick(0, 0);
    d.message = 0;
    RHotSpotItem* silent = list.NewItem(d, true);
    silent->SetTarget(&target);
    silent->SendClick(at(1, 1), 0);
    deliver();
    ASSERT_EQ((std::vector<std::string>{"90 4"}), target.heard);
    EXPECT_EQ(uint32_t(at(3, 4)), target.tags[0]) << "the mouse when no point is given";
    EXPECT_EQ(it, target.data[0]);
}

TEST_F(HotSpotItem, EnterAndLeaveCallbacksAndTheCompanionSprite) {
    RHotSpotList list(&owner);
    HSInfo d;
    d.hoverImage = 602;
    d.rect = {40, 40, 160, 88};
    RHotSpotItem* it = list.NewItem(d, true);
    // Static because the callbacks are lambdas without captures, which cannot reach an ordinary
    // local variable of the test. It is cleared first since a static keeps its contents when the
    // test is repeated in one process.
    static std::vector<std::string> calls;
    calls.clear();
    it->SetEnterCallback([](RHotSpotItem*) { calls.push_back("enter"); });
    it->SetLeaveCallback([](RHotSpotItem*) { calls.push_back("leave"); });
    const int16_t restId = voCreate(0, 600, nullptr);
    vObject* rest = voFindById(restId);
    it->SetCompanionSprite(rest);
    // StartHover hides the companion so that the two looks do not show together; it comes back
    // when the hover animation ends, before EndHover is called.
    it->StartHover();
    EXPECT_TRUE(rest->hidden) << "the resting look gives way to the hover";
    run(400);
    // The hover animation ended: the list heard of it and the resting look
    // is back.
    EXPECT_FALSE(rest->hidden);
    it->EndHover(RHotSpotItem::kHoverForced);
    EXPECT_EQ((std::vector<std::string>{"enter", "leave"}), calls);
    voDelete(const_cast<int16_t*>(&restId));
}

} // namespace

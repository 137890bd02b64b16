// Popups: the current item, choosing by a release or, opened by a click,
// by the next press, closing without a choice, the list on the stage with
// its arrow rows and edge scrolling, the keys an open popup swallows, and
// the same items as a popup menu.

#include "interface/tests/HotSpotFixture.h"

#include "interface/popups/RTextPopup.h"
#include "framework/keys/wkxKeyInfo.h"

#include "platform/display/tests/ScriptedPointer.h"
#include "platform/toolbox/Menus.h"

#include <gtest/gtest.h>

namespace {

using namespace hstest;
using Pictorion::RPopup;
using Pictorion::RTextPopup;

std::vector<tString> texts(int n, const char* stem = "Item") {
    std::vector<tString> out;
    for (int i = 0; i < n; ++i) {
        const std::string t = std::string(stem) + " " + std::to_string(i);
        out.emplace_back(t.c_str(), t.size());
    }
    return out;
}

struct Popups : ScriptedPointer<HotSpotTest, 640, 480> {
    // A popup of n items over (200, 200)-(300, 220), its choice message
    // 333, current item `current`.
    std::unique_ptr<RTextPopup> popup(int n, int16_t current = 0) {
        // The choice message is set to 333 to tell it from the default one. The owner is a fixture
        // member and outlives the popup, which a test holds in its body.
        auto p = std::make_unique<RTextPopup>(&owner);
        p->Init(current, texts(n));
        p->SetChoiceMessage(333);
        p->SetBounds({200, 200, 300, 220});
        return p;
    }
    // The middle of a row of the open list.
    int32_t onRow(const RTextPopup& p, int16_t row) {
        // Rows count from the list's own top, which lies above the stage when a long list opens
        // far down: with item 30 at y 200 the top is 200 - 30 * ItemHeight().
        const dcRect& l = p.ListRect();
        return at((l.left + l.right) / 2, l.top + row * p.ItemHeight() + p.ItemHeight() / 2);
    }
    Recorder owner;
};

TEST_F(Popups, TheCurrentItemStaysInRange) {
    auto p = popup(4, 2);
    // A result of 1 means refused and leaves the current item alone; 4 is one past the last of
    // four items.
    EXPECT_EQ(1, p->SetCurrentItem(4));
    EXPECT_EQ(2, p->GetCurrentItem());
    EXPECT_EQ(0, p->SetCurrentItem(-1)) << "a text popup may have nothing chosen";
    EXPECT_EQ(-1, p->GetCurrentItem());
    RPopup plain(&owner);
    plain.Init(1, texts(3));
    EXPECT_EQ(1, plain.SetCurrentItem(-1));
    EXPECT_EQ(1, plain.SetCurrentItem(3));
    EXPECT_EQ(0, plain.SetCurrentItem(2));
    EXPECT_EQ(2, plain.GetCurrentItem());
    EXPECT_EQ(RPopup::kChoiceMessage, plain.ChoiceMessage());
}

TEST_F(Popups, ClosingWithoutAChosenItemSendsNothing) {
    auto p = popup(4, 1);
    p->Open();
    // Open has already highlighted the current item, so the highlight is cleared to leave Close
    // nothing to report. deliver() then empties the queue, or a late message would go unseen.
    p->SetChosenItem(-1);
    p->Close();
    deliver();
    EXPECT_TRUE(owner.heard.empty());
    EXPECT_FALSE(p->IsOpen());
    EXPECT_FALSE(inputs.Contains(p.get()));
}

TEST_F(Popups, HeldOpenTheReleaseChoosesAndTellsTheOwner) {
    auto p = popup(5, 1);
    // Open looks at the button: if it is held, the popup waits for the release, otherwise for a
    // new press. So the flag is set before Open and cleared before the release.
    shell.buttonDown = true;
    p->Open();
    ASSERT_TRUE(p->IsOpen());
    ASSERT_TRUE(inputs.Contains(p.get()));
    EXPECT_EQ(0x1F, 0x1F & p->EventMask()) << "every input";
    EXPECT_EQ(1, p->ChosenItem()) << "the current item at first";
    // The list is placed so that the current item covers the popup: with item 1 its top is one row
    // above 200.
    EXPECT_EQ(200, p->ListRect().top + p->ItemHeight()) << "item 1 on the popup's place";
    p->MouseMoved(0, onRow(*p, 3));
    EXPECT_EQ(3, p->ChosenItem());
    p->MouseMoved(0, at(600, 400));
    EXPECT_EQ(1, p->ChosenItem()) << "outside the list: the current item";
    p->MouseMoved(0, onRow(*p, 3));
    shell.buttonDown = false;
    EXPECT_EQ(1, p->MouseUp(0, onRow(*p, 3)));
    EXPECT_FALSE(p->IsOpen());
    EXPECT_EQ(nullptr, p->ListSprite());
    EXPECT_EQ((std::vector<std::string>{"333 3"}), owner.heard);
    EXPECT_EQ(3, p->GetCurrentItem());
}

TEST_F(Popups, OpenedByAClickTheNextPressChoosesOrClosesWithoutAChoice) {
    auto p = popup(5, 0);
    p->Open();
    EXPECT_TRUE(p->WaitsForPress());
    p->MouseMoved(0, onRow(*p, 2));
    EXPECT_EQ(2, p->ChosenItem());
    EXPECT_EQ(1, p->MouseDown(0, onRow(*p, 2), 0, 0));
    EXPECT_EQ((std::vector<std::string>{"333 2"}), owner.heard);
    p->Open();
    // Row 4 is highlighted, yet the press outside drops it, and the current item stays 2 from the
    // first round.
    p->MouseMoved(0, onRow(*p, 4));
    EXPECT_EQ(1, p->MouseDown(0, at(600, 20), 0, 0)) << "a press outside is taken";
    EXPECT_FALSE(p->IsOpen());
    EXPECT_EQ(1u, owner.heard.size()) << "no choice";
    EXPECT_EQ(2, p->GetCurrentItem());
}

TEST_F(Popups, AQuickClickLeavesTheListOpen) {
    // No move comes between opening and release, and the release is on the row that was current at
    // opening. That chooses nothing but turns the held popup into one that waits for a press.
    auto p = popup(5, 2);
    shell.buttonDown = true;
    p->Open();
    EXPECT_FALSE(p->WaitsForPress());
    shell.buttonDown = false;
    p->MouseUp(0, onRow(*p, 2));
    EXPECT_TRUE(p->IsOpen()) << "released where it opened";
    EXPECT_TRUE(p->WaitsForPress());
    EXPECT_TRUE(owner.heard.empty());
    p->MouseDown(0, onRow(*p, 0), 0, 0);
    EXPECT_EQ((std::vector<std::string>{"333 0"}), owner.heard);
}

TEST_F(Popups, AnOpenPopupSwallowsKeysAndPresses) {
    Recorder behind;
    struct Logger : Pictorion::RInputObject {
        int taken = 0, keys = 0;
        void EventTaken(const Pictorion::RMessage&) override { ++taken; }
        int16_t KeyDown(Pictorion::wkxKeyWord) override { return ++keys; }
    } other;
    // Registered before the popup, yet it gets no key while the popup is open; it is only told
    // through EventTaken, once for each of the three events. After Close the same key reaches it.
    other.Register(Pictorion::kInputAllEvents);
    auto p = popup(3);
    p->Open();
    EXPECT_EQ(1, inputs.OfferKeyDown('A'));
    const uint16_t text[] = {'a'};
    EXPECT_EQ(1, inputs.OfferTextInput('a', text, 1, 0));
    EXPECT_EQ(1, inputs.OfferKeyUp('A'));
    EXPECT_EQ(0, other.keys);
    EXPECT_EQ(3, other.taken);
    p->Close();
    EXPECT_EQ(1, inputs.OfferKeyDown('A'));
    EXPECT_EQ(1, other.keys);
}

TEST_F(Popups, ItemAtPointAboveOrBelowTheListIsNone) {
    auto p = popup(4);
    p->Open();
    const dcRect l = p->ListRect();
    // The top line belongs to the list and the bottom one does not, so bottom - 1 still hits row
    // 3, the last of four.
    EXPECT_EQ(-1, p->ItemAtPoint(at(l.left + 5, l.top - 1)));
    EXPECT_EQ(0, p->ItemAtPoint(at(l.left + 5, l.top)));
    EXPECT_EQ(3, p->ItemAtPoint(at(l.left + 5, l.bottom - 1)));
    EXPECT_EQ(-1, p->ItemAtPoint(at(l.left + 5, l.bottom)));
}

TEST_F(Popups, TheListShowsOnTheStageWithTheChosenRowInverted) {
    auto p = popup(4, 1);
    p->Open();
    run(30);
    // A copy, because the last check needs the place of the list after it has closed.
    const dcRect l = p->ListRect();
    EXPECT_GE(l.right - l.left, 100) << "at least as wide as the popup";
    // Near the right end of a row there is no text: white, and black
    // where the chosen row is inverted; the frame is black.
    const int x = l.right - 3;
    EXPECT_EQ(0xFFFFFFFFu, pixel(x, l.top + p->ItemHeight() / 2));
    EXPECT_EQ(0xFF000000u, pixel(x, l.top + p->ItemHeight() + p->ItemHeight() / 2));
    EXPECT_EQ(0xFF000000u, pixel(l.left, l.top + 3));
    p->MouseMoved(0, onRow(*p, 3));
    run(30);
    // Moving the highlight has to redraw two rows: the old one turns white again and the new one
    // black.
    EXPECT_EQ(0xFFFFFFFFu, pixel(x, l.top + p->ItemHeight() + p->ItemHeight() / 2));
    EXPECT_EQ(0xFF000000u, pixel(x, l.top + 3 * p->ItemHeight() + p->ItemHeight() / 2));
    p->Close();
    run(30);
    EXPECT_EQ(0xFF000080u, pixel(x, l.top + p->ItemHeight() / 2)) << "the stage again";
}

TEST_F(Popups, ALongListShowsArrowsAndScrollsWhileThePointerRestsOnThem) {
    auto p = popup(60, 30);
    p->Open();
    ASSERT_TRUE(p->RowsHiddenAbove());
    ASSERT_TRUE(p->RowsHiddenBelow());
    EXPECT_EQ(200, p->ListRect().top + 30 * p->ItemHeight());
    run(30);
    // The up arrow covers the first shown row: its triangle's tip is black
    // in the middle of the row.
    const dcRect l = p->ListRect();
    const int16_t first = p->FirstShownRow();
    const int mid = (l.left + l.right) / 2;
    EXPECT_EQ(0xFF000000u, pixel(mid, l.top + first * p->ItemHeight() + p->ItemHeight() / 2 + 2));
    // The shell's pointer is set as well as the move sent, since no more moves come during the
    // runs below and the scrolling has to go by where the pointer rests.
    shell.mouse = onRow(*p, first);
    p->MouseMoved(0, shell.mouse);
    const int16_t afterMove = p->FirstShownRow();
    EXPECT_LT(afterMove, first) << "on the arrow the list scrolls";
    run(500);
    EXPECT_LT(p->FirstShownRow(), afterMove) << "and goes on while the pointer rests there";
    run(5000);
    EXPECT_FALSE(p->RowsHiddenAbove()) << "up to the first row";
    EXPECT_EQ(0, p->ListRect().top);
    // Choosing a row below the shown ones scrolls it into view.
    p->SetChosenItem(59);
    EXPECT_FALSE(p->RowsHiddenBelow());
}

TEST_F(Popups, TheOwnersMessagesChooseAndForward) {
    auto p = popup(4);
    p->Open();
    int16_t index = 2;
    // The value tells whether there is an item: 1 takes the index from the data, 0 clears the
    // choice though the data still says 2.
    Pictorion::RMessage under(RPopup::kChosenMessage, &index, 1);
    p->ListenToMessage(under, 0);
    EXPECT_EQ(2, p->ChosenItem());
    Pictorion::RMessage none(RPopup::kChosenMessage, &index, 0);
    p->ListenToMessage(none, 0);
    EXPECT_EQ(-1, p->ChosenItem());
    p->SetChosenItem(3);
    // This message carries the item in its value and has no data. It closes the popup and makes 3
    // current, and the owner hears the message itself before 333.
    Pictorion::RMessage choice(RPopup::kChoiceMessage, nullptr, 3);
    p->ListenToMessage(choice, 0);
    EXPECT_EQ(3, p->GetCurrentItem());
    EXPECT_FALSE(p->IsOpen());
    EXPECT_EQ((std::vector<std::string>{"8765 3", "333 3"}), owner.heard)
        << "forwarded, then told as the owner's choice";
}

TEST_F(Popups, TheItemsAsAPopupMenu) {
    auto p = popup(4, 1);
    // The menu is filled when it is shown, not when the popup is set up.
    ASSERT_EQ(0u, p->SystemMenu()->count());
    // Where the menu will open: the current item (the second) on the popup.
    plat::Menu same(1, "");
    for (const tString& t : texts(4))
        same.appendItem({.text = t.c_str()});
    const plat::MenuLayout l = plat::layoutPopUpMenu(same, 200, 200, 2, 100);
    const plat::Rect item3 = l.items[3];
    // The whole gesture is queued before ShowMenu, which has the choice made by the time it
    // returns.
    input(plat::InputEvent::Kind::MouseMoved, int16_t(item3.left + 5), int16_t(item3.top + 3), 50);
    input(plat::InputEvent::Kind::MouseDown, int16_t(item3.left + 5), int16_t(item3.top + 3), 100);
    input(plat::InputEvent::Kind::MouseUp, int16_t(item3.left + 5), int16_t(item3.top + 3), 150);
    p->ShowMenu(false);
    EXPECT_EQ((std::vector<uint32_t>{RTextPopup::kMenuShowing}), shell.notices);
    EXPECT_EQ(4u, p->SystemMenu()->count());
    EXPECT_EQ(3, p->GetCurrentItem());
    EXPECT_EQ((std::vector<std::string>{"333 3"}), owner.heard);
    EXPECT_EQ(plat::kCheckMark, p->SystemMenu()->item(4)->mark);
    // Item 1 was current and loses its mark; counted from 1 it is item(2).
    EXPECT_EQ(plat::kNoMark, p->SystemMenu()->item(2)->mark);
    // The same item again tells nothing.
    input(plat::InputEvent::Kind::MouseDown, int16_t(item3.left + 5), int16_t(item3.top + 3), 50);
    input(plat::InputEvent::Kind::MouseUp, int16_t(item3.left + 5), int16_t(item3.top + 3), 100);
    p->ShowMenu(false);
    EXPECT_EQ(1u, owner.heard.size());
}

} // namespace

namespace {

using Pictorion::wkxKeyWord;

// The keys of an open list of 30 items (more than a 480-high stage shows),
// opened on item 5: where the highlight ends, and the choice told (-1:
// none, the list still open; -2: closed without a choice).
struct KeyCase {
    const char* name;
    std::vector<uint8_t> keys;
    // In the cases that close the list this is -1 and is not checked.
    int16_t highlighted;
    int16_t told;
};

TEST_F(Popups, KeysMoveTheHighlightAndChoose) {
    // From item 5, two downs give 7 and one up gives 4. Nothing wraps: up from 0 stays 0 and down
    // from 29 stays 29. Return and space choose the highlighted item, which is 6 after one down
    // and 5 without a move.
    const KeyCase cases[] = {
        {"down twice", {kwkxKeyDown, kwkxKeyDown}, 7, -1},
        {"up", {kwkxKeyUp}, 4, -1},
        {"home, up stays at the first", {kwkxKeyHome, kwkxKeyUp}, 0, -1},
        {"end, down stays at the last", {kwkxKeyEnd, kwkxKeyDown}, 29, -1},
        {"down, return chooses", {kwkxKeyDown, kwkxKeyReturn}, -1, 6},
        {"space chooses the current item", {kwkxKeySpace}, -1, 5},
        {"escape closes without a choice", {kwkxKeyDown, kwkxKeyEscape}, -1, -2},
        {"other keys change nothing", {'A', kwkxKeyLeft}, 5, -1},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        owner.heard.clear();
        auto p = popup(30, 5);
        p->Open();
        for (uint8_t key : c.keys)
            EXPECT_EQ(1, p->KeyDown(wkxKeyWord(key))) << "every key is taken";
        deliver();
        if (c.told == -1) {
            ASSERT_TRUE(p->IsOpen());
            EXPECT_EQ(c.highlighted, p->ChosenItem());
            EXPECT_TRUE(owner.heard.empty());
            // End puts the highlight on 29, which is below the stage when the list opens on item
            // 5, so the list must have scrolled to pass.
            EXPECT_GE(c.highlighted, p->FirstShownRow()) << "the highlight is scrolled into view";
            EXPECT_LE(c.highlighted, p->LastShownRow());
        } else if (c.told == -2) {
            EXPECT_FALSE(p->IsOpen());
            EXPECT_TRUE(owner.heard.empty());
            EXPECT_EQ(5, p->GetCurrentItem());
        } else {
            EXPECT_FALSE(p->IsOpen());
            EXPECT_EQ((std::vector<std::string>{"333 " + std::to_string(c.told)}), owner.heard);
            EXPECT_EQ(c.told, p->GetCurrentItem());
        }
    }
}

TEST_F(Popups, AfterAKeyTheReleaseOfTheOpeningPressDoesNotChoose) {
    auto p = popup(6, 1);
    shell.buttonDown = true;
    p->Open();
    // The key moves the highlight from 1 to 2 and frees the list from the opening press. The
    // release outside then neither closes it nor puts the highlight back on item 1.
    p->KeyDown(wkxKeyWord(kwkxKeyDown));
    shell.buttonDown = false;
    p->MouseUp(0, at(600, 400));
    EXPECT_TRUE(p->IsOpen()) << "the keys keep the list";
    EXPECT_EQ(2, p->ChosenItem());
}

} // namespace

// Buttons from button records: the loader with its help ids, the states a
// button moves through on the list's events, the shapes of its hot spot
// and the failures that leave a button without one.

#include "interface/tests/ButtonFixture.h"
#include "interface/tests/HotSpotFixture.h"

#include "interface/buttons/RButtonScreenParts.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "interface/hotspots/RHotSpotList.h"
#include "interface/hotspots/RSpriteLinks.h"

#include <gtest/gtest.h>

namespace {

using namespace hstest;
using Pictorion::RButtonArray;
using Pictorion::RHotSpotItem;
using Pictorion::RHotSpotList;

// A 32-byte button record, big-endian.
vdtest::Bytes record(std::initializer_list<std::pair<uint32_t, int16_t>> fields) {
    // Fields that are not named stay zero. A value goes in high byte first: {10, 799} is 0x031F,
    // so r[10] becomes 0x03 and r[11] 0x1F. Offsets must be at most 30, as the second byte goes to
    // offset + 1.
    vdtest::Bytes r(32, 0);
    for (const auto& [offset, value] : fields) {
        r[offset] = uint8_t(uint16_t(value) >> 8);
        r[offset + 1] = uint8_t(value);
    }
    return r;
}

// A region resource: header ('RGN ', bounds, capacity, count) and the
// rectangles, big-endian.
vdtest::Bytes regionResource(uint16_t capacity, uint16_t count, std::vector<dcRect> rects) {
    // The header takes 16 bytes (4 for the tag, 8 for the zero bounds, 2 each for capacity and
    // count) and each rectangle 8 more. Capacity and count are written as given and not matched
    // against rects, so a test can make a resource that claims more rectangles than it holds.
    vdtest::Bytes r;
    vdtest::put32(r, 0x52474E20);
    for (int i = 0; i < 4; ++i)
        vdtest::put16(r, 0);
    vdtest::put16(r, capacity);
    vdtest::put16(r, count);
    for (const dcRect& x : rects)
        for (int16_t v : {x.left, x.top, x.right, x.bottom})
            vdtest::put16(r, uint16_t(v));
    return r;
}

class Buttons : public HotSpotTest {
  protected:
    RButtonArray load(int16_t id, int16_t* count) {
        return Pictorion::LoadButtonsFromQVK(&target, &list(), count, id, kSpriteFlags);
    }
    RHotSpotList& list() {
        // Made at the first call and not with the fixture, so the constructor runs from the test
        // body, after HotSpotTest::SetUp. Later calls give the same list.
        if (!list_) list_ = std::make_unique<RHotSpotList>(&owner);
        return *list_;
    }
    void TearDown() override {
        // The list goes while the base fixture is still set up. Its destructor takes it out of the
        // input objects and sets the cursor, which the other order would do after the base has
        // torn down.
        list_.reset();
        HotSpotTest::TearDown();
    }
    Recorder owner, target;
    std::unique_ptr<RHotSpotList> list_;
};

TEST_F(Buttons, ThreeButtonsAndTwoBareHotSpotsWithHelpIdsByRecord) {
    // Starts at -1 so that the 3 must have been written by the loader. The count covers buttons,
    // not records: resource 600 has five records, and the two bare hot spots show up in the list's
    // ItemCount alone.
    int16_t count = -1;
    RButtonArray buttons = load(600, &count);
    ASSERT_EQ(3, count);
    ASSERT_EQ(3u, buttons.size());
    EXPECT_EQ(5, list().ItemCount());
    EXPECT_EQ(RButton::kPlain, buttons[0]->Type());
    EXPECT_EQ(RButton::kToggle, buttons[1]->Type());
    EXPECT_EQ(RButton::kOneShot, buttons[2]->Type());
    EXPECT_EQ(600, buttons[0]->GetBitmapID(0));
    EXPECT_EQ(633, buttons[2]->GetBitmapID(3));
    EXPECT_EQ(-1, buttons[2]->GetBitmapID(4));
    // Help ids by record index: records 0, 1 and 3 are buttons, 2 and 4
    // bare hot spots (the one-shot button is the fourth record).
    struct Expect {
        RHotSpotItem* item;
        int16_t autoHelp, extendedHelp;
    };
    RHotSpotItem* bare1 = nullptr;
    RHotSpotItem* bare2 = nullptr;
    for (int i = 0; i < list().ItemCount(); ++i) {
        RHotSpotItem* it = list().GetItem(i);
        if (it->Message() == 1005) bare1 = it;
        if (it->Message() == 1006) bare2 = it;
    }
    ASSERT_TRUE(bare1 && bare2);
    const Expect expected[] = {
        {buttons[0]->HotSpot(), 11, 21}, {buttons[1]->HotSpot(), -1, 22},
        {bare1, 13, 23},                 {buttons[2]->HotSpot(), 14, 24},
        {bare2, -1, -1}, // "fifteen" is not a number; the extended list stops at four
    };
    for (const Expect& e : expected) {
        ASSERT_NE(nullptr, e.item);
        // The item has two helpId members, one for automatic and one for extended help, so the
        // cast chooses which is read. An id of -1 means no help of that sort: the second button
        // has extended help 22 but no automatic help.
        EXPECT_EQ(e.autoHelp, static_cast<Pictorion::RAutoHelpItem*>(e.item)->helpId)
            << e.item->Message();
        EXPECT_EQ(e.extendedHelp, static_cast<Pictorion::RExtendedHelpItem*>(e.item)->helpId)
            << e.item->Message();
    }
    // Bare hot spots: kind 5, the record's fields, the hover image's place.
    EXPECT_EQ(5, bare1->Kind());
    EXPECT_EQ(5, bare1->Value());
    EXPECT_EQ(3, bare1->Group());
    EXPECT_EQ(&target, bare1->GetTarget());
    EXPECT_EQ((dcRect{460, 40, 524, 104}), bare1->Rect());
    EXPECT_EQ((dcRect{540, 40, 604, 104}), bare2->Rect());
    // Buttons: the hover image gives the rectangle; the record's fields.
    RHotSpotItem* push = buttons[0]->HotSpot();
    EXPECT_EQ((dcRect{40, 40, 160, 88}), buttons[0]->Rect());
    EXPECT_EQ(1001, push->Message());
    EXPECT_EQ(7, push->Value());
    EXPECT_EQ(602, push->HoverImage());
    EXPECT_EQ(30, push->HoverCursor());
    EXPECT_EQ(1102, buttons[1]->HotSpot()->HoverMessage());
    EXPECT_EQ(9, buttons[2]->HotSpot()->Extra());
    EXPECT_EQ(buttons[0].get(), push->Button());
}

TEST_F(Buttons, AMissingResourceGivesNoneAndLeavesTheCount) {
    // 77 is a marker: the loader returns an empty array without writing the count, so a caller who
    // reads the count must set it first.
    int16_t count = 77;
    EXPECT_TRUE(load(999, &count).empty());
    EXPECT_EQ(77, count);
    EXPECT_EQ(0, list().ItemCount());
}

TEST_F(Buttons, AFailedRecordLeavesItsButtonWithoutHotSpotAndLoadingGoesOn) {
    // Offset 0 holds the normal image, 8 the shape and 10 the region id. The first record asks for
    // region 799, which is not there; the second has shape 7, which is not known; the third has
    // all it needs.
    const auto bad = record({{0, 600}, {8, 2}, {10, 799}, {12, 1}, {14, 1}});
    const auto unknown = record({{0, 610}, {8, 7}, {12, 2}, {14, 1}});
    const auto good = record({{0, 630}, {2, 631}, {8, 1}, {12, 3}, {14, 1}});
    vdtest::Bytes all = bad;
    all.insert(all.end(), unknown.begin(), unknown.end());
    all.insert(all.end(), good.begin(), good.end());
    // 97 bytes in all: 97 / 32 gives three whole records, and the last byte adds no fourth.
    all.push_back(0xEE); // a part record is left out
    add(Pictorion::kButtonResourceType, 699, all);
    int16_t count = 0;
    RButtonArray buttons = load(699, &count);
    // A failed record keeps its place in the array, so the buttons' indexes still follow their
    // records. A caller must therefore test HotSpot() for null before using it.
    ASSERT_EQ(3, count);
    EXPECT_EQ(nullptr, buttons[0]->HotSpot()) << "its region is missing";
    EXPECT_NE(nullptr, buttons[0]->Sprite());
    EXPECT_EQ(nullptr, buttons[1]->HotSpot()) << "an unknown shape";
    ASSERT_NE(nullptr, buttons[2]->HotSpot());
    EXPECT_EQ(1, list().ItemCount());
}

TEST_F(Buttons, ARegionShapedHotSpotAndRegionsThatGiveNone) {
    int16_t count = 0;
    RButtonArray buttons = load(601, &count);
    ASSERT_EQ(4, count);
    RHotSpotItem* corner = buttons[3]->HotSpot();
    ASSERT_NE(nullptr, corner);
    ASSERT_NE(nullptr, corner->GetRegion());
    EXPECT_EQ((dcRect{40, 240, 160, 336}), corner->Rect());
    EXPECT_TRUE(corner->HitTest(at(150, 250)));
    EXPECT_TRUE(corner->HitTest(at(50, 330)));
    EXPECT_FALSE(corner->HitTest(at(150, 330))) << "outside the L";

    // Three resources that exist but give no usable region: 701 has no rectangles, 702 claims 3
    // with room for 1 and holds 1, and 703 ends after two of the header's 16 bytes.
    add(Pictorion::kButtonRegionType, 701, regionResource(0, 0, {}));
    add(Pictorion::kButtonRegionType, 702, regionResource(1, 3, {{0, 0, 10, 10}}));
    add(Pictorion::kButtonRegionType, 703, {0x52, 0x47});
    for (int16_t region : {701, 702, 703}) {
        ButtonInfo info = pushInfo();
        info.mIsHotSpot = Pictorion::kShapeRegion;
        info.regionId = region;
        RButton button;
        // Loading succeeds here though no hot spot comes of it. With the absent region 799 below
        // the result is 0 instead, so a result of 1 does not promise a hot spot.
        EXPECT_EQ(1, button.LoadFromCDATA(info, &target, &list(), kSpriteFlags)) << region;
        EXPECT_EQ(nullptr, button.HotSpot()) << region;
    }
    ButtonInfo missing = pushInfo();
    missing.mIsHotSpot = Pictorion::kShapeRegion;
    missing.regionId = 799;
    RButton none;
    EXPECT_EQ(0, none.LoadFromCDATA(missing, &target, &list(), kSpriteFlags));
}

TEST_F(Buttons, ShapesNoneAndUnknown) {
    ButtonInfo info = pushInfo();
    info.mIsHotSpot = Pictorion::kShapeNone;
    RButton plain;
    EXPECT_EQ(1, plain.LoadFromCDATA(info, &target, &list(), kSpriteFlags));
    EXPECT_EQ(nullptr, plain.HotSpot());
    EXPECT_NE(nullptr, plain.Sprite());
    info.mIsHotSpot = 3;
    RButton odd;
    EXPECT_EQ(0, odd.LoadFromCDATA(info, &target, &list(), kSpriteFlags));
    // Without a hover image the rectangle is the normal and pressed looks'.
    info = pushInfo();
    info.hoverImage = 0;
    RButton bare;
    bare.LoadFromCDATA(info, &target, &list(), kSpriteFlags);
    EXPECT_EQ((dcRect{40, 40, 160, 88}), bare.Rect());
    EXPECT_EQ((dcPoint{40, 40}), bare.Position());
}

// The events 8192-8200 by button type, state and latch.
TEST_F(Buttons, TheStatesFollowTheEvents) {
    // One row: the button's description, the state and latch to bring it to, the event, and what
    // must hold afterwards. The latch is apart from the state, because a latched toggle that is
    // pressed shows state 1 and has to remember that it was selected: released (8194) it goes to
    // 0, released outside (8195) back to 2.
    struct Case {
        const char* what;
        ButtonInfo info;
        int16_t start;
        bool latched;
        int16_t event;
        int16_t state;
        bool latchedAfter;
        bool itemActive;
    };
    const ButtonInfo plain = pushInfo(), toggle = toggleInfo(), once = oneShotInfo();
    const Case cases[] = {
        {"press", plain, 0, false, 8192, 1, false, true},
        {"press again", plain, 0, false, 8197, 1, false, true},
        {"unpress", toggle, 1, false, 8193, 0, false, true},
        {"release plain", plain, 1, false, 8194, 0, false, true},
        {"release toggle", toggle, 1, false, 8194, 2, true, true},
        {"release latched toggle", toggle, 1, true, 8194, 0, false, true},
        {"release one-shot", once, 1, false, 8194, 3, false, false},
        {"outside latched", toggle, 1, true, 8195, 2, true, true},
        {"outside", toggle, 1, false, 8195, 0, false, true},
        {"reset", toggle, 2, true, 8196, 0, false, true},
        {"clear", toggle, 2, true, 8200, 0, false, true},
        {"select latched", toggle, 0, true, 8198, 2, true, true},
        {"select one-shot", once, 0, false, 8198, 3, false, false},
        {"select plain", plain, 1, false, 8198, 0, false, true},
        {"spend", once, 0, false, 8199, 3, false, false},
        {"spend without image", toggle, 0, false, 8199, 0, false, true},
        {"outside the table", toggle, 1, false, 8201, 1, false, true},
    };
    for (const Case& c : cases) {
        RButton b;
        ASSERT_EQ(1, b.LoadFromCDATA(c.info, &target, &list(), kSpriteFlags));
        // The order matters. Select comes first since it sets the latch; press or unpress then
        // changes the state and leaves the latch. For "outside latched" that is select (2,
        // latched), then press (1, latched). Where the start is 0 without latch, unpress leaves a
        // new button as it was.
        if (c.start == 2 || c.latched) b.OnHotSpotEvent(RButton::kEventSelect, 1);
        if (c.start == 1) b.OnHotSpotEvent(RButton::kEventPress, 1);
        if (c.start == 0) b.OnHotSpotEvent(RButton::kEventUnpress, 1);
        ASSERT_EQ(c.start, b.State()) << c.what;
        ASSERT_EQ(c.latched, b.IsLatched()) << c.what;
        EXPECT_EQ(c.state, b.OnHotSpotEvent(c.event, 1)) << c.what;
        EXPECT_EQ(c.latchedAfter, b.IsLatched()) << c.what;
        EXPECT_EQ(c.itemActive, b.HotSpot()->IsActive()) << c.what;
        // The drawn image must match the state. "spend without image" shows the rule behind it:
        // the toggle has no image for state 3, so the event leaves it at 0 and its item active.
        EXPECT_EQ(c.info.images[c.state], b.Sprite()->imageId) << c.what;
    }
}

TEST_F(Buttons, AOneShotButtonIsSpentUntilReset) {
    auto once = makeButton(oneShotInfo(), list(), &target);
    run(200);
    const int32_t p = centre(*once);
    shell.mouse = p;
    list().MouseDown(0, p, 0, 0);
    list().MouseUp(0, p);
    // The click waits for the press and release looks, so the state and message 1003 are checked
    // after 400 ms, not right after MouseUp.
    run(400);
    EXPECT_EQ(RButton::kSpent, once->State());
    EXPECT_EQ(1, target.count(1003));
    list().MouseDown(0, p, 0, 0);
    list().MouseUp(0, p);
    run(400);
    EXPECT_EQ(1, target.count(1003)) << "its item stopped reacting";
    once->OnHotSpotEvent(RButton::kEventReset, 1);
    EXPECT_EQ(RButton::kNormal, once->State());
    EXPECT_TRUE(once->HotSpot()->IsActive());
}

TEST_F(Buttons, AToggleFlipsWithEachClick) {
    auto toggle = makeButton(toggleInfo(), list(), &target);
    run(200);
    const int32_t p = centre(*toggle);
    for (int16_t expected : {RButton::kSelected, RButton::kNormal, RButton::kSelected}) {
        shell.mouse = p;
        list().MouseDown(0, p, 0, 0);
        list().MouseUp(0, p);
        run(400);
        EXPECT_EQ(expected, toggle->State());
    }
    EXPECT_EQ(3, target.count(1002));
}

TEST_F(Buttons, DrawingAStateTellsTheListWhenAskedAndNeedsAnImage) {
    auto toggle = makeButton(toggleInfo(), list(), &target);
    // With the flag set, drawing the pressed look sends 8201 with the button as data to the list's
    // owner. Unpress draws the normal look, which has no flag, so the count stays at 1.
    toggle->SetStateFlag(RButton::kPressed, true);
    owner.clear();
    toggle->OnHotSpotEvent(RButton::kEventPress, 1);
    ASSERT_EQ((std::vector<std::string>{"8201 1"}), owner.heard);
    EXPECT_EQ(toggle.get(), owner.data[0]);
    toggle->OnHotSpotEvent(RButton::kEventUnpress, 1);
    EXPECT_EQ(1u, owner.heard.size());
    // A spent state without image draws nothing.
    toggle->SetBitmapID(RButton::kSpent, 633);
    // Spend would be refused without an image, so 633 is lent for the change of state and taken
    // away again. The 0 keeps the event from drawing; Draw() then finds the spent state without an
    // image and leaves the sprite at 610.
    toggle->OnHotSpotEvent(RButton::kEventSpend, 0);
    toggle->SetBitmapID(RButton::kSpent, 0);
    toggle->Draw();
    EXPECT_EQ(610, toggle->Sprite()->imageId);
    EXPECT_EQ(RButton::kNormal, toggle->LastDrawnState());
}

TEST_F(Buttons, MovingAndTheOptions) {
    auto push = makeButton(pushInfo(), list(), &target);
    // A move keeps the size of 120 by 48: 60 + 120 = 180 and 100 + 48 = 148. Button, hot spot,
    // hover position and sprite must move together, or the button would react in one place and be
    // drawn in another.
    push->MoveTo({60, 100});
    EXPECT_EQ((dcRect{60, 100, 180, 148}), push->Rect());
    EXPECT_EQ((dcRect{60, 100, 180, 148}), push->HotSpot()->Rect());
    EXPECT_EQ((dcPoint{60, 100}), push->HotSpot()->HoverPosition());
    EXPECT_EQ((dcPoint{60, 100}), push->Sprite()->origin);
    push->SetOptions(3, 0);
    EXPECT_EQ(push->HotSpot(), list().ExclusiveItem());
    EXPECT_TRUE(push->HotSpot()->IsExclusive());
    push->SetOptions(0, 4);
    EXPECT_EQ(nullptr, list().ExclusiveItem());
    EXPECT_FALSE(push->HotSpot()->IsExclusive());
    push->SetOptions(1, 0);
    EXPECT_EQ(RButton::kToggle, push->Type());
    int data = 0;
    push->SetUserData(&data, true);
    EXPECT_EQ(&data, push->GetUserData());
    EXPECT_EQ(&data, push->HotSpot()->GetUserData());
    push->SetRect({0, 0, 10, 10});
    EXPECT_EQ((dcRect{0, 0, 10, 10}), push->HotSpot()->Rect());
}

TEST_F(Buttons, TheScreensPartsMakeRealListsAndButtons) {
    Pictorion::RButtonScreenParts& parts = Pictorion::ButtonScreenParts();
    auto made = parts.NewHotSpotList(&owner);
    ASSERT_NE(nullptr, made);
    EXPECT_TRUE(inputs.Contains(made.get()));
    EXPECT_EQ(&owner, made->Owner());
    int16_t count = 0;
    RButtonArray buttons = parts.LoadButtonsFromQVK(&target, made.get(), &count, 600, kSpriteFlags);
    EXPECT_EQ(3, count);
    EXPECT_EQ(5, made->ItemCount());
    // The array owns the buttons, so clearing it deletes them, and each takes its item out of the
    // list: 5 - 3 = 2.
    buttons.clear();
    EXPECT_EQ(2, made->ItemCount()) << "the bare hot spots stay with the list";
}

} // namespace

namespace {

using namespace hstest;

// Adds the text drawing factory to the base fixture. The factory is set through free functions and
// so is shared by the whole program; TearDown clears it, or it would stay in force for later
// tests.
class ButtonText : public HotSpotTest {
  protected:
    void SetUp() override {
        HotSpotTest::SetUp();
        Pictorion::InstallTextDrawingFactory();
    }
    void TearDown() override {
        Pictorion::SetTextDrawingFactory(nullptr);
        HotSpotTest::TearDown();
    }
    Recorder owner, target;
};

// The text companion a sprite draws with its images.
const Pictorion::RTextDrawingObject* spriteText(vObject* sprite) {
    return sprite ? dynamic_cast<const Pictorion::RTextDrawingObject*>(sprite->text.get())
                  : nullptr;
}

TEST_F(ButtonText, TheButtonsTextTakesItsPressedLookAndTheHoverItsHighlight) {
    Pictorion::RHotSpotList list(&owner);
    auto button = makeButton(pushInfo(), list, &target);
    const dcColor normal = dcColorFromRGB(0, 0, 0), pressed = dcColorFromRGB(255, 0, 0),
                  high = dcColorFromRGB(0, 0, 255);
    button->Text().SetColors(normal, pressed, high);
    button->HotSpot()->Text().SetColors(normal, pressed, high);
    button->AttachText(tString("Go", 2), nullptr);
    EXPECT_TRUE(button->Sprite()->flags & RButton::kTextSpriteFlag);
    EXPECT_EQ(button->Rect(), button->Text().GetTextRect());
    EXPECT_EQ("Go", std::string(button->HotSpot()->Text().GetText().c_str()));
    button->OnHotSpotEvent(RButton::kEventPress, 1);
    const Pictorion::RTextDrawingObject* drawn = spriteText(button->Sprite());
    ASSERT_NE(nullptr, drawn);
    EXPECT_EQ(pressed, drawn->GetCurrentColor());
    EXPECT_EQ("Go", std::string(drawn->GetText().c_str()));
    button->OnHotSpotEvent(RButton::kEventUnpress, 1);
    EXPECT_EQ(normal, spriteText(button->Sprite())->GetCurrentColor());

    // Moving over the button makes the hover sprite, which is reached by its id. Its flags are the
    // plain hover flags plus the text flags, because the hot spot has a text too.
    list.MouseMoved(0, centre(*button));
    vObject* hover = Pictorion::LiveSprite(button->HotSpot()->HoverSpriteId());
    ASSERT_NE(nullptr, hover);
    EXPECT_EQ(Pictorion::RHotSpotItem::kHoverSpriteFlags | Pictorion::RHotSpotItem::kHoverTextFlags,
              hover->flags);
    ASSERT_NE(nullptr, spriteText(hover));
    EXPECT_EQ(high, spriteText(hover)->GetCurrentColor());
}

} // namespace

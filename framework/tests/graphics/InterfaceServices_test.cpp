#include "FakeInterfaceServices.h"
#include "framework/keys/wkxKeyInfo.h"

#include <gtest/gtest.h>

namespace {

using namespace Pictorion;

class CountingInput : public RInputObject {
  public:
    void Idle(uint32_t ms) override {
        last = ms;
        ++idles;
        if (leaveOnIdle) Unregister();
    }
    void Activate(bool a) override { active = a; }
    void KeyDown(const wkxKeyInfo& k) override {
        keys.push_back(k.character);
        if (leaveOnKey) leaveOnKey->Unregister();
    }
    std::vector<uint8_t> keys;
    RInputObject* leaveOnKey = nullptr;
    uint32_t last = 0;
    int idles = 0;
    bool active = false;
    bool leaveOnIdle = false;
};

TEST(InputObjects, RegisterOnceAtTheFrontAndLeaveOnDestruction) {
    FakeInterfaceServices services;
    CountingInput a, b;
    a.Register(24);
    b.Register(kInputKeys);
    a.Register(24); // already in: stays where it is
    EXPECT_EQ((std::vector<RInputObject*>{&b, &a}), services.inputs.Objects());
    EXPECT_EQ(24, a.EventMask());
    {
        CountingInput c;
        c.Register(24);
        EXPECT_EQ(3u, services.inputs.Objects().size());
    }
    EXPECT_EQ(2u, services.inputs.Objects().size());
    b.Unregister();
    b.Unregister();
    EXPECT_EQ((std::vector<RInputObject*>{&a}), services.inputs.Objects());
}

TEST(InputObjects, IdleAndActivationReachEveryRegisteredObject) {
    FakeInterfaceServices services;
    CountingInput a, b;
    a.Register(24);
    b.Register(24);
    b.leaveOnIdle = true;
    services.inputs.IdleAll(1500);
    services.inputs.IdleAll(1600);
    EXPECT_EQ(2, a.idles);
    EXPECT_EQ(1600u, a.last);
    EXPECT_EQ(1, b.idles); // left during the first pass
    services.inputs.ActivateAll(true);
    EXPECT_TRUE(a.active);
    EXPECT_FALSE(b.active);
}

TEST(InputObjects, KeysReachOnlyObjectsRegisteredForKeys) {
    FakeInterfaceServices services;
    CountingInput timer, first, second;
    timer.Register(24);
    second.Register(kInputKeys);
    first.Register(kInputKeys | 24);
    first.leaveOnKey = &second; // the first one's key takes the other off the list
    wkxKeyInfo k;
    k.character = 8;
    services.inputs.KeyDownAll(k);
    EXPECT_TRUE(timer.keys.empty());
    EXPECT_EQ((std::vector<uint8_t>{8}), first.keys);
    EXPECT_TRUE(second.keys.empty());
}

TEST(InputObjects, WithoutAMainListRegisteringDoesNothing) {
    CountingInput a;
    a.Register(24);
    EXPECT_EQ(24, a.EventMask());
    a.Unregister();
}

TEST(HotSpots, DescriptionDefaultsAndListDoubles) {
    HSInfo small(true), large(false);
    EXPECT_EQ(1, small.kind);
    EXPECT_EQ(1, small.value);
    EXPECT_EQ(9, small.cursor);
    EXPECT_EQ(8, small.pressedCursor);
    EXPECT_EQ(30, large.cursor);
    EXPECT_EQ(31, large.pressedCursor);
    EXPECT_TRUE(rectIsEmpty(small.rect));
    FakeHotSpotList list;
    RHotSpotItem* item = list.NewItem(small, false);
    EXPECT_EQ(1u, list.items.size());
    list.RemoveItem(item);
    EXPECT_TRUE(list.items.empty());
}

TEST(Layout, ZonesMapBothCornersEvenInPlace) {
    FakeInterfaceServices services;
    services.zones.dx = 10;
    services.zones.dy = -2;
    dcRect r{1, 2, 3, 4};
    MapRectThroughZones(GetLayoutZones(), r, r);
    EXPECT_EQ((dcRect{11, 0, 13, 2}), r);
    dcRect out;
    MapRectThroughZones(nullptr, r, out);
    EXPECT_EQ(r, out);
    services.layout.windowRect = {0, 0, 800, 600};
    EXPECT_EQ((dcRect{0, 0, 800, 600}), GetDriverLayout().windowRect);
}

TEST(TextCompanions, FactoryMakesEachForm) {
    FakeInterfaceServices services;
    auto plain = GetTextDrawingFactory()->Make();
    auto withText = GetTextDrawingFactory()->Make(tString("hello", 0), nullptr);
    withText->Draw();
    withText->TakeRect({1, 1, 5, 5});
    ASSERT_EQ(2u, services.texts.made.size());
    EXPECT_STREQ("hello", services.texts.made[1]->text.cString());
    EXPECT_EQ(1, services.texts.made[1]->draws);
    EXPECT_EQ((dcRect{1, 1, 5, 5}), services.texts.made[1]->bounds);
}

} // namespace

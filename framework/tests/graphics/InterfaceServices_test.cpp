/*
 * Checks the interface service defaults together with the test doubles: a services object installs
 * its fakes globally for one test, the code under test reaches them through the global getters,
 * and the test reads the results from the fakes' public fields.
 */
#include "FakeInterfaceServices.h"

#include <gtest/gtest.h>

namespace {

using namespace Pictorion;

TEST(HotSpots, DescriptionDefaultsAndListDoubles) {
    HSInfo small(true), large(false);
    EXPECT_EQ(1, small.kind);
    EXPECT_EQ(1, small.active);
    EXPECT_EQ(0, small.value);
    EXPECT_EQ(0, small.message);
    EXPECT_EQ(nullptr, small.region);
    EXPECT_EQ(nullptr, small.button);
    EXPECT_EQ(0, small.group);
    EXPECT_EQ(9, small.hoverCursor);
    EXPECT_EQ(8, small.pressedCursor);
    EXPECT_EQ(30, large.hoverCursor);
    EXPECT_EQ(31, large.pressedCursor);
    EXPECT_EQ(30, HSInfo().hoverCursor);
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
    // Input and output are the same rectangle, so no corner may be overwritten before it is read:
    // (1, 2) moves to (11, 0) and (3, 4) to (13, 2). Null zones copy the rectangle unchanged.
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
    // The factory keeps plain pointers in order of creation, valid only while plain and withText
    // live.
    ASSERT_EQ(2u, services.texts.made.size());
    EXPECT_STREQ("hello", services.texts.made[1]->text.cString());
    EXPECT_EQ(1, services.texts.made[1]->draws);
    EXPECT_EQ((dcRect{1, 1, 5, 5}), services.texts.made[1]->bounds);
}

} // namespace

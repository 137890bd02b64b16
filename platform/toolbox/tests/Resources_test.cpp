/*
 * Checks that menus, menu bars and control templates survive encoding to resource bytes and
 * parsing back, and that truncated bytes give an empty result instead of a partial one. One sample
 * menu feeds the round trip, the truncation test and the model test. That last one works on the
 * menu itself, at and beyond the ends of its item list.
 */
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/System.h"

#include <gtest/gtest.h>

namespace {

// The first item keeps its defaults and the second sets mark, state, key, modifiers and command,
// so a field dropped or given to the wrong item shows up. The backslashes are literal characters
// of the text, and the title ends in a three-byte UTF-8 character.
plat::Menu sampleMenu() {
    plat::Menu m(131, "Brushes \xE2\x9C\xBF");
    plat::MenuItem a;
    a.text = "Pencil\\400\\!key1";
    m.appendItem(a);
    plat::MenuItem b;
    b.text = "Sizes\\410";
    b.mark = 200;
    b.enabled = false;
    b.keyEquivalent = 'S';
    b.modifiers = plat::kMenuShiftModifier;
    b.commandID = plat::osType("0219");
    m.appendItem(b);
    return m;
}

TEST(MenuResources, MenusAndBarsRoundTrip) {
    const plat::Menu m = sampleMenu();
    const std::vector<uint8_t> bytes = plat::encodeMenuResource(m);
    std::unique_ptr<plat::Menu> back = plat::parseMenuResource(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->id(), 131);
    EXPECT_EQ(back->title(), m.title());
    ASSERT_EQ(back->count(), 2);
    EXPECT_EQ(back->item(1)->text, "Pencil\\400\\!key1");
    EXPECT_EQ(back->item(2)->mark, 200);
    EXPECT_FALSE(back->item(2)->enabled);
    EXPECT_EQ(back->item(2)->keyEquivalent, 'S');
    EXPECT_EQ(back->item(2)->modifiers, plat::kMenuShiftModifier);
    EXPECT_EQ(back->item(1)->commandID, 0u);
    EXPECT_EQ(back->item(2)->commandID, plat::osType("0219"));
    // The negative ID shows that IDs are read back as signed 16-bit numbers.
    EXPECT_EQ(plat::parseMenuBarResource(plat::encodeMenuBarResource({128, -5, 300})),
              (std::vector<int16_t>{128, -5, 300}));
}

TEST(MenuResources, TruncatedDataReadsAsNothing) {
    const std::vector<uint8_t> bytes = plat::encodeMenuResource(sampleMenu());
    // Tries each shorter length, from no bytes at all to one byte missing.
    for (size_t n = 0; n < bytes.size(); ++n)
        EXPECT_EQ(plat::parseMenuResource(std::span(bytes.data(), n)), nullptr) << n;
    std::vector<uint8_t> bar = plat::encodeMenuBarResource({128, 129});
    bar.pop_back();
    EXPECT_FALSE(plat::parseMenuBarResource(bar));
    EXPECT_FALSE(plat::parseMenuBarResource({}));
    // A count far beyond the data.
    EXPECT_FALSE(plat::parseMenuBarResource(std::vector<uint8_t>{0xFF, 0xFF, 0, 1}));
}

TEST(ControlResources, ControlsRoundTripAndTruncationIsRefused) {
    plat::ControlTemplate t;
    t.bounds = {220, 20, 236, 144};
    t.value = 3;
    t.visible = false;
    t.maximum = 10;
    t.minimum = -2;
    t.definition = plat::kScrollBarProc;
    t.reference = -123456;
    t.title = "Größe";
    const std::vector<uint8_t> bytes = plat::encodeControlResource(t);
    std::optional<plat::ControlTemplate> back = plat::parseControlResource(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->bounds, t.bounds);
    EXPECT_EQ(back->value, 3);
    EXPECT_FALSE(back->visible);
    EXPECT_EQ(back->maximum, 10);
    EXPECT_EQ(back->minimum, -2);
    EXPECT_EQ(back->definition, plat::kScrollBarProc);
    EXPECT_EQ(back->reference, -123456);
    EXPECT_EQ(back->title, "Größe");
    for (size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(plat::parseControlResource(std::span(bytes.data(), n))) << n;
}

TEST(MenuModel, ItemsOutOfRangeChangeNothing) {
    plat::Menu m = sampleMenu();
    EXPECT_EQ(m.item(0), nullptr);
    EXPECT_EQ(m.item(3), nullptr);
    m.deleteItem(7);
    EXPECT_EQ(m.count(), 2);
    plat::MenuItem top;
    top.text = "Top";
    m.insertItem(top, 0);
    plat::MenuItem end;
    end.text = "End";
    // Insertion is after the given position: 0 puts the item first, and 900, past the end, is
    // taken as the end. The list is now Top, the two samples, End.
    m.insertItem(end, 900);
    EXPECT_EQ(m.item(1)->text, "Top");
    EXPECT_EQ(m.item(4)->text, "End");
    // With this attribute set the title's state follows the items: once all four are disabled, the
    // title is too.
    m.changeAttributes(plat::kMenuAttrAutoDisable, 0);
    for (uint16_t i = 1; i <= m.count(); ++i)
        m.item(i)->enabled = false;
    EXPECT_FALSE(m.titleEnabled());
}

} // namespace

/*
 * Encodes dialog, item list and string list resources, parses them back, and damages the bytes to
 * see the parsers refuse them. Each parser returns an optional that is empty when a count or
 * length promises more than the data holds, so a caller gets the whole resource or nothing.
 * getStringList() adds a lookup through one globally installed ResourceSource, which has to
 * outlive its installation.
 */
#include "platform/toolbox/DialogResources.h"
#include "platform/toolbox/Resources.h"

#include <gtest/gtest.h>

namespace {

using namespace plat;

TEST(DialogResources, DialogsItemsAndStringsRoundTrip) {
    DialogTemplate d;
    d.bounds = {40, 50, 340, 250};
    d.definition = 1040;
    d.closeBox = true;
    d.reference = -2;
    d.itemsId = 300;
    d.title = "Pr\xC3\xA9nom";
    const std::vector<uint8_t> bytes = encodeDialogResource(d);
    // Twenty fixed bytes, one length byte, then the title as UTF-8: the accented letter takes two
    // bytes, so the title counts 7 and the resource 28.
    ASSERT_EQ(bytes.size(), 20u + 1 + d.title.size());
    EXPECT_EQ(bytes[0], 0);
    // The rectangle is given left first but stored top first as 16-bit values, so the top of 50
    // fills bytes 0 and 1 as 0, 50.
    EXPECT_EQ(bytes[1], 50); // top first, big-endian
    const std::optional<DialogTemplate> back = parseDialogResource(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->bounds, d.bounds);
    EXPECT_EQ(back->definition, 1040);
    EXPECT_TRUE(back->closeBox);
    EXPECT_EQ(back->reference, -2);
    EXPECT_EQ(back->itemsId, 300);
    EXPECT_EQ(back->title, d.title);

    // Odd data lengths are padded so that every item starts even.
    const std::vector<DialogItemTemplate> items = {
        {{10, 10, 90, 30}, kButtonItem, {'O', 'K', '\\', '1'}},
        {{10, 40, 90, 60}, kControlItem, {0, 128}},
        {{10, 70, 90, 90}, uint8_t(kStaticTextItem | kItemDisabled), {'a', 'b', 'c'}},
        {{10, 90, 90, 99}, kUserItem, {}},
    };
    const std::vector<uint8_t> list = encodeItemListResource(items);
    const auto parsed = parseItemListResource(list);
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->size(), items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ((*parsed)[i].bounds, items[i].bounds);
        // The disabled flag shares the kind byte with the item type and has to survive with it.
        EXPECT_EQ((*parsed)[i].kind, items[i].kind);
        // The three-byte text must come back as three bytes: its padding is not part of the data,
        // and the user item stays empty.
        EXPECT_EQ((*parsed)[i].data, items[i].data);
    }

    const std::vector<std::string> strings = {"one", "", "tr\xC3\xA8s"};
    EXPECT_EQ(parseStringListResource(encodeStringListResource(strings)), strings);
}

TEST(DialogResources, TruncatedOrOverCountedDataIsRefused) {
    DialogTemplate d;
    d.title = "Title";
    std::vector<uint8_t> dlog = encodeDialogResource(d);
    // The length byte still says 5 while only four title bytes remain.
    dlog.pop_back();
    EXPECT_FALSE(parseDialogResource(dlog));
    EXPECT_FALSE(parseDialogResource({}));

    std::vector<uint8_t> ditl = encodeItemListResource({{{0, 0, 1, 1}, kButtonItem, {'x'}}});
    EXPECT_TRUE(parseItemListResource(ditl));
    // The list starts with the number of items less one, so 0 stands for one item and 1 for two.
    ditl[1] = 1; // two items promised, one there
    EXPECT_FALSE(parseItemListResource(ditl));
    ditl = encodeItemListResource({{{0, 0, 1, 1}, kButtonItem, {'x', 'y', 'z'}}});
    // Two count bytes, four reserved, eight of rectangle and one of kind put the length byte at
    // offset 15.
    ditl[15] = 40; // data longer than the resource
    EXPECT_FALSE(parseItemListResource(ditl));
    // The largest possible count with two bytes behind it must fail on the missing data.
    const std::vector<uint8_t> huge = {0xFF, 0xFF, 0, 0};
    EXPECT_FALSE(parseItemListResource(huge));

    std::vector<uint8_t> strs = encodeStringListResource({"abc"});
    // Byte 2, after the 16-bit count, is the first string's length: 9 is claimed where 3 bytes
    // follow.
    strs[2] = 9;
    EXPECT_FALSE(parseStringListResource(strs));
}

} // namespace

namespace {

// A string list from the installed source: missing, malformed and present.
TEST(DialogResources, StringListsComeFromTheInstalledSource) {
    struct Source : plat::ResourceSource {
        std::optional<std::vector<uint8_t>> get(uint32_t type, int16_t id) const override {
            if (type != plat::kStringListResourceType) return std::nullopt;
            if (id == 1) return plat::encodeStringListResource({"Open", "Save"});
            // Five strings are promised, but the data stops after the first one's length byte.
            if (id == 2) return std::vector<uint8_t>{0, 5, 1};
            return std::nullopt;
        }
    } source;
    EXPECT_FALSE(plat::getStringList(1)); // no source installed
    plat::setResourceSource(&source);
    EXPECT_EQ(plat::getStringList(1), (std::vector<std::string>{"Open", "Save"}));
    // Malformed and missing lists look the same to the caller: both give an empty optional.
    EXPECT_FALSE(plat::getStringList(2));
    EXPECT_FALSE(plat::getStringList(3));
    // The source is a local object, so it is taken out before it goes out of scope.
    plat::setResourceSource(nullptr);
}

} // namespace

/*
 * Exercises typed reads and writes on dictionary values, the turning of dictionaries and arrays
 * into geometry structs, and the lookup of property lists by name inside a bundle. The first three
 * tests work on values in memory, while the last writes real files to a temporary folder and opens
 * it as a bundle. Their common thread is that unusable input gives a default or nothing, not an
 * error.
 */
#include "frameworks/fundora/EXCollectionAdditions.h"

#include "platform/core/PropertyList.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/core/tests/TempFolder.h"

#include <gtest/gtest.h>

namespace {

using plat::Value;
using plat::ValueRef;
using namespace EXDictionary;
using namespace EXMutableDictionary;

TEST(EXCollectionAdditions, TypedValues) {
    auto dict = Value::dictionary({{"int", Value::integer(7)},
                                   {"real", Value::real(2.75)},
                                   {"yes", Value::string("yes")},
                                   {"text", Value::string("12.5")},
                                   {"flag", Value::boolean(true)},
                                   {"data", Value::data({1, 2})}});
    EXPECT_EQ(intForKey(*dict, "int"), 7);
    // Numbers lose their fraction instead of rounding, so 2.75 gives 2; the text "12.5" likewise
    // reads as 12.
    EXPECT_EQ(intForKey(*dict, "real"), 2);
    EXPECT_EQ(intForKey(*dict, "text"), 12);
    EXPECT_EQ(intForKey(*dict, "flag"), 1);
    // Bytes have no numeric reading and give 0, which a caller can't tell from a missing key or a
    // stored 0.
    EXPECT_EQ(intForKey(*dict, "data"), 0);
    EXPECT_EQ(intForKey(*dict, "missing"), 0);
    EXPECT_TRUE(boolForKey(*dict, "yes"));
    EXPECT_TRUE(boolForKey(*dict, "real"));
    EXPECT_FALSE(boolForKey(*dict, "missing"));
    EXPECT_FLOAT_EQ(floatForKey(*dict, "text"), 12.5f);
    EXPECT_DOUBLE_EQ(doubleForKey(*dict, "real"), 2.75);
    EXPECT_EQ(longLongForKey(*dict, "int"), 7);
    EXPECT_DOUBLE_EQ(doubleForKey(*dict, "data"), 0);
}

TEST(EXCollectionAdditions, GeometryRoundTripsAndDefaults) {
    auto dict = Value::dictionary();
    setPoint(*dict, {1.5f, -2}, "p");
    setSize(*dict, {3, 4}, "s");
    setRect(*dict, {{1, 2}, {3, 4}}, "r");
    setRange(*dict, {5, 6}, "g");
    EXPECT_EQ(pointForKey(*dict, "p"), (EXPoint{1.5f, -2}));
    EXPECT_EQ(sizeForKey(*dict, "s"), (EXSize{3, 4}));
    EXPECT_EQ(rectForKey(*dict, "r"), (EXRect{{1, 2}, {3, 4}}));
    EXPECT_EQ(rangeForKey(*dict, "g"), (EXRange{5, 6}));
    // A missing range has its own marker value, while a missing point, size or rectangle is
    // zero-filled.
    EXPECT_EQ(rangeForKey(*dict, "missing"), kEXEmptyRange);
    EXPECT_EQ(pointForKey(*dict, "missing"), EXPoint{});
    // A string does not answer geometry.
    dict->set("t", Value::string("1 2"));
    EXPECT_EQ(pointForKey(*dict, "t"), EXPoint{});
    EXPECT_EQ(rectForKey(*dict, "t"), EXRect{});
    // Stored into something that is not a dictionary: nothing.
    auto array = Value::array();
    // The setters return the stored value, which the next two lines read back, or null when the
    // target can't hold keys.
    EXPECT_EQ(setInt(*array, 1, "x"), nullptr);
    EXPECT_EQ(setDouble(*dict, 0.5, "d")->asReal(), 0.5);
    EXPECT_EQ(*setBool(*dict, true, "b")->asBoolean(), true);
}

TEST(EXCollectionAdditions, DictionaryAndArrayForms) {
    using namespace EXGeometryValues;
    auto flat = Value::dictionary({{"x", Value::integer(1)},
                                   {"y", Value::integer(2)},
                                   {"width", Value::integer(3)},
                                   {"height", Value::integer(4)}});
    EXPECT_EQ(*rectValue(*flat), (EXRect{{1, 2}, {3, 4}}));
    auto halfRange = Value::dictionary({{"location", Value::integer(1)}});
    // A location without a length is not half kept: the 1 is dropped and the whole range counts as
    // empty.
    EXPECT_EQ(*rangeValue(*halfRange), kEXEmptyRange);

    auto nums = [](std::initializer_list<double> list) {
        plat::Array items;
        for (double d : list) items.push_back(Value::real(d));
        return Value::array(items);
    };
    EXPECT_EQ(*pointValue(*nums({1, 2})), (EXPoint{1, 2}));
    EXPECT_EQ(*pointValue(*nums({1})), EXPoint{});
    // Extra numbers are ignored, here the 5; too few, as with one number below, give the zero
    // rectangle.
    EXPECT_EQ(*rectValue(*nums({1, 2, 3, 4, 5})), (EXRect{{1, 2}, {3, 4}}));
    EXPECT_EQ(*rectValue(*Value::array({nums({1, 2}), nums({3, 4})})), (EXRect{{1, 2}, {3, 4}}));
    // Each half of a nested pair is converted by itself, so a bad origin turns to zero and the
    // size 3 by 4 survives.
    EXPECT_EQ(*rectValue(*Value::array({Value::string("a"), nums({3, 4})})),
              (EXRect{{0, 0}, {3, 4}}));
    EXPECT_EQ(*rectValue(*nums({1})), EXRect{});
    EXPECT_EQ(*rangeValue(*nums({2, 9})), (EXRange{2, 9}));
    EXPECT_EQ(*rangeValue(*nums({2})), kEXEmptyRange);
    // A plain number gives no result at all, whereas a short array still gives a default that can
    // be dereferenced.
    EXPECT_FALSE(pointValue(*Value::integer(3)));
}

TEST(EXCollectionAdditions, DictionaryNamedLookups) {
    plat::testing::TempFolder folder;
    auto resources = folder.path() / "X.bundle/Contents/Resources";
    std::filesystem::create_directories(resources);
    // A failed ASSERT_EQ leaves just this lambda, not the test, and needs the lambda to return
    // void.
    auto write = [&](const std::string& file, const char* marker) {
        auto dict = Value::dictionary({{"from", Value::string(marker)}});
        ASSERT_EQ(plat::writePropertyListFile(*dict, plat::PropertyListFormat::XML, resources / file),
                  0);
    };
    // Both extensions exist for this name, so the marker read back shows which file won: .list
    // comes before .plist.
    write("Settings.list", "list");
    write("Settings.plist", "plist");
    write("Other.plist", "plist");
    write("Bare", "bare");
    write("Named.conf", "conf");
    // The unclosed list can't be parsed; the lookup must then go on to Broken.plist instead of
    // giving up.
    plat::testing::writeText(resources / "Broken.list", "<plist><dict>");
    write("Broken.plist", "plist-after-broken");
    // This one parses, but its root is an array, so it must not be returned as a dictionary.
    plat::testing::writeText(resources / "Array.plist",
                             "<plist version=\"1.0\"><array><string>a</string></array></plist>");
    auto bundle = plat::Bundle::atPath(folder.path() / "X.bundle");

    struct Case {
        const char* name;
        const char* from; // null: none
    };
    // The last name would reach the existing Other.plist if it were followed as a path, yet
    // nothing may be found for it.
    const Case cases[] = {
        {"Settings", "list"},   {"Other", "plist"},    {"Bare", "bare"},
        {"Named.conf", "conf"}, {"Other.plist", "plist"}, {"Broken", "plist-after-broken"},
        {"Array", nullptr},     {"Missing", nullptr},  {"../Resources/Other", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ValueRef found = EXDictionaryCreation::dictionaryNamed(c.name, *bundle);
        if (!c.from) {
            EXPECT_FALSE(found);
            continue;
        }
        // Stops the test here on null, since the next line dereferences the result.
        ASSERT_TRUE(found);
        EXPECT_EQ(found->get("from")->asUTF8(), c.from);
    }
}

} // namespace

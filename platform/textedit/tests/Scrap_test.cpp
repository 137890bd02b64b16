/*
 * Checks that flavours are stored apart, replaced whole and cleared, and that empty data differs
 * from missing data. Each test builds its own Scrap, so nothing carries over through the
 * process-wide one.
 */
#include "platform/textedit/Scrap.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr uint32_t kMarker = 0x44424946; // "DBIF"
constexpr uint32_t kTiff = 0x54494646;   // "TIFF"

TEST(Scrap, FlavoursAreKeptApartReplacedAndCleared) {
    plat::Scrap scrap;
    const uint32_t one = 1;
    const uint8_t picture[3] = {'I', 'I', '*'};
    const uint32_t before = scrap.changeCount();
    ASSERT_EQ(scrap.put(kMarker, &one, sizeof one, plat::kScrapSenderOnly), 0);
    ASSERT_EQ(scrap.put(kTiff, picture, sizeof picture, 0), 0);
    EXPECT_GT(scrap.changeCount(), before);

    EXPECT_TRUE(scrap.has(kMarker));
    EXPECT_EQ(scrap.size(kMarker), 4u);
    EXPECT_EQ(scrap.flags(kMarker), plat::kScrapSenderOnly);
    uint32_t read = 0;
    // Copying the bytes out avoids reading the byte vector through a uint32_t pointer, whatever
    // its alignment.
    std::memcpy(&read, scrap.bytes(kMarker).data(), 4);
    EXPECT_EQ(read, 1u);
    EXPECT_EQ(scrap.size(kTiff), 3u);
    EXPECT_EQ(scrap.flags(kTiff), 0u);

    // The same flavour again replaces its bytes and flags.
    ASSERT_EQ(scrap.put(kTiff, picture, 1, plat::kScrapSenderOnly), 0);
    EXPECT_EQ(scrap.size(kTiff), 1u);
    EXPECT_EQ(scrap.flags(kTiff), plat::kScrapSenderOnly);

    scrap.clear();
    EXPECT_FALSE(scrap.has(kMarker));
    EXPECT_EQ(scrap.size(kTiff), 0u);
    EXPECT_TRUE(scrap.bytes(kTiff).empty());
}

TEST(Scrap, AnEmptyFlavourIsThereAndMissingBytesAreRefused) {
    plat::Scrap scrap;
    EXPECT_EQ(scrap.put(kMarker, nullptr, 0, 0), 0);
    // Size 0 alone cannot tell an empty flavour from an absent one; has() can.
    EXPECT_TRUE(scrap.has(kMarker));
    EXPECT_EQ(scrap.size(kMarker), 0u);
    EXPECT_EQ(scrap.put(kTiff, nullptr, 8, 0), -50);
    // The refusal comes before the map is touched, so no empty entry is left behind.
    EXPECT_FALSE(scrap.has(kTiff));
}

} // namespace

/*
 * Checks how buffer lists are laid out over allocated storage, how a range of frames is viewed
 * without copying, and how the list helpers copy, silence and correct lists. The expected sizes
 * are frames times the bytes per frame of one buffer.
 */
#include "frameworks/soundbed/AUBufferList.h"

#include "frameworks/extrabase/tests/ThrownStatus.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(AUBufferList, PreparesListsOverItsStorage) {
    AUBufferList buffers;
    // The default format is float with two channels in separate buffers, 4 bytes a frame in each,
    // so 256 frames make 1024 bytes.
    const CAStreamBasicDescription canonical;
    buffers.Allocate(canonical, 512);
    plat::UnitBufferList& list = buffers.PrepareBuffer(canonical, 256);
    ASSERT_EQ(list.count, 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(list.buffers[i].channels, 1u);
        EXPECT_EQ(list.buffers[i].byteSize, 1024u);
        ASSERT_NE(list.buffers[i].data, nullptr);
    }
    // The channels' storage does not overlap.
    EXPECT_GE(static_cast<uint8_t*>(list.buffers[1].data) - static_cast<uint8_t*>(list.buffers[0].data),
              2048);
    // One frame more than was allocated is refused as too many frames.
    EXPECT_EQ(thrownStatus([&] { buffers.PrepareBuffer(canonical, 513); }), -10874);

    // A null list has the sizes but no storage.
    const plat::UnitBufferList& empty = buffers.PrepareNullBuffer(canonical, 100);
    EXPECT_EQ(empty.count, 2u);
    EXPECT_EQ(empty.buffers[0].byteSize, 400u);
    EXPECT_EQ(empty.buffers[0].data, nullptr);

    CAStreamBasicDescription none = canonical;
    none.mBytesPerFrame = 0;
    EXPECT_EQ(thrownStatus([&] { buffers.Allocate(none, 16); }), -50);
    buffers.Deallocate();
    EXPECT_EQ(buffers.GetAllocatedFrames(), 0u);
}

TEST(AUExtendedBufferList, GivesAViewOfAFrameRange) {
    AUExtendedBufferList buffers;
    const CAStreamBasicDescription interleaved = plat::makePCMStreamFormat(44100, 2, 16, false, true);
    buffers.Allocate(interleaved, 1000);
    const plat::UnitBufferList& whole = buffers.PrepareBuffer(interleaved, 1000);
    plat::UnitBufferList view;
    // Stereo 16-bit frames take 4 bytes: the view starts 400 bytes in and spans 200.
    ASSERT_TRUE(buffers.GetBufferList(100, 50, view));
    EXPECT_EQ(view.count, 1u);
    EXPECT_EQ(view.buffers[0].channels, 2u);
    EXPECT_EQ(view.buffers[0].byteSize, 200u);
    EXPECT_EQ(static_cast<uint8_t*>(view.buffers[0].data),
              static_cast<uint8_t*>(whole.buffers[0].data) + 400);
    // A count of -1 asks for the rest, here 100 frames. Starting exactly at the end is allowed and
    // gives an empty view; starting beyond it is not, even for no frames.
    ASSERT_TRUE(buffers.GetBufferList(900, -1, view));
    EXPECT_EQ(view.buffers[0].byteSize, 400u);
    ASSERT_TRUE(buffers.GetBufferList(1000, -1, view));
    EXPECT_EQ(view.buffers[0].byteSize, 0u);
    EXPECT_FALSE(buffers.GetBufferList(990, 11, view));
    EXPECT_FALSE(buffers.GetBufferList(1001, 0, view));
}

TEST(AUBufferListUtils, CopySilenceAndFixLists) {
    float a[4] = {1, 2, 3, 4}, b[4] = {5, 6, 7, 8}, c[2] = {0, 0}, d[2] = {0, 0};
    plat::UnitBufferList from{2, {{1, 16, a}, {1, 16, b}}};
    // Each target has room for two floats, so the copy stops there.
    plat::UnitBufferList to{2, {{1, 8, c}, {1, 8, d}}};
    AUBufferListUtils::CopyContents(to, from);
    EXPECT_EQ(c[1], 2.0f);
    EXPECT_EQ(d[0], 5.0f);
    EXPECT_EQ(to.buffers[0].byteSize, 8u);

    plat::UnitBufferList record;
    // Copies the pointers and sizes, not the samples, so clearing a pointer in record later leaves
    // from whole.
    AUBufferListUtils::CopyList(record, from);
    EXPECT_EQ(record.count, 2u);
    EXPECT_EQ(record.buffers[1].data, b);
    EXPECT_EQ(record.buffers[1].byteSize, 16u);

    EXPECT_TRUE(AUBufferListUtils::BufferIsValid(from));
    EXPECT_FALSE(AUBufferListUtils::BufferIsValid(plat::UnitBufferList{}));
    record.buffers[1].data = nullptr;
    EXPECT_FALSE(AUBufferListUtils::BufferIsValid(record));

    AUBufferListUtils::SilenceBuffer(from);
    EXPECT_EQ(a[3], 0.0f);
    EXPECT_EQ(b[0], 0.0f);

    from.buffers[0].channels = from.buffers[1].channels = 2;
    EXPECT_TRUE(AUBufferListUtils::FixChannelCount(from, CAStreamBasicDescription{}));
    EXPECT_EQ(from.buffers[1].channels, 1u);
    // An interleaved format wants one buffer, and this list has two, which no channel count can
    // put right.
    EXPECT_FALSE(AUBufferListUtils::FixChannelCount(
        from, plat::makePCMStreamFormat(44100, 2, 32, true, true)));
}

} // namespace

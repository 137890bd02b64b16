// The frame renderer's off-screen buffers and the cached images of a
// bitmap object, and the bitmap operations behind them.

#include "vdriver/paths/RPageObjectFrameRenderer.h"
#include "vdriver/paths/bitmapImages.h"

#include "framework/memory/memory.h"
#include "vdriver/tests/FakePicture.h"
#include "vdriver/tests/StageFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

using namespace Pictorion;
using vdtest::Bytes;

// The new handle holds a copy of the bytes and belongs to the caller, who releases it with
// memFreeHandle.
memObject* handleOf(const Bytes& b) {
    memObject* h = memAllocHandle(uint32_t(b.size()));
    std::memcpy(memDerefHandle(h), b.data(), b.size());
    return h;
}

// Copies the contents out, so the result stays usable after the handle is freed.
Bytes bytesOf(memObject* h) {
    const auto* p = static_cast<const uint8_t*>(memDerefHandle(h));
    return Bytes(p, p + memGetHandleSize(h));
}

// A record followed by another as its appended record.
Bytes withAppended(Bytes first, const Bytes& second, uint32_t tag = kAppendedTag,
                   uint32_t length = 0) {
    // Bit 7 of byte 6 says that another record follows. first was passed by value, so the caller's
    // record keeps its own byte.
    first[6] |= 0x80;
    vdtest::put32(first, tag);
    // A length of 0 stands for the real size of the second record; another value writes a length
    // that need not match the bytes after it.
    vdtest::put32(first, length ? length : uint32_t(second.size()));
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Only points at its handle: the tests allocate it and free it. Left null, it is an object without
// data.
class FakeBitmapObject : public StubPageObject<RBitmapObjectView> {
  public:
    uint32_t GetResourceType() const override { return 0x74424D50; }
    int16_t GetResourceId() const override { return 2; }
    memObject* GetBitmapHandle() const override { return handle; }
    memObject* handle = nullptr;
};

// Counts the ports in use from 1 to 4095; 0 is left out because it stands for no port. The tests
// compare counts from before and after, so ports opened by the stage itself do not matter.
int livePorts() {
    int count = 0;
    for (uint32_t i = 1; i < 4096; ++i)
        if (dcPortAt(i)) ++count;
    return count;
}

// The first pixel of an image as 0xAARRGGBB.
uint32_t firstPixel(const std::shared_ptr<const dcImage>& image) {
    return image->pixels->pixel(0, 0);
}

class RendererBuffers : public vdtest::StageTest {
  protected:
    void SetUp() override {
        StageTest::SetUp();
        start();
    }
    void TearDown() override {
        // A fatal assertion leaves a test early, perhaps with its allocator or a local services
        // object still installed. Both are reset before the base class shuts the stage down.
        memSetHeapFunctions(nullptr, nullptr);
        SetBitmapImageServices(nullptr);
        StageTest::TearDown();
    }
};

TEST_F(RendererBuffers, OffscreensAreThirtyTwoBitsWithRowsPaddedToThirtyTwoBytes) {
    // 101 pixels of 4 bytes take 404 bytes, which is not a multiple of 32; the next one is 13 x 32
    // = 416, so the padding shows in the row size.
    state.stageRect = {0, 0, 101, 50};
    for (int16_t keep : {0, 1}) {
        SCOPED_TRACE(keep);
        const int before = livePorts();
        RPageObjectFrameRenderer renderer(nullptr, {});
        renderer.SetKeepSecondBuffer(keep);
        ASSERT_EQ(renderer.PrepareOffscreens(), 0);
        for (int i = 0; i < 1 + keep; ++i) {
            const ROffscreenBuffer& b = renderer.Offscreen(i);
            EXPECT_EQ(b.header.width, 101);
            EXPECT_EQ(b.header.height, 50);
            EXPECT_EQ(b.header.rowBytes, 416); // 404 bytes of pixels, padded
            EXPECT_EQ(b.header.format, 5);
            EXPECT_EQ(memGetHandleSize(b.pixels), 416u * 50);
            ASSERT_NE(dcPortAt(b.port), nullptr);
            // The port draws into the buffer's pixels.
            const int32_t previous = dcSetPort(b.port);
            dcFillRect({0, 1, 1, 2}, dcColorFromRGB(0x12, 0x34, 0x56), 0);
            // A previous value that is not positive is replaced by 0, so a negative result is not
            // turned into some large port number.
            dcSetPort(previous > 0 ? uint16_t(previous) : 0);
            const auto* pixels = static_cast<const uint8_t*>(memDerefHandle(b.pixels));
            // The filled pixel is column 0 of row 1, which starts 416 bytes in only if the port
            // uses the padded row size. Red at offset 1 and blue at offset 3 show the byte order
            // alpha, red, green, blue.
            EXPECT_EQ(pixels[416 + 1], 0x12);
            EXPECT_EQ(pixels[416 + 3], 0x56);
        }
        // Without the keep flag the second buffer is not made and its port stays 0.
        EXPECT_EQ(renderer.Offscreen(1).port != 0, keep == 1);
        EXPECT_EQ(livePorts(), before + 1 + keep);
        // Once only.
        const uint16_t port = renderer.Offscreen(0).port;
        EXPECT_EQ(renderer.PrepareOffscreens(), 0);
        EXPECT_EQ(renderer.Offscreen(0).port, port);

        renderer.FinishRendering();
        EXPECT_EQ(renderer.Offscreen(0).port, 0);
        EXPECT_EQ(renderer.Offscreen(0).pixels, nullptr);
        // With the keep flag set, the second buffer's port has to be gone as well for the count to
        // match.
        EXPECT_EQ(livePorts(), before);
    }
}

// A global because the allocator hook is a plain function and has nowhere else to keep state. It
// has to be set to 0 before the hook is installed.
int gBigBlocks = 0;
// Lets the first block of 416 x 50 = 20800 bytes or more through and refuses every later one.
// Smaller requests are neither counted nor refused, so the ordinary allocations around the buffers
// still work.
void* refuseSecondBigBlock(size_t size) {
    if (size >= 416 * 50 && ++gBigBlocks > 1) return nullptr;
    return std::malloc(size);
}

TEST_F(RendererBuffers, AFailedOffscreenFreesWhatWasMade) {
    state.stageRect = {0, 0, 101, 50};
    const int before = livePorts();
    RPageObjectFrameRenderer renderer(nullptr, {});
    renderer.SetKeepSecondBuffer(1);
    gBigBlocks = 0;
    memSetHeapFunctions(refuseSecondBigBlock, nullptr);
    EXPECT_EQ(renderer.PrepareOffscreens(), kRenderNoMemory);
    memSetHeapFunctions(nullptr, nullptr);
    // Two large requests prove that the first buffer's pixels had been allocated when the second
    // was refused, so the checks below are about releasing them.
    EXPECT_EQ(gBigBlocks, 2);
    EXPECT_EQ(renderer.Offscreen(0).port, 0);
    EXPECT_EQ(renderer.Offscreen(0).pixels, nullptr);
    EXPECT_EQ(livePorts(), before);
    // A later attempt starts again.
    EXPECT_EQ(renderer.PrepareOffscreens(), 0);
    EXPECT_NE(renderer.Offscreen(1).port, 0);

    // A stage without size gives no port.
    RPageObjectFrameRenderer empty(nullptr, {});
    state.stageRect = {};
    EXPECT_EQ(empty.PrepareOffscreens(), kRenderNoAddress);
    // The failed call leaves no pixel handle behind.
    EXPECT_EQ(empty.Offscreen(0).pixels, nullptr);
}

TEST_F(RendererBuffers, ABitmapWithoutASecondRecordGivesTwoEqualImages) {
    FakeBitmapObject bitmap;
    bitmap.handle = handleOf(vdtest::bitmapRecord(3, 2, 0xFF0000));
    RPageObjectFrameRenderer renderer(nullptr, {&bitmap});
    ASSERT_EQ(renderer.PrepareBitmapImages(&bitmap), 0);
    const auto first = renderer.CachedImage(0), second = renderer.CachedImage(1);
    ASSERT_TRUE(first && second);
    // The pointers differ: without an appended record the second slot gets an image of its own
    // with the same pixels, not a second reference to the first.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->pixels->width(), 3);
    EXPECT_EQ(first->pixels->height(), 2);
    EXPECT_EQ(firstPixel(first), 0xFFFF0000u);
    EXPECT_EQ(firstPixel(second), 0xFFFF0000u);
    EXPECT_TRUE(first->premultiplied);
    // There are two slots, and an index past them answers null.
    EXPECT_EQ(renderer.CachedImage(2), nullptr);

    // Cached: another object changes nothing.
    FakeBitmapObject other;
    other.handle = handleOf(vdtest::bitmapRecord(1, 1, 0x00FF00));
    // Filled slots are not checked against the object asked for; they stay until FinishRendering
    // empties them.
    EXPECT_EQ(renderer.PrepareBitmapImages(&other), 0);
    EXPECT_EQ(renderer.CachedImage(0), first);

    renderer.FinishRendering();
    EXPECT_EQ(renderer.CachedImage(0), nullptr);
    EXPECT_EQ(renderer.CachedImage(1), nullptr);
    // The images outlive the renderer's cache: they are copies.
    EXPECT_EQ(firstPixel(first), 0xFFFF0000u);
    memFreeHandle(bitmap.handle);
    memFreeHandle(other.handle);
}

TEST_F(RendererBuffers, TheAppendedRecordGivesTheSecondImage) {
    FakeBitmapObject bitmap;
    // The two records differ in size as well as colour, so a mix-up of the slots would show in
    // either.
    bitmap.handle = handleOf(
        withAppended(vdtest::bitmapRecord(2, 2, 0xFF0000), vdtest::bitmapRecord(4, 1, 0x0000FF)));
    RPageObjectFrameRenderer renderer(nullptr, {});
    ASSERT_EQ(renderer.PrepareBitmapImages(&bitmap), 0);
    EXPECT_EQ(firstPixel(renderer.CachedImage(0)), 0xFFFF0000u);
    EXPECT_EQ(firstPixel(renderer.CachedImage(1)), 0xFF0000FFu);
    EXPECT_EQ(renderer.CachedImage(1)->pixels->width(), 4);
    memFreeHandle(bitmap.handle);
}

struct FailingDecode : RBitmapImageServices {
    int32_t DecodeImageRecord(memObject* record, uint16_t port, const dcRect& r) override {
        // The count goes up before the comparison, so failAt 1 means the first call and 0 matches
        // none. A failing call does not reach the real decoder.
        if (++calls == failAt) return kBitmapUnusable;
        return RBitmapImageServices::DecodeImageRecord(record, port, r);
    }
    int calls = 0;
    int failAt = 0;
};

TEST_F(RendererBuffers, WhenEitherImageFailsNeitherIsKept) {
    FakeBitmapObject bitmap;
    bitmap.handle = handleOf(vdtest::bitmapRecord(2, 2, 0xFF0000));
    // Two images mean two decode calls. With failAt 2 the first image is already decoded and has
    // to be dropped again.
    for (int failAt : {1, 2}) {
        SCOPED_TRACE(failAt);
        const int before = livePorts();
        FailingDecode services;
        services.failAt = failAt;
        SetBitmapImageServices(&services);
        RPageObjectFrameRenderer renderer(nullptr, {});
        EXPECT_EQ(renderer.PrepareBitmapImages(&bitmap), kBitmapUnusable);
        EXPECT_EQ(renderer.CachedImage(0), nullptr);
        EXPECT_EQ(renderer.CachedImage(1), nullptr);
        EXPECT_EQ(livePorts(), before); // the decoding ports are gone
        // services lives only for this pass of the loop, so it is uninstalled before it is
        // destroyed.
        SetBitmapImageServices(nullptr);
    }
    // A record claiming a picture larger than any taken from a file (a
    // packed one may) gets no port to be decoded into.
    struct HugeRecord : FailingDecode {
        int32_t CopyBitmapHandle(memObject*, memObject** first, memObject** second, bool) override {
            Bytes claim = vdtest::bitmapRecord(1, 1, 0);
            // Only the header changes; the data stays that of a 1 by 1 picture. At 32 bits a pixel
            // the claim comes to 30000 x 30000 x 4 = 3.6 billion bytes, more than a signed 32-bit
            // number holds.
            bmWriteHeader(claim.data(), {30000, 30000, 4, bmDepth32});
            *first = handleOf(claim);
            *second = nullptr;
            return 0;
        }
    } huge;
    SetBitmapImageServices(&huge);
    {
        RPageObjectFrameRenderer renderer(nullptr, {});
        EXPECT_EQ(renderer.PrepareBitmapImages(&bitmap), kRenderNoAddress);
        EXPECT_EQ(renderer.CachedImage(0), nullptr);
        // The port is refused before any decoding starts, so the short data is not read as a huge
        // picture.
        EXPECT_EQ(huge.calls, 0);
    }
    SetBitmapImageServices(nullptr);
    // An object without data changes nothing.
    FakeBitmapObject empty;
    RPageObjectFrameRenderer renderer(nullptr, {});
    // A null handle and a null object both count as success with nothing to cache, not as errors.
    EXPECT_EQ(renderer.PrepareBitmapImages(&empty), 0);
    EXPECT_EQ(renderer.PrepareBitmapImages(nullptr), 0);
    EXPECT_EQ(renderer.CachedImage(0), nullptr);
    memFreeHandle(bitmap.handle);
}

// plain is the last argument of CopyBitmapHandle: true copies the handle whole, appended record
// included, instead of splitting it.
struct SplitCase {
    const char* name;
    Bytes record;
    bool plain;
    int32_t result;
    bool hasSecond;
};

TEST(CopyBitmapHandle, SplitsARecordFromItsAppendedRecord) {
    const Bytes red = vdtest::bitmapRecord(2, 1, 0xFF0000);
    const Bytes blue = vdtest::bitmapRecord(1, 1, 0x0000FF);
    Bytes zeroWidth = red;
    // With this byte cleared the record's width is 0, so its length cannot be worked out.
    zeroWidth[1] = 0;
    // A zlib record cut off before its sizes.
    Bytes shortPacked = red;
    // The appended flag, 0x80, sits in the same byte, and 0x03 leaves it clear.
    shortPacked[6] = 0x03;
    shortPacked.resize(12);
    // A faulty appended part is not an error: with no record after the flag, another tag or a
    // length past the end, the first record still comes back and only the second is missing.
    // Trouble with the first record's own size fails the whole call. The case without a record
    // gives length 1 because 0 would stand for the real size.
    const SplitCase cases[] = {
        {"a plain record", red, false, 0, false},
        {"with an appended record", withAppended(red, blue), false, 0, true},
        {"copied whole", withAppended(red, blue), true, 0, false},
        {"the flag without a record after it", withAppended(red, {}, kAppendedTag, 1), false, 0,
         false},
        {"another tag", withAppended(red, blue, 0x50494354), false, 0, false},
        {"a length past the end", withAppended(red, blue, kAppendedTag, 100), false, 0, false},
        {"a record of unknown size", zeroWidth, false, kBitmapUnusable, false},
        {"a packed record cut short", shortPacked, false, kBitmapUnusable, false},
        {"a record longer than its handle", Bytes(red.begin(), red.end() - 1), false,
         kBitmapUnusable, false},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        memObject* handle = handleOf(c.record);
        memObject* first = nullptr;
        memObject* second = nullptr;
        EXPECT_EQ(GetBitmapImageServices().CopyBitmapHandle(handle, &first, &second, c.plain),
                  c.result);
        if (c.result != 0) {
            // A failed call leaves neither output set, so there is nothing to free but the input.
            EXPECT_EQ(first, nullptr);
            EXPECT_EQ(second, nullptr);
        } else if (c.plain) {
            ASSERT_NE(first, nullptr);
            // A whole copy keeps the appended flag and everything after the first record.
            EXPECT_EQ(bytesOf(first), c.record);
        } else {
            // The record's own part, the appended flag cleared.
            ASSERT_NE(first, nullptr);
            // Equal to red byte for byte, so the tag, the length and the second record are cut off
            // as well.
            EXPECT_EQ(bytesOf(first), red);
        }
        EXPECT_EQ(second != nullptr, c.hasSecond);
        if (second) {
            EXPECT_EQ(bytesOf(second), blue);
        }
        // The copies belong to the caller, like the input, and the outputs are null in some of the
        // cases.
        for (memObject* h : {handle, first, second})
            if (h) memFreeHandle(h);
    }
}

TEST(CopyBitmapHandle, RefusesWithoutOutputsOrInput) {
    memObject* handle = handleOf(vdtest::bitmapRecord(1, 1, 0));
    // A non-null marker that is not dereferenced. Finding null in it afterwards proves that the
    // refused call cleared the output instead of leaving it alone.
    memObject* out = reinterpret_cast<memObject*>(1);
    RBitmapImageServices& s = GetBitmapImageServices();
    EXPECT_EQ(s.CopyBitmapHandle(handle, nullptr, nullptr, false), kBitmapBadArgument);
    EXPECT_EQ(s.CopyBitmapHandle(nullptr, &out, nullptr, false), kBitmapBadArgument);
    EXPECT_EQ(out, nullptr);
    memFreeHandle(handle);
}

} // namespace

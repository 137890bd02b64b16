// The bitmap printing tools through the tool manager on a 320 x 240 canvas:
// the printed size of stamps and scaled bitmaps, the print at the press
// point and every 100 ms while held, white as the see-through colour, the
// preview under the pointer, the stamp sound, and the records that are
// refused.

#include "painting/stamps/RSimpleBitmap.h"
#include "painting/tests/tools/RoundToolFixture.h"

#include "framework/bitmaps/bmRecord.h"
#include "framework/memory/memPtr.h"
#include "framework/memory/memory.h"

#include <cstring>

namespace {

using namespace painttest;

constexpr dcRect kBig{0, 0, 320, 240};
constexpr uint32_t kWhite = 0xFFFFFFFF;

// The sides are multiplied as int before the cast, which is ample for the sizes used here. One
// colour throughout means a single canvas pixel tells whether and how the picture printed.
vdtest::Bytes picture(int w, int h, uint32_t argb) {
    std::vector<uint32_t> pixels(size_t(w * h), argb);
    return vdtest::bitmapRecord(w, h, 0, &pixels);
}

// A record in a locked block of the memory layer, as a library hands it.
struct LockedRecord {
    // A nonzero keep cuts the record to its first keep bytes, so the header still promises the
    // full picture while the block ends early. It must not exceed bytes.size(), because the copy
    // reads that many bytes. 0 keeps the whole record.
    explicit LockedRecord(const vdtest::Bytes& bytes, size_t keep = 0) {
        const size_t size = keep ? keep : bytes.size();
        data = memAllocLockedPtr(uint32_t(size));
        std::memcpy(data, bytes.data(), size);
    }
    // The struct owns the block, so it has to outlive each tool that was given its data, and it
    // must not be copied.
    ~LockedRecord() { memFreePtr(data); }
    void* data;
};

// Fixture for tools that print a record. Each test makes a picture, binds a tool with ready,
// drives it with pointer events and then reads the canvas pixels back. The canvas starts white, so
// whatever is not white counts as printed.
class BitmapTools : public RoundToolTest {
  protected:
    void SetUp() override {
        RoundToolTest::SetUp();
        SetCanvasRect(kBig);
        fillBig();
        driver.use(nullptr);
    }
    void fillBig() {
        // Filling needs the backdrop as the current port. The port that was current is put back
        // afterwards, with 0 standing in for a result that is not positive.
        const int32_t previous = dcSetPort(state.backdropPort);
        dcFillRect(kBig, dcColorWhite, 0);
        dcSetPort(previous > 0 ? uint16_t(previous) : 0);
    }
    // Bound to the canvas, current, at the size index, showing the record.
    void ready(RSimpleBitmap& tool, int sizeIndex, const void* record) {
        // The tool is bound to the canvas before it is made current, and has its size and record
        // before the change message. The tool keeps the record's pointer (Bitmap() returns the
        // same address), so callers declare the record ahead of the tool.
        tool.BeginUseRect(state.backdropPort, -1, kBig);
        driver.tell(RToolMgr::kBornMessage, &tool);
        tool.ChooseSize(sizeIndex);
        tool.SetBitmap(record);
        // The selector counts from 1 and the size index from 0, so index 2 is sent as 3.
        params.sizeSelector = float(sizeIndex + 1);
        driver.tell(RToolMgr::kChangeMessage, &params);
    }
    // The box round the canvas pixels that are not white.
    dcRect paintedBox() const {
        // Starts inside out so that the first painted pixel sets all four sides. Right and bottom
        // are exclusive: a lone pixel at (5, 5) gives {5, 5, 6, 6}.
        dcRect box{32767, 32767, -1, -1};
        for (int16_t y = kBig.top; y < kBig.bottom; ++y)
            for (int16_t x = kBig.left; x < kBig.right; ++x)
                if (canvasPixel(x, y) != kWhite) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max<int16_t>(box.right, int16_t(x + 1));
                    box.bottom = std::max<int16_t>(box.bottom, int16_t(y + 1));
                }
        // A right side still at -1 means no pixel was painted, and the answer is an empty
        // rectangle instead of the inside-out one.
        return box.right < 0 ? dcRect{} : box;
    }
    // A click and one idle pass at the point.
    void click(int32_t p) {
        // The press alone prints nothing; the move stands for the idle pass that does. No time
        // passes between the calls, so a click makes one print.
        driver.press(p);
        driver.move(p);
        driver.release(p);
    }
    tToolParams params;
};

TEST_F(BitmapTools, StampsOfStandardSidesTakeTheStampSizeOthersKeepTheirOwn) {
    struct Case {
        int w, h, sizeIndex;
        int16_t printedW, printedH;
    };
    // A square of a standard side prints at 32, 64 or 128 for index 0, 1 or 2, whatever its own
    // side: 64 x 64 goes up to 128 at index 2 and down to 32 at index 0. One standard side is not
    // enough, as 32 x 100 shows.
    const Case cases[] = {{64, 64, 2, 128, 128}, {64, 64, 0, 32, 32},  {128, 128, 1, 64, 64},
                          {100, 50, 0, 100, 50}, {100, 50, 2, 100, 50}, {32, 100, 2, 32, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " at size " << c.sizeIndex);
        // Clears the print of the case before, which paintedBox would otherwise include.
        fillBig();
        const auto record = picture(c.w, c.h, 0xFF3060C0);
        RStampSimpleBitmap stamp;
        ready(stamp, c.sizeIndex, record.data());
        ASSERT_FALSE(stamp.IsEmpty());
        click(at(160, 120));
        const dcRect box = paintedBox();
        EXPECT_EQ(box.right - box.left, c.printedW);
        EXPECT_EQ(box.bottom - box.top, c.printedH);
        // Centred on the press point.
        EXPECT_EQ(box.left, 160 - c.printedW / 2);
        // For the first case, 160 - 64 = 96 and 120 - 64 = 56, so even the largest print stays
        // within the canvas and its box is not clipped.
        EXPECT_EQ(box.top, 120 - c.printedH / 2);
        // Sent while the stamp still exists, since it goes out of scope at the end of this pass.
        driver.tell(RToolMgr::kKildMessage);
    }
}

TEST_F(BitmapTools, TheBitmapToolScalesByOneTwoAndFour) {
    const auto record = picture(20, 10, 0xFF3060C0);
    for (int sizeIndex : {0, 1, 2}) {
        SCOPED_TRACE(sizeIndex);
        fillBig();
        RSimpleBitmap tool;
        ready(tool, sizeIndex, record.data());
        click(at(100, 100));
        // Gives 1, 2 and 4. At index 2 the 20 x 10 picture prints as 80 x 40.
        const int factor = 1 << sizeIndex;
        const dcRect box = paintedBox();
        EXPECT_EQ(box.right - box.left, 20 * factor);
        EXPECT_EQ(box.bottom - box.top, 10 * factor);
        driver.tell(RToolMgr::kKildMessage);
    }
}

TEST_F(BitmapTools, HeldStillItPrintsAtThePressPointThenEvery100Ms) {
    // Half-opaque: each print over the last is darker.
    const auto record = picture(10, 10, 0x800000FF);
    RSimpleBitmap tool;
    ready(tool, 0, record.data());
    driver.press(at(50, 60));
    EXPECT_EQ(canvasPixel(50, 60), kWhite);
    driver.move(at(50, 60));
    const uint32_t first = canvasPixel(50, 60);
    EXPECT_NE(first, kWhite);
    // The 10 x 10 print is centred: 50 - 5 = 45 and 60 - 5 = 55.
    EXPECT_EQ(paintedBox(), (dcRect{45, 55, 55, 65}));
    advanceMs(60);
    driver.move(at(50, 60));
    EXPECT_EQ(canvasPixel(50, 60), first);
    // 60 + 40 makes the full 100 ms since the first print, so the next one is due.
    advanceMs(40);
    driver.move(at(50, 60));
    const uint32_t second = canvasPixel(50, 60);
    // Blue over white lowers the red channel, from 255 to about 127 and then about 63, so less red
    // proves a second print on the same spot.
    EXPECT_LT(second & 0xFF0000, first & 0xFF0000);
    // Moved, the next print follows the pointer.
    advanceMs(100);
    driver.move(at(150, 60));
    driver.release(at(150, 60));
    EXPECT_NE(canvasPixel(150, 60), kWhite);
    EXPECT_EQ(canvasPixel(50, 60), second);
}

TEST_F(BitmapTools, WhiteIsSeeThroughAndAnAllWhiteStampPrintsNothing) {
    struct Case {
        uint32_t argb;
        bool prints;
    };
    // Only exact white is see-through: yellow lacks just the blue, and 0xFFFAFAFA is nearly white,
    // yet both print.
    for (const Case c : {Case{0xFFFFFFFF, false}, Case{0xFFFFFF00, true}, Case{0xFFFAFAFA, true}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.argb);
        fillBig();
        const auto record = picture(32, 32, c.argb);
        RStampSimpleBitmap stamp;
        ready(stamp, 0, record.data());
        EXPECT_EQ(stamp.IsEmpty(), !c.prints);
        click(at(100, 100));
        EXPECT_EQ(canvasPixel(100, 100), c.prints ? c.argb : kWhite);
        driver.tell(RToolMgr::kKildMessage);
    }
    // A white ring round a red middle: only the middle prints.
    std::vector<uint32_t> pixels(32 * 32, kWhite);
    for (int y = 8; y < 24; ++y)
        for (int x = 8; x < 24; ++x)
            pixels[size_t(y * 32 + x)] = 0xFFFF0000;
    const auto ring = vdtest::bitmapRecord(32, 32, 0, &pixels);
    fillBig();
    const int32_t previous = dcSetPort(state.backdropPort);
    // On a white canvas a printed white ring would look the same as a skipped one, so the backdrop
    // is green here.
    dcFillRect({0, 0, 320, 240}, dcColorFromRGB(0, 128, 0), 0);
    dcSetPort(previous > 0 ? uint16_t(previous) : 0);
    RStampSimpleBitmap stamp;
    ready(stamp, 0, ring.data());
    click(at(100, 100));
    EXPECT_EQ(canvasPixel(100, 100), 0xFFFF0000);
    // The stamp's top-left is (84, 84), so this is its pixel (2, 2), in the ring, while (100, 100)
    // is its pixel (16, 16), in the red middle.
    EXPECT_EQ(canvasPixel(86, 86), 0xFF008000);
}

TEST_F(BitmapTools, TheStampSoundDoesNotRestartWhilePlayingAndIsSilentWithSoundsOff) {
    const auto record = picture(32, 32, 0xFF3060C0);
    RStampSimpleBitmap stamp;
    ready(stamp, 0, record.data());
    ASSERT_NE(stamp.Sound(kSoundStart), nullptr);
    EXPECT_EQ(stamp.SoundId(kSoundStart), RStampSimpleBitmap::kStampSoundId);
    // Held, the stamp prints every 100 ms; the sound plays once while it
    // lasts and again once it has ended.
    const size_t mark = FakeSounds::get().log.size();
    driver.press(at(100, 100));
    driver.move(at(100, 100));
    advanceMs(100);
    driver.move(at(150, 100));
    // Two prints but one play, because the fake sound counts as playing until End is called.
    EXPECT_EQ(FakeSounds::get().since(mark), (Log{"play 7320"}));
    static_cast<FakeSound*>(stamp.Sound(kSoundStart))->End();
    advanceMs(100);
    driver.move(at(200, 100));
    EXPECT_EQ(FakeSounds::get().since(mark), (Log{"play 7320", "play 7320"}));
    // Ended first, so that the silence that follows comes from the setting and not from a sound
    // still playing.
    static_cast<FakeSound*>(stamp.Sound(kSoundStart))->End();
    services.sounds = RToolSoundSetting::Off;
    advanceMs(100);
    driver.move(at(250, 100));
    driver.release(at(250, 100));
    EXPECT_EQ(FakeSounds::get().since(mark), (Log{"play 7320", "play 7320"}));
    // Sounds off silences the stamp but does not stop it printing.
    EXPECT_NE(canvasPixel(250, 100), kWhite);
}

TEST_F(BitmapTools, RecordsThatAreNoUsablePictureAreRefused) {
    const auto good = picture(16, 16, 0xFF3060C0);
    auto zeroWide = picture(16, 16, 0xFF3060C0);
    bmWrite16(&zeroWide[0], 0);
    auto tooWide = picture(1, 1, 0xFF3060C0);
    // 9000 pixels of 4 bytes make 36,000 row bytes, above the signed 16-bit limit of 32,767. The
    // buffer still holds a single pixel, so the refusal has to come from the header.
    bmWrite16(&tooWide[0], 9000); // 36,000 row bytes
    bmWrite16(&tooWide[4], 36000 & 0xFFFF);
    // Keeps 8 header bytes and 8 of the 16 rows, 520 bytes in all. SetBitmap receives a bare
    // pointer without a length, so this case uses a block of the memory layer.
    const LockedRecord shortBody(picture(16, 16, 0xFF3060C0), 8 + 16 * 4 * 8);
    struct Case {
        const char* what;
        const void* record;
    };
    const Case cases[] = {{"a side of 0", zeroWide.data()},
                          {"rows beyond 16-bit row bytes", tooWide.data()},
                          {"a body shorter than its header says", shortBody.data}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RSimpleBitmap tool;
        tool.BeginUseRect(state.backdropPort, -1, kBig);
        tool.ChooseSize(0);
        // A good picture goes in first, so that the checks below can tell what a refusal does to
        // it.
        ASSERT_EQ(tool.SetBitmap(good.data()), 0);
        EXPECT_NE(tool.SetBitmap(c.record), 0);
        // The plain tool keeps its earlier picture and rectangle after a refusal, whereas the
        // stamp below ends up empty.
        EXPECT_EQ(tool.Bitmap(), good.data());
        EXPECT_EQ(tool.ToolRect(), (dcRect{0, 0, 16, 16}));

        RStampSimpleBitmap stamp;
        stamp.BeginUseRect(state.backdropPort, -1, kBig);
        ASSERT_EQ(stamp.SetBitmap(good.data()), 0);
        EXPECT_NE(stamp.SetBitmap(c.record), 0);
        EXPECT_TRUE(stamp.IsEmpty());
    }
    // The whole locked record is accepted.
    const LockedRecord whole(good);
    RStampSimpleBitmap stamp;
    // The same kind of block at full length is taken, so the refusal above was due to the missing
    // rows.
    EXPECT_EQ(stamp.SetBitmap(whole.data), 0);
}

TEST_F(BitmapTools, ThePreviewFollowsThePointerAndComesBackAfterPrintsAndUnlocks) {
    const auto record = picture(32, 32, 0xFFFF0000);
    RStampSimpleBitmap stamp;
    ready(stamp, 0, record.data());
    driver.mouse = at(16, 16);
    stamp.BuildCursor(0);
    // The pointer moves after the preview is built, so the screen update has to carry it along:
    // 100 - 16 = 84 and 100 + 16 = 116.
    driver.mouse = at(100, 100);
    vdScreenUpdate(true);
    ASSERT_TRUE(stamp.HasCursor());
    EXPECT_EQ(stamp.PreviewRect(), (dcRect{84, 84, 116, 116}));
    EXPECT_EQ(pixel(100, 100), 0xFFFF0000u);
    EXPECT_EQ(canvasPixel(100, 100), kWhite); // only shown, not printed
    ASSERT_FALSE(services.canvasMessages.empty());
    EXPECT_EQ(services.canvasMessages.back().id, RStampSimpleBitmap::kPreviewDrawMessage);
    EXPECT_EQ(services.canvasMessages.back().tag, 25u);

    // A print, and the preview is back.
    click(at(100, 100));
    EXPECT_EQ(canvasPixel(100, 100), 0xFFFF0000u);
    EXPECT_TRUE(stamp.HasCursor());

    // A modal state takes it away; the unlock brings it back.
    RMessage lock(0, nullptr, 0);
    stamp.Lock(lock, 0);
    EXPECT_FALSE(stamp.HasCursor());
    stamp.Unlock(lock, 0);
    EXPECT_TRUE(stamp.HasCursor());

    // None while the canvas places an object.
    services.placing = true;
    vdInvalidateStage();
    vdScreenUpdate(true);
    EXPECT_FALSE(stamp.HasCursor());
    // Asking for the preview outright must fail too while placing, not just the redraw.
    stamp.BuildCursor(0);
    EXPECT_FALSE(stamp.HasCursor());
    services.placing = false;
}

TEST_F(BitmapTools, AnAllWhiteStampShowsNoPreview) {
    const auto record = picture(32, 32, 0xFFFFFFFF);
    RStampSimpleBitmap stamp;
    ready(stamp, 0, record.data());
    // Brings the stage up to date before the snapshot, so that a redraw still pending cannot pass
    // for a preview in the comparison.
    vdInvalidateStage();
    vdScreenUpdate(true);
    const auto before = stageBytes();
    driver.mouse = at(16, 16);
    stamp.BuildCursor(0);
    driver.mouse = at(100, 100);
    vdScreenUpdate(true);
    EXPECT_EQ(stageBytes(), before);
}

} // namespace

// The picture effects' press and the geometric effects, on the small
// canvas: one undo step and one 'kWea' a press, the failures that leave
// the picture alone, the option key and the start sound, and what each
// warp keeps in place.

#include "painting/tests/wacky/WackyFixture.h"

#include "painting/wacky/RColourEffects.h"
#include "painting/wacky/RGeometricEffects.h"

#include <cmath>
#include <set>

namespace painttest {
namespace {

class WackyEffects : public WackyTest {};

TEST_F(WackyEffects, APressIsOneUndoStepAndTellsItsListenersOnce) {
    pattern();
    const std::vector<uint32_t> before = canvasPixels();
    RXRay xray;
    HeardLog heard;
    xray.AddListener(&heard);
    use(xray, 2);
    click(10, 10);
    const std::vector<uint32_t> once = canvasPixels();
    EXPECT_EQ(px(3, 4), 0xFF000000u | (~before[size_t(4 * width() + 3)] & 0xFFFFFF));
    EXPECT_EQ(heard.ids, std::vector<uint32_t>{RWackyEffect::kEffectDoneMessage});
    EXPECT_EQ(updateBounds(), canvasArea);
    ASSERT_EQ(undo.RecordCount(), 1u);

    // Again on the changed picture: the negative of the negative.
    click(40, 30);
    EXPECT_EQ(canvasPixels(), before);
    EXPECT_EQ(heard.ids.size(), 2u);
    ASSERT_EQ(undo.RecordCount(), 2u);
    undo.Undo();
    EXPECT_EQ(canvasPixels(), once);
    undo.Undo();
    EXPECT_EQ(canvasPixels(), before);
    xray.RemoveListener(&heard);
}

// Without a canvas port to copy, or over an empty rectangle, the pass does
// not run and the update region stays empty, but the listeners still hear
// the press and the start sound still plays.
TEST_F(WackyEffects, APressThatCannotRunStillTellsAndSounds) {
    section("XRaySnd", "startSoundID=5");
    pattern();
    const std::vector<uint32_t> before = canvasPixels();
    const struct Case {
        const char* what;
        uint16_t canvasPort;
        dcRect rect;
    } cases[] = {{"no canvas port", 0, kCanvas},
                 {"an empty rectangle", 1, {100, 50, 100, 98}},
                 {"a flat rectangle", 1, {100, 50, 164, 50}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        services.canvasPort = c.canvasPort ? state.backdropPort : 0;
        RXRay xray;
        HeardLog heard;
        xray.AddListener(&heard);
        xray.BeginUseRect(state.backdropPort, -1, c.rect);
        const size_t mark = FakeSounds::get().log.size();
        memObject* update = rgnNew();
        xray.MouseDown(at(110, 60), update, nullptr);
        EXPECT_TRUE(rectIsEmpty(vdRegionBounds(update)));
        rgnDispose(update);
        EXPECT_EQ(canvasPixels(), before);
        EXPECT_EQ(heard.ids, std::vector<uint32_t>{RWackyEffect::kEffectDoneMessage});
        EXPECT_EQ(FakeSounds::get().since(mark), Log{"play 5"});
        xray.RemoveListener(&heard);
    }
    services.canvasPort = state.backdropPort;
}

TEST_F(WackyEffects, TheStartSoundRestartsAtEachPressAndIsSilentWithSoundsOff) {
    section("FlipSnd", "startSoundID=9");
    RFlip flip;
    use(flip, 2);
    ASSERT_NE(flip.StartSound(), nullptr);
    size_t mark = FakeSounds::get().log.size();
    click(5, 5);
    EXPECT_EQ(FakeSounds::get().since(mark), Log{"play 9"});
    // The release does not stop it; the next press starts it again.
    mark = FakeSounds::get().log.size();
    click(6, 6);
    EXPECT_EQ(FakeSounds::get().since(mark), (Log{"stop 9", "play 9"}));
    services.sounds = RToolSoundSetting::Off;
    mark = FakeSounds::get().log.size();
    click(7, 7);
    EXPECT_EQ(FakeSounds::get().since(mark), Log{"stop 9"});
    // A section without the key: no sound.
    RShear shear;
    use(shear, 2);
    EXPECT_EQ(shear.StartSound(), nullptr);
}

// The option key held at the press chooses the flip's direction; letting
// it go before the release changes nothing.
TEST_F(WackyEffects, TheOptionKeyIsSampledAtThePress) {
    pattern();
    const std::vector<uint32_t> before = canvasPixels();
    RFlip flip;
    use(flip, 2);
    click(3, 3, true);
    EXPECT_EQ(flip.OptionKey(), 1);
    for (int i = 0; i < height(); ++i)
        for (int j = 0; j < width(); ++j)
            ASSERT_EQ(px(j, i), before[size_t((height() - 1 - i) * width() + j)]) << j << "," << i;
    click(3, 3, true);
    EXPECT_EQ(canvasPixels(), before);
    click(3, 3);
    EXPECT_EQ(flip.OptionKey(), 0);
    for (int i = 0; i < height(); ++i)
        for (int j = 0; j < width(); ++j)
            ASSERT_EQ(px(j, i), before[size_t(i * width() + width() - 1 - j)]) << j << "," << i;
    click(3, 3);
    EXPECT_EQ(canvasPixels(), before);
}

constexpr int16_t kWarps[] = {RPinch::kToolId,   RSpherize::kToolId, RRipple::kToolId,
                              RBubbles::kToolId, RBurlap::kToolId,   RWhirl::kToolId,
                              RPulse::kToolId,   RWavelet::kToolId,  RKaleidoscope::kToolId};

TEST_F(WackyEffects, EveryWarpKeepsTheClickedPixel) {
    for (int16_t id : kWarps)
        for (bool option : {false, true}) {
            SCOPED_TRACE(testing::Message() << RTool::ToolName(uint32_t(id)) << " " << option);
            pattern();
            const uint32_t clicked = px(20, 17);
            applyAt(id, 20, 17, option);
            EXPECT_EQ(px(20, 17), clicked);
            // And it moved something.
            EXPECT_NE(px(5, 40), argb(20, 200, (5 * 7 + 40 * 13) & 0xFF));
        }
}

// Pinch, spherize and wavelet change only the pixels nearer the click than
// R (half the larger side); the others keep their pixels, those of the
// canvas's left column and top row among them.
TEST_F(WackyEffects, TheRadiusLimitedWarpsLeaveTheFarPixelsInPlace) {
    const float radius = float(width() / 2);
    for (int16_t id : {RPinch::kToolId, RSpherize::kToolId, RWavelet::kToolId})
        for (const auto& [cx, cy] : {std::pair{32, 24}, std::pair{2, 3}})
            for (bool option : {false, true}) {
                SCOPED_TRACE(testing::Message() << RTool::ToolName(uint32_t(id)) << " at " << cx
                                                << "," << cy << " " << option);
                pattern();
                const std::vector<uint32_t> before = canvasPixels();
                applyAt(id, cx, cy, option);
                size_t kept = 0, changed = 0;
                for (int i = 0; i < height(); ++i)
                    for (int j = 0; j < width(); ++j) {
                        const uint32_t now = px(j, i), was = before[size_t(i * width() + j)];
                        if (std::hypot(float(j - cx), float(i - cy)) >= radius) {
                            ASSERT_EQ(now, was) << j << "," << i;
                            ++kept;
                        } else {
                            changed += now != was;
                        }
                    }
                EXPECT_GT(kept, 0u);
                EXPECT_GT(changed, 0u);
            }
}

// Around the click the kaleidoscope shows the picture 2s times: over a
// half red, half blue picture a ring about the click crosses 2s red arcs.
TEST_F(WackyEffects, TheKaleidoscopeRepeatsThePictureTwiceTheSize) {
    const uint32_t red = argb(255, 0, 0), blue = argb(0, 0, 255);
    for (int size : {1, 2, 3})
        for (bool option : {false, true}) {
            SCOPED_TRACE(testing::Message() << "size " << size << " " << option);
            paint([&](int, int i) { return i < 24 ? red : blue; });
            RKaleidoscope mosaic;
            use(mosaic, float(size));
            click(32, 24, option);
            int arcs = 0;
            bool wasRed = false;
            for (int k = 0; k <= 720; ++k) {
                const double a = k * M_PI / 360;
                const uint32_t c = px(32 + int(std::lround(14 * std::cos(a))),
                                      24 + int(std::lround(14 * std::sin(a))));
                ASSERT_TRUE(c == red || c == blue);
                if (k > 0 && c == red && !wasRed) ++arcs;
                wasRed = c == red;
            }
            // The pairs of samples go once round: each red arc is counted
            // where it begins.
            EXPECT_EQ(arcs, 2 * size);
            driver.tell(RToolMgr::kKildMessage);
        }
}

// Shear moves every row by at most 3s pixels (12s with the option key) and
// only moves: each pixel is one of its own row's, near its old column.
TEST_F(WackyEffects, ShearMovesRowsAFewPixelsAndChangesNoColour) {
    for (int size : {1, 3})
        for (bool option : {false, true}) {
            SCOPED_TRACE(testing::Message() << "size " << size << " " << option);
            pattern();
            RShear shear;
            use(shear, float(size));
            click(10, 10, option);
            const int span = (option ? 12 : 3) * size;
            std::set<int> shifts;
            for (int i = 0; i < height(); ++i)
                for (int j = 0; j < width(); ++j) {
                    const uint32_t c = px(j, i);
                    const int column = int(c >> 16 & 0xFF) / 4, row = int(c >> 8 & 0xFF) / 5;
                    ASSERT_EQ(c, argb(4 * column, 5 * row, (column * 7 + row * 13) & 0xFF));
                    ASSERT_EQ(row, i);
                    ASSERT_LE(std::abs(j - column), span) << j << "," << i;
                    if (j == width() / 2) shifts.insert(j - column);
                }
            EXPECT_GT(shifts.size(), 1u);
            driver.tell(RToolMgr::kKildMessage);
        }
}

// Pulse keeps the click's column; on the click's row the vertical term has
// no finite value, so each pixel comes from its own row at horizontal
// offset trunc(x + π), white where that lies outside.
TEST_F(WackyEffects, PulseKeepsTheClickColumnAndShiftsTheClickRowByPi) {
    for (bool option : {false, true}) {
        SCOPED_TRACE(option);
        pattern();
        const std::vector<uint32_t> before = canvasPixels();
        const int cx = 30, cy = 20;
        applyAt(RPulse::kToolId, cx, cy, option);
        for (int i = 0; i < height(); ++i)
            EXPECT_EQ(px(cx, i), before[size_t(i * width() + cx)]) << i;
        for (int j = 0; j < width(); ++j) {
            if (j == cx) continue;
            const int from = cx + int(std::trunc(float(j - cx) + 3.1415927f));
            const uint32_t want =
                from >= 0 && from < width() ? before[size_t(cy * width() + from)] : 0xFFFFFFFFu;
            EXPECT_EQ(px(j, cy), want) << j;
        }
    }
}

// A warp's source outside the picture is white.
TEST_F(WackyEffects, AWarpFillsWhatItTakesFromOutsideWithWhite) {
    paint([](int, int) { return argb(0, 0, 0); });
    applyAt(RWhirl::kToolId, 2, 2);
    size_t white = 0;
    for (uint32_t p : canvasPixels()) {
        ASSERT_TRUE(p == 0xFFFFFFFFu || p == 0xFF000000u) << std::hex << p;
        white += p == 0xFFFFFFFFu;
    }
    EXPECT_GT(white, 0u);
}

} // namespace
} // namespace painttest

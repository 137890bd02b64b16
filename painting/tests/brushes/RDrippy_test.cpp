#include "painting/tests/brushes/BrushFixture.h"

#include "painting/brushes/RDrippy.h"

#include "audio/RSpatialSound.h"
#include "framework/events/wkDispatcher.h"
#include "vdriver/vObject.h"

namespace painttest {
namespace {

// A drop as a tint mask: a 4 x 4 square of full weight that takes the
// colour itself.
vdtest::Bytes dropRecord() {
    const std::vector<uint32_t> tint(16, 0xFF00FFFFu);
    return vdtest::bitmapRecord(4, 4, 0, &tint);
}

class Drippy : public BrushTest {
  protected:
    void SetUp() override {
        BrushTest::SetUp();
        pad(1001, 4);
        pad(1002, 6);
        pad(1003, 8);
        // Every drop runs 8 pixels down in three steps; each picture's
        // registration point is its middle.
        add(resFourCC("tBMH"), RDrippy::kAnimation,
            vdtest::recordsBlock({dropRecord(), dropRecord(), dropRecord()}));
        add(resFourCC("REGS"), RDrippy::kAnimation, vdtest::regsTable({0, 2, 2, 2}));
        add(resFourCC("REGS"), RDrippy::kAnimation + 1, vdtest::regsTable({0, 2, 2, 2}));
        for (int16_t id = 3200; id < 3240; ++id)
            add(resFourCC("tSCR"), id,
                vdtest::Script(id, {0, 0, 4, 12})
                    .frames({{1, 0, 0}})
                    .step()
                    .frames({{2, 0, 4}})
                    .step()
                    .frames({{3, 0, 8}})
                    .step()
                    .end()
                    .b);
        section("DrippySnd", "specialFxID=7321");
        services.color = dcColorFromRGB(0, 0, 255, 2);
    }
    // The drips' stage objects.
    std::vector<vObject*> drops() const {
        std::vector<vObject*> out;
        for (vObject* o = vdGetFirstObject()->next; o && o != vdGetLastObject(); o = o->next)
            if (o->imageId >= 3200 && o->imageId < 3240) out.push_back(o);
        return out;
    }
    // The posted starts delivered and the stage played until every drop
    // has run.
    void playOut() {
        wkDispatcher::DispatchPending();
        for (int k = 0; k < 10; ++k) {
            advanceMs(100);
            vdScreenUpdate(false);
        }
    }
};

// Held still, the brush lets a drip go at once and then one every 100 to
// 150 ms; none after the release.
TEST_F(Drippy, AStillPressDripsEveryHundredToHundredAndFiftyMilliseconds) {
    RDrippy brush;
    useBrush(brush, 1);
    driver.press(at(120, 60));
    std::vector<uint32_t> times;
    size_t seen = 0;
    for (int t = 0; t <= 1500; t += 10) {
        driver.move(at(120, 60));
        if (drops().size() > seen) {
            seen = drops().size();
            times.push_back(wkxMilliseconds());
        }
        advanceMs(10);
    }
    ASSERT_GE(times.size(), 11u);
    ASSERT_LE(times.size(), 17u);
    for (size_t k = 1; k < times.size(); ++k) {
        EXPECT_GE(times[k] - times[k - 1], 100u);
        EXPECT_LE(times[k] - times[k - 1], 160u);
    }
    driver.release(at(120, 60));
    EXPECT_FALSE(brush.Drips());
    for (int t = 0; t < 500; t += 10) {
        advanceMs(10);
        driver.move(at(120, 60));
    }
    EXPECT_EQ(drops().size(), seen);
    // Each drip plays its special-effect sound while none plays.
    EXPECT_GE(std::count(FakeSounds::get().log.begin(), FakeSounds::get().log.end(), "play 7321"),
              1);
}

// The drops that fall after the release print their last picture in the
// paint colour below the press and leave the stage.
TEST_F(Drippy, FallingDropsPrintInTheColourAndLeaveTheStage) {
    RDrippy brush;
    useBrush(brush, 1);
    driver.press(at(120, 60));
    driver.move(at(120, 60));
    driver.release(at(120, 60));
    ASSERT_EQ(drops().size(), 1u);
    EXPECT_EQ(RDrippy::RunningDrips(), 1);
    // The drop's first picture is centred on the press.
    EXPECT_EQ(drops()[0]->origin, (dcPoint{120, 60}));
    EXPECT_EQ(canvasPixel(119, 67), 0xFFFFFFFFu);
    playOut();
    EXPECT_TRUE(drops().empty());
    EXPECT_EQ(RDrippy::RunningDrips(), 0);
    // The last picture stood 8 below the first.
    EXPECT_EQ(canvasPixel(119, 67), 0xFF0000FFu);
    EXPECT_EQ(canvasPixel(119, 70), 0xFFFFFFFFu);
}

// Size 3 lets the sixteen medium drops go; the size from 5 on the large.
TEST_F(Drippy, TheSizeChoicePicksTheDrops) {
    struct Case {
        float choice;
        int16_t first, count;
    } cases[] = {{1, 3200, 8}, {2, 3200, 8}, {3, 3208, 16}, {5, 3224, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        RDrippy brush;
        useBrush(brush, c.choice);
        driver.press(at(120, 60));
        EXPECT_EQ(brush.FirstDrop(), c.first);
        EXPECT_EQ(brush.DropCount(), c.count);
        for (int t = 0; t < 2000; t += 10) {
            driver.move(at(120, 60));
            advanceMs(10);
        }
        driver.release(at(120, 60));
        for (vObject* o : drops()) {
            EXPECT_GE(o->imageId, c.first);
            EXPECT_LT(o->imageId, c.first + c.count);
        }
        driver.tell(RToolMgr::kKildMessage);
    }
}

// The dab is the real-media dab without the paper texture.
TEST_F(Drippy, ItsDabTakesNoTexture) {
    add(kBitmapResourceType, 12301, coverageRecord(1, 1, [](int, int) { return 255; }));
    section("Drippy", "densityBias=4");
    section("Chalk", "densityBias=4");
    services.texture = 1;
    RDrippy drip;
    useBrush(drip, 1);
    driver.press(at(120, 60));
    driver.release(at(120, 60));
    EXPECT_TRUE(drip.TextureOn());
    const uint32_t dripped = canvasPixel(120, 60);
    fillCanvas(dcColorWhite);
    services.texture = 0;
    RRealMedia chalk(100, 0);
    useBrush(chalk, 1);
    driver.press(at(120, 60));
    driver.release(at(120, 60));
    EXPECT_EQ(canvasPixel(120, 60), dripped);
    EXPECT_EQ(drip.GetIconResourceID(), 3521);
}

} // namespace
} // namespace painttest

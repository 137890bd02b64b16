// The sound layer's codes, its spatial switch, pointer source and listener
// area, and the byte swap.

#include "audio/players/audioGlobals.h"

#include "framework/files/FileException.h"

#include <gtest/gtest.h>

namespace {

// Rows that map a number to itself check that it passes through unchanged: -9996 stays although
// its neighbours -9997 and -9995 are translated, and 10752, already positive, is not translated
// again.
TEST(AudioGlobals, TranslatesEngineStatusesIntoTheLayersCodes) {
    const struct {
        int32_t status, code;
    } cases[] = {
        {0, 0},           {-10000, 10757},  {-9999, 10754},   {-9998, 10758},
        {-9997, 10755},   {-9995, 10700},   {-9996, -9996},   {0x64726D73, 10760},
        {-10868, 10705},  {-10879, 10700},  {-10869, 10700},  {-10867, 10700},
        {-10860, 10700},  {-10851, 10700},  {-10880, -10880}, {-10859, -10859},
        {-10852, -10852}, {-10850, -10850}, {-50, -50},       {10752, 10752},
    };
    for (auto c : cases)
        EXPECT_EQ(audioTranslateStatus(c.status), c.code) << c.status;
}

TEST(AudioGlobals, AnExceptionBecomesACodeAndAThrownNumberStaysAsItIs) {
    // Throws its argument by value, so the argument's static type (CAException, int, long,
    // runtime_error) decides which handler matches.
    auto codeOf = [](auto thrown) {
        try {
            throw thrown;
        } catch (...) {
            // Has to be called inside the handler, because the current exception exists only while
            // it is being handled.
            return audioCodeOfCurrentException();
        }
    };
    // The same -10000 gives 10757 when CAException carries it, as in the status table, but stays
    // -10000 when thrown as a bare int. An exception without a number becomes -1.
    EXPECT_EQ(codeOf(CAException(-10000)), 10757);
    EXPECT_EQ(codeOf(-10000), -10000);
    EXPECT_EQ(codeOf(long(-9999)), -9999);
    EXPECT_EQ(codeOf(std::runtime_error("x")), -1);
}

TEST(AudioGlobals, TheSpatialSwitchTellsEachChangeOnce) {
    // The switch is process-wide state, so the test starts from a reset rather than from what an
    // earlier test left.
    audioResetGlobals();
    int told = 0;
    auto token = plat::NotificationCenter::defaultCenter().addObserver(
        kQVSpatialEnableDidChange, {}, [&](const plat::Notification&) { ++told; });
    audioSetSpatialEnabled(1);
    // Any nonzero value counts as 1, so going from 1 to 5 is no change and told stays at 1.
    audioSetSpatialEnabled(5);
    EXPECT_EQ(audioSpatialEnabled(), 1);
    EXPECT_EQ(told, 1);
    audioSetSpatialEnabled(0);
    EXPECT_EQ(told, 2);
    // The observer refers to the local told, so it is removed before the test returns.
    plat::NotificationCenter::defaultCenter().removeObserver(token);
    // No vector unit for the spatial mixer here: always plain, unless a test says so.
    EXPECT_EQ(audioSpatialForcedPlain(), 1);
    audioSetVectorUnitIgnoredForTesting(true);
    EXPECT_EQ(audioSpatialForcedPlain(), 0);
    audioSetSpatialForced(true);
    EXPECT_EQ(audioSpatialForcedPlain(), 1);
    audioResetGlobals();
}

TEST(AudioGlobals, TheListenerAreaComesFromTwoPoints) {
    audioResetGlobals();
    float area[4];
    audioGetListenerArea(area);
    EXPECT_EQ(std::vector<float>(area, area + 4), (std::vector<float>{0, 0, 800, 600}));
    auto point = [](int16_t x, int16_t y) {
        // Packs x into the low 16 bits and y into the high 16. Going through uint16_t keeps a
        // negative x from spreading its sign over y: -20 becomes 0xFFEC.
        return int32_t(uint32_t(uint16_t(x)) | (uint32_t(uint16_t(y)) << 16));
    };
    const int32_t points[2] = {point(640, 480), point(-20, 30)};
    audioSetListenerArea(points);
    audioGetListenerArea(area);
    // The first point is kept as the origin and the size is its distance to the second: 640 -
    // (-20) = 660 and 480 - 30 = 450.
    EXPECT_EQ(std::vector<float>(area, area + 4), (std::vector<float>{640, 480, 660, 450}));
    // Null keeps the area last set: the width is still 660, not the default 800.
    audioSetListenerArea(nullptr);
    audioGetListenerArea(area);
    EXPECT_EQ(area[2], 660);
    audioResetGlobals();
}

TEST(AudioGlobals, WithoutAPointerSourceThePositionIsLeftAlone) {
    audioResetGlobals();
    int32_t out = 1234;
    EXPECT_EQ(audioGetPointerPosition(&out), 0);
    EXPECT_EQ(out, 1234);
    audioPointerSource source{[](void* v) { return *static_cast<int32_t*>(v); }, nullptr};
    int32_t where = 0x00C80064;
    // The callback reads the local where through this pointer, so the source is taken away again
    // before the test ends.
    source.value = &where;
    audioSetPointerSource(&source);
    audioGetPointerPosition(&out);
    EXPECT_EQ(out, 0x00C80064);
    audioSetPointerSource(nullptr);
    out = 7;
    audioGetPointerPosition(&out);
    EXPECT_EQ(out, 7);
}

TEST(AudioGlobals, Swap32ReversesTheBytes) {
    EXPECT_EQ(audioSwap32(0x11223344u), 0x44332211u);
    EXPECT_EQ(audioSwap32(audioSwap32(0xA1B2C3D4u)), 0xA1B2C3D4u);
}

} // namespace

#include "platform/core/runloop/RunLoop.h"
#include "platform/core/tests/ScopedEnv.h"
#include "platform/core/tests/TempFolder.h"
#include "platform/ipc/DistributedNotificationCenter.h"

namespace {

using namespace std::chrono_literals;

// Another process of the user is a second centre in the same folder.
struct CentreHandedIn : ::testing::Test {
    // Members are built in this order and destroyed in reverse: the folder exists before the
    // environment names it, and the centres go before the loop they were opened on.
    plat::testing::TempFolder folder;
    plat::testing::ScopedEnv runtime{"XDG_RUNTIME_DIR", folder.path().c_str()};
    plat::RunLoop loop{std::make_shared<plat::SteadyClock>()};
    std::unique_ptr<plat::DistributedNotificationCenter> ours, theirs;
    CentreHandedIn() {
        ours = plat::DistributedNotificationCenter::open(loop);
        theirs = plat::DistributedNotificationCenter::open(loop);
        audioResetGlobals();
        audioSetDistributedCenter(ours.get());
    }
    ~CentreHandedIn() override {
        // The globals were given a bare pointer to ours, so it is withdrawn before the member is
        // destroyed.
        audioSetDistributedCenter(nullptr);
        audioResetGlobals();
    }
    bool runUntil(const std::function<bool()>& done) {
        // Waits at most five seconds; asking done once more turns a timeout into false.
        loop.runUntil(plat::kDefaultMode, loop.now() + 5s, done);
        return done();
    }
};

TEST_F(CentreHandedIn, TheSpatialSwitchReachesOtherProcessesAndComesBack) {
    // Opening a centre can yield null, which would otherwise be dereferenced below.
    ASSERT_TRUE(ours && theirs);
    int theySaw = 0, weSaw = 0;
    theirs->addObserver(kQVSpatialEnableDidChange, audioBundleIdentifier(),
                        [&](const plat::Notification&) { ++theySaw; });
    audioDistributedObservation observation(kQVSpatialEnableDidChange, audioBundleIdentifier(),
                                            [&](const plat::Notification&) { ++weSaw; });
    audioSetSpatialEnabled(1);
    // Both sides must see the change, the sender's own observation included.
    ASSERT_TRUE(runUntil([&] { return theySaw == 1 && weSaw == 1; }));
}

} // namespace

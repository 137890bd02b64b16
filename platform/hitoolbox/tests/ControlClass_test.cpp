/*
 * Checks that a control class built from a partial set of procedures takes just the events it has
 * a procedure for, and that controlValueAtOffset turns a pixel offset into a step of the control's
 * range. The fixture gives each of its tests a new window with one control of a read-only class.
 * The draw procedure counts into a global, which is set back to zero after the control is made.
 */
#include "platform/hitoolbox/ControlClass.h"
#include "platform/hitoolbox/tests/FreshWindowServer.h"

#include "platform/toolbox/Controls.h"
#include "platform/toolbox/WindowServer.h"

#include <gtest/gtest.h>

namespace plat {
namespace {

constexpr uint32_t kSizeTag = osType("size");

// A class with procedures for drawing, parts and reading data only: a
// press has no track or hit, set data none to take it, and get data
// answers a four-byte number.
int gDrawn = 0;
// Lambdas without captures turn into plain function pointers, so the set can be a constant; the
// draw count has to live in a global for the same reason.
constexpr ControlClassProcs kReadOnly{
    .features = kControlSupportsDataAccess,
    .initialize = [](HIControlRef c) { setCustomControlMaximum(c, 7); },
    .draw = [](HIControlRef) { ++gDrawn; },
    .hitTest = [](HIControlRef c, Point p) -> int16_t {
        return c->bounds().contains(p.h, p.v) ? 5 : 0;
    },
    .getData = [](HIControlRef, uint32_t tag, void* buffer, int32_t& size) -> OSStatus {
        // Refuses before touching size, which the last check of the get data test relies on.
        if (tag != kSizeTag || !buffer || size < 4) return kControlDataNotFound;
        *static_cast<int32_t*>(buffer) = 42;
        size = 4;
        return kNoErr;
    },
};

class ControlClassTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::freshWindowServer();
        ASSERT_TRUE(registerControlClass("com.daubery.test.ReadOnly", kReadOnly));
        // Registered again: kept, still true.
        ASSERT_TRUE(registerControlClass("com.daubery.test.ReadOnly", kReadOnly));
        WindowSpec spec;
        spec.content = {0, 0, 200, 100};
        window = windowServer().createWindow(spec);
        control = createCustomControl(window, {10, 10, 60, 30},
                                      findToolboxObjectClass("com.daubery.test.ReadOnly"));
        ASSERT_NE(control, nullptr);
        gDrawn = 0;
    }
    WindowRef window = nullptr;
    HIControlRef control = nullptr;
};

TEST_F(ControlClassTest, InitialiseRunsTheProcedureAndAnswersTheFeatures) {
    // 7 comes from the initialize procedure alone, so it shows that creating the control ran it.
    EXPECT_EQ(control->maximum(), 7);
    EXPECT_EQ(control->features(), uint32_t(kControlSupportsDataAccess));
    EXPECT_EQ(drawCustomControl(control), kNoErr);
    EXPECT_EQ(gDrawn, 1);
}

TEST_F(ControlClassTest, OnlyTheEventsWithAProcedureAreTaken) {
    EXPECT_EQ(hitTestCustomControl(control, {20, 20}), 5);
    EXPECT_EQ(hitTestCustomControl(control, {90, 90}), 0);
    // No track and no hit: the press is the hit test's part, and nothing
    // breaks for the missing procedures.
    EXPECT_EQ(handleCustomControlClick(control, {20, 20}, 0), 5);
    int32_t value = 0;
    EXPECT_EQ(setCustomControlData(control, 0, kSizeTag, &value, 4), kEventNotHandled);
    // Value changes are answered without a procedure.
    setCustomControlValue(control, 3);
    EXPECT_EQ(control->value(), 3);
}

TEST_F(ControlClassTest, GetDataGivesBackTheSizeItWrote) {
    // Eight bytes are offered and four written. The buffer starts at zero and is compared through
    // its low half, which is where a little-endian machine keeps the first four bytes.
    int64_t buffer = 0;
    int32_t size = int32_t(sizeof buffer);
    EXPECT_EQ(getCustomControlData(control, 0, kSizeTag, &buffer, &size), kNoErr);
    EXPECT_EQ(size, 4);
    EXPECT_EQ(int32_t(buffer), 42);
    size = 8;
    EXPECT_EQ(getCustomControlData(control, 0, osType("none"), &buffer, &size),
              kControlDataNotFound);
    EXPECT_EQ(size, 8);
}

TEST(ControlValueAtOffset, RoundsToTheNearestStepWithinTheTravel) {
    testing::freshWindowServer();
    ASSERT_TRUE(registerControlClass("com.daubery.test.ReadOnly", kReadOnly));
    WindowSpec spec;
    spec.content = {0, 0, 200, 100};
    WindowRef window = windowServer().createWindow(spec);
    HIControlRef c = createCustomControl(window, {0, 0, 100, 20},
                                         findToolboxObjectClass("com.daubery.test.ReadOnly"));
    ASSERT_NE(c, nullptr);
    setCustomControlMinimum(c, 2); // 2..7 over a travel of 100
    // Five steps over 100 pixels are 20 apart, so the change comes at half a step: 9 still gives 2
    // and 10 gives 3. 50 is two and a half steps and rounds up to 5. Offsets outside the travel
    // clamp, and a travel of 0 gives the minimum.
    struct Case {
        int offset, travel;
        int32_t value;
    } cases[] = {{-5, 100, 2}, {0, 100, 2}, {9, 100, 2},  {10, 100, 3},
                 {50, 100, 5}, {100, 100, 7}, {500, 100, 7}, {50, 0, 2}};
    for (const Case& k : cases)
        EXPECT_EQ(controlValueAtOffset(c, k.offset, k.travel), k.value) << k.offset << "/" << k.travel;
    setCustomControlMaximum(c, 2);
    EXPECT_EQ(controlValueAtOffset(c, 80, 100), 2); // no range: the minimum
}

} // namespace
} // namespace plat

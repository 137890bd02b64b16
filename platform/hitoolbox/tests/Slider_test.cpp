#include "platform/hitoolbox/Slider.h"
#include "platform/hitoolbox/tests/FreshWindowServer.h"

#include "platform/toolbox/Controls.h"
#include "platform/toolbox/WindowServer.h"

#include <gtest/gtest.h>

#include <vector>

namespace plat {
namespace {

// A slider 0..10 at local {20, 10, 220, 40} of a window whose content
// starts at global (100, 50): the thumb's centre travels from x 29 to 211.
class SliderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(registerSliderClass());
        testing::freshWindowServer();
        WindowSpec spec;
        spec.content = {100, 50, 400, 250};
        window = windowServer().createWindow(spec);
        slider = createCustomControl(window, {20, 10, 220, 40}, findToolboxObjectClass(kSliderClassID));
        ASSERT_NE(slider, nullptr);
        setCustomControlMaximum(slider, 10);
        actions.clear();
        gActions = &actions;
    }
    void TearDown() override {
        setMouseTracker(nullptr);
        gActions = nullptr;
    }
    // A press at local x, then the pointer through these local x's.
    int16_t drag(int pressX, std::vector<int> moves) {
        setMouseTracker([moves](const std::function<void(Point)>& step) {
            Point p{};
            for (int x : moves) {
                p = Point{int16_t(50 + 25), int16_t(100 + x)};
                step(p);
            }
            return p;
        });
        return handleCustomControlClick(slider, Point{25, int16_t(pressX)}, 0);
    }
    static void record(HIControlRef c, int16_t part) {
        if (gActions) gActions->push_back(c->value() * 1000 + part);
    }

    static inline std::vector<int>* gActions = nullptr;
    WindowRef window = nullptr;
    HIControlRef slider = nullptr;
    std::vector<int> actions;
};

TEST_F(SliderTest, PointsMapToTheNearestStepClampedAtTheEnds) {
    struct Case {
        int x;
        int32_t value;
    } cases[] = {{0, 0}, {29, 0}, {38, 0}, {39, 1}, {120, 5}, {211, 10}, {400, 10}};
    for (const Case& c : cases) EXPECT_EQ(sliderValueAt(slider, c.x), c.value) << c.x;
    setCustomControlValue(slider, 10);
    const Rect thumb = sliderThumbRect(slider);
    EXPECT_EQ((thumb.left + thumb.right) / 2, 211);
    setCustomControlMinimum(slider, 4);
    setCustomControlMaximum(slider, 4);
    EXPECT_EQ(sliderValueAt(slider, 211), 4); // no range: the minimum
}

TEST_F(SliderTest, DraggingCallsTheActionAtEachChangeAndTheCommandOnceAtRelease) {
    setControlAction(slider, record);
    slider->setCommandID(osType("zoom"));
    int commands = 0;
    EventHandlerRef handler = window->target().install(
        {{kClassCommand, kCommandKindProcess}}, [&](EventHandlerCall&, CarbonEvent&) {
            ++commands;
            return OSStatus(kNoErr);
        });
    // Press on the track at the middle, then right, a move within the same
    // step, and past the right end.
    EXPECT_EQ(drag(120, {139, 140, 300}), kControlIndicatorPart);
    EXPECT_EQ(slider->value(), 10);
    EXPECT_EQ(actions, (std::vector<int>{5129, 6129, 10129}));
    EXPECT_EQ(commands, 1);
    EventTarget::remove(handler);
}

TEST_F(SliderTest, AGrabbedThumbKeepsItsOffsetAndCodeChangesCallNoAction) {
    setControlAction(slider, record);
    setCustomControlValue(slider, 5); // centre 120
    EXPECT_TRUE(actions.empty());
    // Grabbed 6 pixels right of its centre; the pointer to 145 puts the
    // centre at 139, value 6.
    drag(126, {145});
    EXPECT_EQ(slider->value(), 6);
    EXPECT_EQ(actions, (std::vector<int>{6129}));
    setControlAction(slider, nullptr);
    drag(29, {});
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(actions.size(), 1u);
}

TEST_F(SliderTest, ADisabledSliderIgnoresPresses) {
    setCustomControlValue(slider, 3);
    setCustomControlEnabled(slider, false);
    EXPECT_EQ(drag(211, {211}), 0);
    EXPECT_EQ(slider->value(), 3);
}

} // namespace
} // namespace plat

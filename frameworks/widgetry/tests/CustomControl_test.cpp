/*
 * Exercises custom controls from class registration to drawing, with small test classes and the
 * library's own plane box and progress bar. The fixture registers the classes, and each test then
 * creates a control in the fixture's window and works through the toolbox calls or the object
 * linked to it. Mouse input is simulated by a tracker function, and drawing is checked by reading
 * pixels back from the window's port. Rectangles are written left, top, right, bottom, but points
 * are vertical first.
 */
#include "frameworks/widgetry/CustomControl.h"
#include "frameworks/widgetry/PlaneBox.h"
#include "frameworks/widgetry/ProgressBar.h"

#include "frameworks/widgetry/tests/WidgetryTestSetup.h"

#include <gtest/gtest.h>

namespace Widgetry {
namespace {

using namespace plat;

// A control that records its tracking calls.
class Recorder : public ToolboxClass<Recorder, CustomControl> {
  public:
    using ToolboxClass::ToolboxClass;
    // Each call adds one letter: E for entering, X for leaving, U for a release on a part and 0
    // for a release outside.
    void onTrackingMouseEntered() override { log += 'E'; }
    void onTrackingMouseExited() override { log += 'X'; }
    void onEndTrack(int16_t part) override { log += part ? "U" : "0"; }
    // Shared by all Recorder objects, so a test has to clear it before each run it wants to
    // compare.
    static inline std::string log;
    static const char* GetClassID() { return "test.Recorder"; }
    static constexpr EventTypeSpec kHandledEvents[] = {kInitializeEvent};
};

class Controls : public testing::WindowFixture {
  protected:
    // CustomControl comes first because the other classes derive from it and need its class
    // reference when they register.
    void SetUp() override {
        WindowFixture::SetUp();
        testing::registered<CustomControl>();
        testing::registered<ProgressBar>();
        testing::registered<PlaneBox>();
        testing::registered<Recorder>();
    }
};

// Used by the registration test alone, so unregistering it there doesn't affect the fixture's
// classes.
class Twice : public ToolboxClass<Twice, CustomControl> {
  public:
    using ToolboxClass::ToolboxClass;
    static const char* GetClassID() { return "test.Twice"; }
    static constexpr EventTypeSpec kHandledEvents[] = {kInitializeEvent};
};

TEST(Registration, TwoRegistratorsRegisterOnceAndTheFirstUnregisters) {
    testing::registered<CustomControl>();
    {
        ToolboxObjectRegistrator first, second;
        ASSERT_EQ(RegisterToolboxObject<Twice>(first), 0);
        // Succeeds without registering: the class reference is already set, so the second
        // registrator stays empty.
        ASSERT_EQ(RegisterToolboxObject<Twice>(second), 0);
        EXPECT_NE(first.GetClassReference(), nullptr);
        EXPECT_EQ(second.GetClassReference(), nullptr);
        EXPECT_EQ(findToolboxObjectClass("test.Twice"), first.GetClassReference());
        EXPECT_EQ(first.GetClassReference()->base, CustomControl::GetClassReference());
    }
    // The second registrator is destroyed first and has nothing to undo; the first one then
    // removes the class.
    EXPECT_EQ(findToolboxObjectClass("test.Twice"), nullptr);
    // Unregistering doesn't clear the static class reference. Left in place, it would make a later
    // registration of Twice return 0 without doing anything.
    Twice::SetClassReference(nullptr);
}

// A handler of the application below the control's sees what the control
// leaves: events outside its classes' lists go on to the window and on.
TEST_F(Controls, UnansweredEventsGoOnToTheWindow) {
    HIControlRef c = createCustomControl(window, {0, 0, 10, 10}, PlaneBox::GetClassReference());
    int seen = 0;
    // Kind 999 stands for an event that the control's classes don't list, so the count shows that
    // it travelled past the control.
    window->target().install({{kClassControl, 999}}, [&](EventHandlerCall&, CarbonEvent&) {
        ++seen;
        return kNoErr;
    });
    CarbonEvent e(kClassControl, 999);
    setPointerParam(e, kParamDirectObject, c);
    EXPECT_EQ(c->target().send(e), kNoErr);
    EXPECT_EQ(seen, 1);
}

TEST_F(Controls, HitTestAndRegion) {
    HIControlRef c = createCustomControl(window, {10, 10, 30, 20}, PlaneBox::GetClassReference());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->features(), 0x120060u);
    EXPECT_EQ(hitTestCustomControl(c, {10, 10}), 129);
    // The left and top edges belong to the control, the right and bottom ones don't: v 19, h 29 is
    // the last pixel inside, v 20 is just below it, and h 9 is just left of it.
    EXPECT_EQ(hitTestCustomControl(c, {19, 29}), 129);
    EXPECT_EQ(hitTestCustomControl(c, {20, 29}), 0);
    EXPECT_EQ(hitTestCustomControl(c, {15, 9}), 0);
    EXPECT_EQ(customControlRegion(c, 5).bounds(), (Rect{10, 10, 30, 20}));
}

TEST_F(Controls, DisposedLinkAnswersZeroAndStopsTheEvent) {
    HIControlRef c = createCustomControl(window, {0, 0, 10, 10}, PlaneBox::GetClassReference());
    // The test takes ownership because onDispose cuts the link, after which the object can't be
    // reached through the control.
    std::unique_ptr<CustomControl> object(objectOf<CustomControl>(c));
    object->onDispose(); // as control dispose leaves it: the link holds 0
    CarbonEvent e(kClassControl, kControlKindHitTest);
    setPointerParam(e, kParamDirectObject, c);
    // A link of 0 is still a valid property, so the event is answered with 0 and goes no further.
    EXPECT_EQ(c->target().send(e), 0);
    // An empty property has the wrong size for an address, so GetObjectLink reports it as not
    // found.
    c->setProperty(kObjectLinkCreator, kObjectLinkTag, {}); // not an address
    EXPECT_EQ(c->target().send(e), controlPropertyNotFoundErr);
}

TEST_F(Controls, MovesAndSizesKeepZeroCoordinates) {
    HIControlRef c = createCustomControl(window, {10, 10, 30, 20}, PlaneBox::GetClassReference());
    auto* o = objectOf<CustomControl>(c);
    ASSERT_TRUE(o);
    // A 0 leaves that coordinate alone instead of moving to it: left stays 10 while top becomes
    // 15, and the height of 10 puts the bottom at 25.
    o->MoveCustomControl(0, 15);
    EXPECT_EQ(c->bounds(), (Rect{10, 15, 30, 25}));
    o->MoveCustomControlBy(0, 0);
    EXPECT_EQ(c->bounds(), (Rect{10, 15, 30, 25}));
    // Only the right edge moves, from 30 to 35; the 0 keeps the height.
    o->SizeCustomControlBy(5, 0);
    EXPECT_EQ(c->bounds(), (Rect{10, 15, 35, 25}));
}

TEST_F(Controls, TrackingReportsThePartWhereTheMouseWentUp) {
    HIControlRef c = createCustomControl(window, {10, 10, 30, 20}, Recorder::GetClassReference());
    ASSERT_TRUE(c);
    // Global points {v, h}: the window's content starts at h 20, v 40.
    struct Case {
        // The point v 55, h 35 is 15, 15 in the window and lies inside the control; v 90 is 50
        // there, below the bottom edge at 20. The first path leaves and returns before the
        // release, the second ends outside and so reports part 0.
        std::vector<Point> path;
        std::string log;
        int16_t part;
    } cases[] = {
        {{{55, 35}, {90, 35}, {55, 35}}, "EXEU", 129},
        {{{55, 35}, {90, 35}}, "EX0", 0},
    };
    for (const Case& k : cases) {
        // Stands in for the mouse: passes each point of the path to the tracking step, then
        // returns the last one as the place of release.
        setMouseTracker([&](const std::function<void(Point)>& step) {
            for (Point p : k.path)
                step(p);
            return k.path.back();
        });
        Recorder::log.clear();
        EXPECT_EQ(handleCustomControlClick(c, {15, 15}, 0), k.part);
        EXPECT_EQ(Recorder::log, k.log);
    }
}

TEST_F(Controls, HitSendsTheCommandToTheWindow) {
    HIControlRef c = createCustomControl(window, {10, 10, 30, 20}, Recorder::GetClassReference());
    std::vector<uint32_t> commands;
    window->target().install({{kClassCommand, kCommandKindProcess}},
                             [&](EventHandlerCall&, CarbonEvent& e) {
                                 HICommand cmd;
                                 e.get(kParamDirectObject, &cmd);
                                 commands.push_back(cmd.commandID);
                                 return kNoErr;
                             });
    // Takes no steps and releases at once inside the control, so both clicks count as hits and
    // differ only in the command ID.
    setMouseTracker([](const std::function<void(Point)>&) { return Point{55, 35}; });
    handleCustomControlClick(c, {15, 15}, 0); // no command: nothing sent
    c->setCommandID(osType("okay"));
    handleCustomControlClick(c, {15, 15}, 0);
    // Exactly one entry, which also proves that the first click sent nothing.
    EXPECT_EQ(commands, (std::vector<uint32_t>{osType("okay")}));
}

// Track all white, fill all green; the bar's pixels tell how far it filled.
TEST_F(Controls, ProgressFillFollowsTheValueWithinItsRange) {
    HIControlRef c = createCustomControl(window, {0, 0, 20, 4}, ProgressBar::GetClassReference());
    auto* bar = objectOf<ProgressBar>(c);
    ASSERT_TRUE(bar);
    // Drawing fails until SetImages has supplied both images, so this check has to come before
    // that call.
    EXPECT_EQ(bar->onDraw(), kParamErr); // no images in the test bundle
    auto track = makeImage(1, 1, CGImageAlphaInfo::NoneSkipFirst);
    // The first byte of each pixel is the skipped one, followed by red, green and blue; the fill
    // below is therefore green 200.
    track->pixels = {255, 255, 255, 255};
    auto fill = makeImage(1, 1, CGImageAlphaInfo::NoneSkipFirst);
    fill->pixels = {255, 0, 200, 0};
    bar->SetImages(track, fill);
    // The fill is the value's share of the range times the width of 20: for 50 to 150 at 100 that
    // is 50 / 100 * 20 = 10 columns. The last case has an empty range and must give no fill.
    struct Case {
        int min, max, value, greenColumns;
    } cases[] = {
        {0, 100, 0, 0}, {0, 100, 50, 10}, {0, 100, 100, 20}, {50, 150, 100, 10}, {20, 20, 20, 0}};
    for (const Case& k : cases) {
        setCustomControlMinimum(c, k.min);
        setCustomControlMaximum(c, k.max);
        setCustomControlValue(c, k.value);
        ASSERT_EQ(bar->onDraw(), 0);
        int green = 0;
        // Reads one row inside the bar, 2 of 4, and counts the columns with exactly the fill's
        // colour.
        for (int x = 0; x < 20; ++x)
            green += window->port().getPixel(x, 2) == RGB{0, 200, 0};
        EXPECT_EQ(green, k.greenColumns) << k.min << ".." << k.max << " at " << k.value;
    }
}

TEST_F(Controls, PlaneBoxDarkensByHalf) {
    window->port().paintRect({0, 0, 60, 100}, TransferMode{});
    HIControlRef c = createCustomControl(window, {2, 2, 6, 6}, PlaneBox::GetClassReference());
    // Both port colours are the same, so the expected half of each channel, 100, 50 and 25,
    // doesn't depend on which of them the box draws with.
    window->port().setForeColor(RGB{200, 100, 50});
    window->port().setBackColor(RGB{200, 100, 50});
    drawCustomControl(c);
    EXPECT_EQ(window->port().getPixel(3, 3), (RGB{100, 50, 25}));
}

} // namespace
} // namespace Widgetry

namespace Widgetry {
namespace {

// A bar of the application's kind that counts value changes.
class CountingBar : public ToolboxClass<CountingBar, ProgressBar> {
  public:
    using ToolboxClass::ToolboxClass;
    void onValueChanged() override { ++changes; }
    int changes = 0;
    static const char* GetClassID() { return "test.CountingBar"; }
};

// Uses a derived bar to show that a value set through the toolbox call arrives at the object's
// virtual method.
TEST_F(Controls, ValueChangesReachTheBar) {
    testing::registered<CountingBar>();
    HIControlRef c = createCustomControl(window, {0, 0, 20, 4}, CountingBar::GetClassReference());
    auto* bar = objectOf<CountingBar>(c);
    ASSERT_TRUE(bar);
    EXPECT_EQ(c->maximum(), 100);
    // Creating the control may already have counted changes, so only the difference is checked.
    int before = bar->changes;
    setCustomControlValue(c, 30);
    EXPECT_EQ(bar->changes, before + 1);
    // 30 in the range 0 to 100.
    EXPECT_DOUBLE_EQ(bar->FilledFraction(), 0.3);
}

} // namespace
} // namespace Widgetry

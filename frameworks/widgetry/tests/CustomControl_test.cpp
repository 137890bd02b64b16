#include "frameworks/widgetry/CustomControl.h"
#include "frameworks/widgetry/PlaneBox.h"
#include "frameworks/widgetry/ProgressBar.h"

#include "platform/toolbox/WindowServer.h"

#include <gtest/gtest.h>

namespace Widgetry {
namespace {

using namespace plat;

// A control that records its tracking calls.
class Recorder : public ToolboxClass<Recorder, CustomControl> {
  public:
    using ToolboxClass::ToolboxClass;
    void onTrackingMouseEntered() override { log += 'E'; }
    void onTrackingMouseExited() override { log += 'X'; }
    void onEndTrack(int16_t part) override { log += part ? "U" : "0"; }
    static inline std::string log;
    static const char* GetClassID() { return "test.Recorder"; }
    static constexpr EventTypeSpec kHandledEvents[] = {kInitializeEvent};
};

class Controls : public ::testing::Test {
  protected:
    void SetUp() override {
        resetWindowServer();
        ASSERT_EQ(RegisterToolboxObject<CustomControl>(base), 0);
        ASSERT_EQ(RegisterToolboxObject<CustomControl>(second), 0); // already registered
        EXPECT_EQ(second.GetClassReference(), nullptr);
        ASSERT_EQ(RegisterToolboxObject<ProgressBar>(progress), 0);
        ASSERT_EQ(RegisterToolboxObject<PlaneBox>(plane), 0);
        ASSERT_EQ(RegisterToolboxObject<Recorder>(recorder), 0);
        WindowSpec spec;
        spec.content = {20, 40, 120, 100};
        window = windowServer().createWindow(spec);
        ASSERT_TRUE(window);
    }
    void TearDown() override {
        disposeCustomControls(window);
        for (auto* set : {&CustomControl::SetClassReference, &ProgressBar::SetClassReference,
                          &PlaneBox::SetClassReference, &Recorder::SetClassReference})
            set(nullptr);
        setMouseTracker(nullptr);
    }
    template <class T> T* objectOf(HIControlRef c) {
        CustomControl* o = nullptr;
        GetObjectLink(*c, &o);
        return dynamic_cast<T*>(o);
    }
    ToolboxObjectRegistrator base, second, progress, plane, recorder;
    WindowRef window = nullptr;
};

TEST_F(Controls, HitTestAndRegion) {
    HIControlRef c = createCustomControl(window, {10, 10, 30, 20}, PlaneBox::GetClassReference());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->features(), 0x120060u);
    EXPECT_EQ(hitTestCustomControl(c, {10, 10}), 129);
    EXPECT_EQ(hitTestCustomControl(c, {19, 29}), 129);
    EXPECT_EQ(hitTestCustomControl(c, {20, 29}), 0);
    EXPECT_EQ(hitTestCustomControl(c, {15, 9}), 0);
    EXPECT_EQ(customControlRegion(c, 5).bounds(), (Rect{10, 10, 30, 20}));
}

TEST_F(Controls, DisposedLinkAnswersZeroAndStopsTheEvent) {
    HIControlRef c = createCustomControl(window, {0, 0, 10, 10}, PlaneBox::GetClassReference());
    SetObjectLink(*c, nullptr);
    CarbonEvent e(kClassControl, kControlKindHitTest);
    setPointerParam(e, kParamDirectObject, c);
    EXPECT_EQ(c->target().send(e), 0);
    c->setProperty(kObjectLinkCreator, kObjectLinkTag, {}); // not an address
    EXPECT_EQ(c->target().send(e), controlPropertyNotFoundErr);
}

TEST_F(Controls, MovesAndSizesKeepZeroCoordinates) {
    HIControlRef c = createCustomControl(window, {10, 10, 30, 20}, PlaneBox::GetClassReference());
    auto* o = objectOf<CustomControl>(c);
    ASSERT_TRUE(o);
    o->MoveCustomControl(0, 15);
    EXPECT_EQ(c->bounds(), (Rect{10, 15, 30, 25}));
    o->MoveCustomControlBy(0, 0);
    EXPECT_EQ(c->bounds(), (Rect{10, 15, 30, 25}));
    o->SizeCustomControlBy(5, 0);
    EXPECT_EQ(c->bounds(), (Rect{10, 15, 35, 25}));
}

TEST_F(Controls, TrackingReportsThePartWhereTheMouseWentUp) {
    HIControlRef c = createCustomControl(window, {10, 10, 30, 20}, Recorder::GetClassReference());
    ASSERT_TRUE(c);
    // Global points {v, h}: the window's content starts at h 20, v 40.
    struct Case {
        std::vector<Point> path;
        std::string log;
        int16_t part;
    } cases[] = {
        {{{55, 35}, {90, 35}, {55, 35}}, "EXEU", 129},
        {{{55, 35}, {90, 35}}, "EX0", 0},
    };
    for (const Case& k : cases) {
        setMouseTracker([&](const std::function<void(Point)>& step) {
            for (Point p : k.path) step(p);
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
    setMouseTracker([](const std::function<void(Point)>&) { return Point{55, 35}; });
    handleCustomControlClick(c, {15, 15}, 0); // no command: nothing sent
    c->setCommandID(osType("okay"));
    handleCustomControlClick(c, {15, 15}, 0);
    EXPECT_EQ(commands, (std::vector<uint32_t>{osType("okay")}));
}

// Track all white, fill all green; the bar's pixels tell how far it filled.
TEST_F(Controls, ProgressFillFollowsTheValueWithinItsRange) {
    HIControlRef c = createCustomControl(window, {0, 0, 20, 4}, ProgressBar::GetClassReference());
    auto* bar = objectOf<ProgressBar>(c);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->onDraw(), kParamErr); // no images in the test bundle
    auto track = makeImage(1, 1, CGImageAlphaInfo::NoneSkipFirst);
    track->pixels = {255, 255, 255, 255};
    auto fill = makeImage(1, 1, CGImageAlphaInfo::NoneSkipFirst);
    fill->pixels = {255, 0, 200, 0};
    bar->SetImages(track, fill);
    struct Case {
        int min, max, value, greenColumns;
    } cases[] = {{0, 100, 0, 0}, {0, 100, 50, 10}, {0, 100, 100, 20}, {50, 150, 100, 10},
                 {20, 20, 20, 0}};
    for (const Case& k : cases) {
        setCustomControlMinimum(c, k.min);
        setCustomControlMaximum(c, k.max);
        setCustomControlValue(c, k.value);
        ASSERT_EQ(bar->onDraw(), 0);
        int green = 0;
        for (int x = 0; x < 20; ++x) green += window->port().getPixel(x, 2) == RGB{0, 200, 0};
        EXPECT_EQ(green, k.greenColumns) << k.min << ".." << k.max << " at " << k.value;
    }
}

TEST_F(Controls, PlaneBoxDarkensByHalf) {
    window->port().paintRect({0, 0, 60, 100}, TransferMode{});
    HIControlRef c = createCustomControl(window, {2, 2, 6, 6}, PlaneBox::GetClassReference());
    window->port().setForeColor(RGB{200, 100, 50});
    window->port().setBackColor(RGB{200, 100, 50});
    drawCustomControl(c);
    EXPECT_EQ(window->port().getPixel(3, 3), (RGB{100, 50, 25}));
}

} // namespace
} // namespace Widgetry

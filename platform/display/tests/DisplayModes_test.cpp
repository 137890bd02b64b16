/*
 * Checks how DisplayModes filters and searches the modes of a source, and how a switch or restore
 * reaches observers and the event manager. Each test builds its own DisplayModes over a headless,
 * listed, null or SDL source. The fixture first resets the events and reports a main display,
 * which the switching test reads back as the current mode.
 */
#include "platform/display/DisplayModes.h"
#include "platform/display/SDLCursors.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace plat;

namespace {

// Hands its list over unchecked, so that bad and repeated entries reach DisplayModes itself.
class ListedModes final : public DisplayModeSource {
  public:
    explicit ListedModes(std::vector<DisplayMode> m) : list(std::move(m)) {}
    std::vector<DisplayMode> modes() const override { return list; }
    std::vector<DisplayMode> list;
};

struct DisplayModesTest : ::testing::Test {
    void SetUp() override {
        resetEvents();
        // Depth comes first here, then width and height, unlike DisplayMode, which puts depth
        // last.
        events().displayChanged({32, 800, 600});
    }
};

constexpr int kAny = DisplayModeRequest::kAny;

TEST_F(DisplayModesTest, BestMatchPrefersEqualThenSmallest) {
    DisplayModes modes(makeHeadlessModeSource());
    // A request sets lower bounds, and kAny leaves a side open. 641x480x24 rules out the 640 wide
    // modes and, with no 24-bit mode on offer, ends at 800x600x32. A request beyond every mode
    // gives no match rather than the nearest smaller one.
    struct Case {
        DisplayModeRequest request;
        std::optional<DisplayMode> expected;
    } cases[] = {
        {{kAny, kAny, kAny}, DisplayMode{640, 480, 8}},
        {{800, 600, 16}, DisplayMode{800, 600, 16}},
        {{700, 500, 16}, DisplayMode{800, 600, 16}},
        {{kAny, kAny, 32}, DisplayMode{640, 480, 32}},
        {{1024, kAny, kAny}, DisplayMode{1024, 768, 8}},
        {{641, 480, 24}, DisplayMode{800, 600, 32}},
        {{1280, 1024, 32}, std::nullopt},
        {{kAny, kAny, 64}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = modes.bestMatch(c.request);
        // Has to stop the test on a mismatch: with a result where none is expected, the comparison
        // below would read an empty optional.
        ASSERT_EQ(c.expected.has_value(), got.has_value()) << c.request.width;
        if (got) {
            EXPECT_EQ(*c.expected, *got)
                << c.request.width << "x" << c.request.height << "x" << c.request.depth;
        }
    }
}

TEST_F(DisplayModesTest, SourcesAreCheckedSortedAndUnique) {
    DisplayModes modes(std::make_unique<ListedModes>(std::vector<DisplayMode>{{800, 600, 32},
                                                                              {640, 480, 32},
                                                                              {800, 600, 32},
                                                                              {0, 480, 32},
                                                                              {640, 480, 24},
                                                                              {100000, 10, 32},
                                                                              {320, 240, -1}}));
    // Two of seven entries remain: the zero width, the 24-bit depth, the width of 100000 and the
    // negative depth are dropped, the second 800x600x32 is merged, and the smaller mode comes
    // first.
    EXPECT_EQ((std::vector<DisplayMode>{{640, 480, 32}, {800, 600, 32}}), modes.modes());
    // A null source is allowed and acts as an empty list.
    DisplayModes none(nullptr);
    EXPECT_TRUE(none.modes().empty());
    EXPECT_FALSE(none.bestMatch({}).has_value());
}

TEST_F(DisplayModesTest, SwitchRestoreAndNotices) {
    DisplayModes modes(makeHeadlessModeSource());
    EXPECT_EQ((DisplayMode{800, 600, 32}), modes.current());
    EXPECT_TRUE(modes.hasDepth(16));
    EXPECT_FALSE(modes.hasDepth(24));
    EXPECT_FALSE(modes.restore()) << "nothing to restore";

    std::vector<DisplayMode> seen;
    int eventNotices = 0;
    events().setDisplayNoticeHandler([&] { ++eventNotices; });
    const int id = modes.addObserver([&](const DisplayMode& m) { seen.push_back(m); });

    EXPECT_FALSE(modes.switchTo({801, 600, 32})) << "not offered";
    // Asking for the current mode succeeds without a switch, so no observer hears of it.
    EXPECT_TRUE(modes.switchTo({800, 600, 32})) << "already there";
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(modes.switchTo({640, 480, 16}));
    EXPECT_EQ((DisplayMode{640, 480, 16}), modes.current());
    EXPECT_TRUE(modes.switchTo({1024, 768, 8}));
    EXPECT_TRUE(modes.restore()); // to the mode before the first switch
    EXPECT_EQ((DisplayMode{800, 600, 32}), modes.current());
    EXPECT_EQ((std::vector<DisplayMode>{{640, 480, 16}, {1024, 768, 8}, {800, 600, 32}}), seen);
    // Two switches and one restore; the refused and the needless request add nothing.
    EXPECT_EQ(3, eventNotices);
    // The first restore used up the remembered mode.
    EXPECT_FALSE(modes.restore());

    modes.removeObserver(id);
    EXPECT_TRUE(modes.switchTo({640, 480, 8}));
    // The switch itself still happens; only the removed observer misses it.
    EXPECT_EQ(3u, seen.size());
    // The handler refers to a local counter and must not outlive this test.
    events().setDisplayNoticeHandler(nullptr);
}

TEST_F(DisplayModesTest, SDLDummyDriverListsModesAndCursors) {
    // SDL reads this variable when its video starts, so it is set before the source is made.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto source = makeSDLModeSource();
    if (!source) GTEST_SKIP() << "SDL cannot start its dummy video driver";
    DisplayModes modes(std::move(source));
    ASSERT_FALSE(modes.modes().empty());
    for (const DisplayMode& m : modes.modes())
        EXPECT_TRUE(m.depth == 8 || m.depth == 16 || m.depth == 32);
    // Without SDL's video running there is no SDL cursor.
    EXPECT_EQ(nullptr, makeSDLCursorBackend());
}

} // namespace

/*
 * Tests static text and the link built on it: drawing, data tags, text measurement, cursor and
 * opening a URL. The fixture replaces the process spawner with one that records the arguments, so
 * a link hit starts no program and the test can inspect what would have been run.
 */
#include "frameworks/widgetry/StaticText.h"
#include "frameworks/widgetry/tests/WidgetryTestSetup.h"
#include "platform/launch/Launcher.h"

namespace Widgetry {
namespace {

using namespace plat;

class TextControls : public testing::WindowFixture {
  protected:
    void SetUp() override {
        WindowFixture::SetUp();
        testing::registered<CustomControl>();
        testing::registered<StaticText>();
        testing::registered<HiperLink>();
        setSpawner([this](const std::vector<std::string>& argv) {
            spawned.push_back(argv);
            return kStatusOK;
        });
    }
    void TearDown() override {
        // The spawner holds a pointer to this fixture, so it must be removed before the fixture is
        // destroyed.
        setSpawner(nullptr);
        WindowFixture::TearDown();
    }
    std::vector<std::vector<std::string>> spawned;
};

TEST_F(TextControls, StaticTextDrawsCentredWrappedTextOnItsBackground) {
    HIControlRef c = createCustomControl(window, {5, 5, 85, 45}, StaticText::GetClassReference());
    ASSERT_TRUE(c);
    auto* text = objectOf<StaticText>(c);
    ASSERT_TRUE(text);
    // Without text nothing is drawn, not even the background.
    drawCustomControl(c);
    EXPECT_EQ(window->port().getPixel(10, 10), (RGB{255, 255, 255}));
    std::string label = "Hello there, painter";
    // The data is a pointer to the string object, and the size is that of the object, not the
    // length of the text.
    ASSERT_EQ(setCustomControlData(c, 0, kStaticTextDataTag, &label, sizeof label), 0);
    EXPECT_EQ(setCustomControlData(c, 0, osType("xxxx"), &label, sizeof label), kParamErr);
    EXPECT_EQ(setCustomControlData(c, 0, kStaticTextDataTag, nullptr, 0), kParamErr);
    drawCustomControl(c);
    // Just inside the corner at (5, 5), away from the centred text, so this is the background
    // colour.
    EXPECT_EQ(window->port().getPixel(6, 6), (RGB{0x0F, 0x00, 0x7A}));
    EXPECT_TRUE(looksLike({0, 0, 90, 50}, "static_text"));
}

TEST_F(TextControls, DeltaSpaceIsWhatTheWrappedTextNeedsBeyondTheHeight) {
    HIControlRef c = createCustomControl(window, {0, 0, 90, 50}, StaticText::GetClassReference());
    auto* text = objectOf<StaticText>(c);
    EXPECT_EQ(text->GetTextDeltaSpace(), 0); // no text
    text->SetText("Hi");
    // Zero or negative means the text fits in the 50 pixels of height; a positive value is the
    // height still lacking.
    EXPECT_LE(text->GetTextDeltaSpace(), 0);
    text->SetText("A long text that needs many lines in a narrow box of ninety pixels");
    EXPECT_GT(text->GetTextDeltaSpace(), 0);
}

TEST_F(TextControls, LinkOpensItsURLOnlyThroughTheLauncher) {
    HIControlRef c = createCustomControl(window, {5, 5, 95, 25}, HiperLink::GetClassReference());
    auto* link = objectOf<HiperLink>(c);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->GetTextFontSize(), 12);
    EXPECT_EQ(link->GetTextFontColor(), (RGBColor{0, 0, 0xFFFF}));
    EXPECT_EQ(link->onHit(129, 0), kParamErr); // no URL
    EXPECT_TRUE(spawned.empty());

    // The characters ; & and | mean something to a shell. The URL must arrive whole as one
    // argument, which shows that no shell splits it.
    std::string url = "https://example.org/a;b&c|d";
    ASSERT_EQ(setCustomControlData(c, 0, kLinkDataTag, &url, sizeof url), 0);
    setMouseTracker([](const std::function<void(Point)>&) { return Point{55, 40}; });
    EXPECT_EQ(handleCustomControlClick(c, {15, 15}, 0), 129);
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0], (std::vector<std::string>{"xdg-open", url}));

    std::string bad = "file:///etc/passwd";
    // The setter takes the URL; it is the hit that refuses it, so the count of spawned commands
    // stays at 1.
    link->SetLinkURL(bad);
    EXPECT_EQ(link->onHit(129, 0), kParamErr);
    EXPECT_EQ(spawned.size(), 1u);
}

TEST_F(TextControls, LinkCursorAndDrawing) {
    HIControlRef c = createCustomControl(window, {5, 5, 95, 25}, HiperLink::GetClassReference());
    auto* link = objectOf<HiperLink>(c);
    EXPECT_TRUE(handleCustomControlSetCursor(c, {10, 10}, 0));
    EXPECT_EQ(currentThemeCursor(), kThemePointingHandCursor);
    // Ending the tracking with part 0 must bring the arrow back without another mouse move.
    link->onEndTrack(0);
    EXPECT_EQ(currentThemeCursor(), kThemeArrowCursor);
    link->SetText("Daubery");
    drawCustomControl(c);
    EXPECT_TRUE(looksLike({0, 0, 100, 30}, "link"));
}

} // namespace
} // namespace Widgetry

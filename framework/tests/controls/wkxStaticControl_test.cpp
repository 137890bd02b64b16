/*
 * Checks the frames, icons and texts that a window shows but that take no clicks, mostly by
 * comparing drawn pixels with stored pictures. Icons come from a resource source that the fixture
 * installs for the length of a test. A control is drawn by a direct draw() or through an update,
 * where invalidateRect() marks the content and drain() handles what is pending. Setting a text or
 * new bounds redraws without either.
 */
#include "daubery_build/SourcePath.h"
#include "framework/controls/wkxControlFactory.h"
#include "framework/controls/wkxStaticControl.h"
#include "framework/events/wkxXcept.h"
#include "framework/tests/windows/WindowTestSetup.h"

#include "platform/display/tests/GoldenImage.h"
#include "platform/toolbox/Resources.h"
#include "platform/toolbox/Theme.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace {

using Strings = std::vector<std::string>;

std::string golden(const char* name) {
    return (daubery_build::sourcePathOf(__FILE__).parent_path() / "golden" / name).string();
}

// Icons by id and by name: a smiling face, and a checkerboard.
struct Icons : plat::ResourceSource {
    std::vector<uint8_t> smile() const {
        std::vector<uint8_t> bits(128, 0);
        auto set = [&](int x, int y) {
            // 128 bytes are 32 rows of 4, with the leftmost pixel in the high bit: (10, 9) is byte
            // 9 * 4 + 1 = 37, bit 0x80 >> 2 = 0x20.
            bits[size_t(y) * 4 + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        };
        for (int i = 4; i < 28; ++i) {
            set(i, 2), set(i, 29), set(2, i), set(29, i); // the outline
        }
        for (int y = 9; y < 13; ++y)
            for (int x : {10, 11, 20, 21})
                set(x, y); // eyes
        // The three pixels at either end lie one row higher, which bends the line into a smile.
        for (int x = 9; x < 23; ++x)
            set(x, 21 + (x < 12 || x > 19 ? -1 : 0)); // mouth
        return bits;
    }
    std::optional<std::vector<uint8_t>> get(uint32_t type, int16_t id) const override {
        if (type == kwkxIconType && id == 128) return smile();
        // 100 bytes where a 32 by 32 icon has 128, for the test of data that ends early.
        if (type == kwkxIconType && id == 129) return std::vector<uint8_t>(100, 0xFF); // too short
        return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> getNamed(uint32_t type,
                                                 std::string_view name) const override {
        if (type == kwkxIconType && name == "smile") return smile();
        return std::nullopt;
    }
};

struct Statics : WindowFixture {
    Icons icons;
    void SetUp() override {
        WindowFixture::SetUp();
        plat::setResourceSource(&icons);
    }
    void TearDown() override {
        // The source is a member of this fixture and dies with it, so the platform must not keep
        // the pointer.
        plat::setResourceSource(nullptr);
        WindowFixture::TearDown();
    }
    // A shown window drawn once, its screen composed.
    ProbeWindow* window(dcRect bounds = {10, 30, 130, 110}) { return shown("w", bounds); }
};

TEST_F(Statics, AFrameDrawsAOnePixelOutlineAndMovingItErasesTheOldPlace) {
    ProbeWindow* w = window();
    auto* frame = new wkxStaticFrame(w, 1, {10, 10, 50, 40});
    EXPECT_EQ(frame->savedBounds(), (wkxQDRect{10, 10, 40, 50}));
    drain(); // nothing pending: draw it through an update
    w->invalidateRect(w->contentRect());
    drain();
    EXPECT_TRUE(plat::testing::matchesGolden(*content(w), golden("frame.png")));
    // No drain() comes before the comparison: setBounds() has to erase and redraw by itself.
    frame->setBounds({60, 20}, {110, 70});
    EXPECT_TRUE(plat::testing::matchesGolden(*content(w), golden("frame-moved.png")));
}

TEST_F(Statics, AnIconDrawsTheNamedResourceScaledIntoItsRectangle) {
    ProbeWindow* w = window();
    auto* byName = new wkxStaticIcon(w, 5, {8, 8, 40, 40}, "smile");
    // With no name, the control's own id picks the resource. This 64 by 64 rectangle doubles the
    // icon, while the first one shows it at its own size of 32.
    auto* byId = new wkxStaticIcon(w, 128, {50, 8, 114, 72}, nullptr);
    byName->draw({});
    byId->draw({});
    EXPECT_TRUE(plat::testing::matchesGolden(*content(w), golden("icons.png")));
}

TEST_F(Statics, AMissingOrShortIconFailsWithCode2AndLeavesNoControlBehind) {
    ProbeWindow* w = window();
    for (const char* name : {"frown", ""}) {
        try {
            new wkxStaticIcon(w, 5, {0, 0, 32, 32}, name);
            ADD_FAILURE() << name;
        } catch (const wkxXcept& e) {
            EXPECT_EQ(e.code(), 2) << name;
        }
    }
    EXPECT_THROW(new wkxStaticIcon(w, 129, {0, 0, 32, 32}, nullptr), wkxXcept);
    // A throwing constructor still runs the destructors of its finished base parts. The control
    // must be out of the window's list by then, or the window would later delete a dead pointer.
    EXPECT_TRUE(w->controls().empty());
}

TEST_F(Statics, TextWrapsInItsRectangleAndSetTextRedrawsAtOnce) {
    ProbeWindow* w = window();
    auto* text = new wkxStaticText(w, 3, {6, 6, 114, 40}, "Hello there, painter!");
    w->invalidateRect(w->contentRect());
    drain();
    EXPECT_TRUE(plat::testing::matchesGolden(*content(w), golden("text.png")));
    // The picture is compared below without a drain(), so setText() must draw on its own.
    text->setText("A longer text wraps within the same rectangle and is cut off below it.");
    EXPECT_STREQ(text->getText().cString(),
                 "A longer text wraps within the same rectangle and is cut off below it.");
    EXPECT_TRUE(plat::testing::matchesGolden(*content(w), golden("text-wrapped.png")));
}

TEST_F(Statics, AccentedTextDrawsEveryCharacter) {
    ProbeWindow* w = window();
    auto* text = new wkxStaticText(w, 3, {6, 6, 114, 40}, "caf\xC3\xA9");
    EXPECT_EQ(text->getTextLength(), 4) << "UTF-16 units, not bytes";
    text->draw({});
    const auto accented = content(w);
    text->setText("caf");
    const auto plain = content(w);
    // The last letter is drawn: the pictures differ right of "caf".
    bool differs = false;
    // One differing pixel is enough: if the accented letter were dropped, both pictures would be
    // the same.
    for (int y = 6; y < 40 && !differs; ++y)
        for (int x = 6; x < 114; ++x)
            if (accented->pixel(x, y) != plain->pixel(x, y)) differs = true;
    EXPECT_TRUE(differs);
}

TEST_F(Statics, ADisabledTextIsDrawnInTheDimmedInk) {
    ProbeWindow* w = window();
    auto* text = new wkxStaticText(w, 3, {6, 6, 114, 40}, "Make a movie");
    // The darkest red component drawn in the text's rectangle.
    const auto darkest = [&] {
        text->draw({});
        const auto shot = content(w);
        // Starts at the brightest value and keeps the least red byte, bits 16 to 23 of a pixel.
        uint32_t least = 255;
        for (int y = 6; y < 40; ++y)
            for (int x = 6; x < 114; ++x)
                least = std::min(least, (shot->pixel(x, y) >> 16) & 0xFF);
        return least;
    };
    EXPECT_LE(darkest(), uint32_t(plat::theme::kControlText.r) + 8);
    text->setEnabled(0);
    // Even the darkest pixel may now be no darker than the dimmed ink, with 8 steps of leeway, so
    // a single stroke in the normal ink would fail here.
    EXPECT_GE(darkest(), uint32_t(plat::theme::kControlTextDisabled.r) - 8);
    text->setEnabled(1);
    EXPECT_LE(darkest(), uint32_t(plat::theme::kControlText.r) + 8);
}

TEST_F(Statics, StaticControlsNeverTakeAClickAndSendNoNotice) {
    ProbeWindow* w = window();
    new wkxStaticText(w, 1, {0, 0, 100, 60}, "Click me");
    new wkxStaticFrame(w, 2, {0, 0, 100, 60});
    new wkxStaticIcon(w, 3, {0, 0, 32, 32}, "smile");
    auto* under = new ProbeControl(w, 4, {0, 0, 20, 20});
    (void)under;
    // The newest controls are static: the press reaches the one under them.
    // (ProbeControl is older, so it is after them in the list.)
    log.clear();
    // The window's content starts at (10, 30), so this is local (5, 5), within the probe and the
    // three static controls over it.
    auto press = record(plat::kMouseDown, 10 + 5, 30 + 5);
    wkxDispatchEvent(press);
    // Local (50, 50) lies on the text and the frame but outside the probe, so the click falls
    // through to the window's content.
    auto bare = record(plat::kMouseDown, 10 + 50, 30 + 50);
    wkxDispatchEvent(bare);
    EXPECT_EQ(log, (Strings{"w.notice 0 4", "w.contentClick 50,50"}));
}

TEST_F(Statics, TwoWindowsWithTheirControlsComposeToTheGoldenScreen) {
    ProbeWindow* back = make("back", {16, 36, 196, 150});
    // Overlaps the back window from (120, 96) to (196, 150) on the screen, so the picture also
    // checks which of the two is on top.
    ProbeWindow* front = make("front", {120, 96, 304, 224});
    new wkxStaticText(back, 1, {8, 8, 172, 60}, "Pick a colour and paint!");
    new wkxStaticIcon(back, 2, {8, 70, 40, 102}, "smile");
    new wkxStaticFrame(front, 1, {6, 6, 178, 122});
    new wkxStaticText(front, 2, {12, 12, 172, 60}, "A dialog in front");
    back->show();
    front->show();
    drain();
    plat::windowServer().compose();
    EXPECT_TRUE(plat::testing::matchesGolden(plat::windowServer().screen(), golden("screen.png")));
}

TEST_F(Statics, FactoriesAreFoundByClassNameWithoutRegardToCase) {
    ProbeWindow* w = window();
    struct Case {
        const char* name;
        const wkxClassRecord* kind;
    };
    const Case cases[] = {{"wkxStaticFrame", &wkxStaticFrameClass},
                          {"WKXSTATICTEXT", &wkxStaticTextClass},
                          {"wkxstaticicon", &wkxStaticIconClass}};
    for (const Case& c : cases) {
        wkxControlFactory f = wkxFindControlFactory(c.name);
        ASSERT_NE(f, nullptr) << c.name;
        // One argument list serves the three kinds: the text takes "smile" as its words, the icon
        // as the name of its resource.
        wkxControl* made = f(w, 9, {0, 0, 32, 32}, "smile");
        EXPECT_TRUE(made->isKindOf(*c.kind)) << c.name;
        EXPECT_TRUE(made->isKindOf(wkxStaticControlClass)) << c.name;
        EXPECT_FALSE(made->isHitTestable()) << c.name;
    }
    // A longer name that merely begins like a known one finds nothing.
    EXPECT_EQ(wkxFindControlFactory("wkxStaticFrames"), nullptr);
    EXPECT_EQ(wkxFindControlFactory(nullptr), nullptr);
}

} // namespace

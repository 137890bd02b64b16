/*
 * Checks link buttons from two sides: the cursor rectangles they add to an RCursorRects list,
 * which then switches the cursor as the mouse moves, and the links they pass to the launcher. The
 * fixture replaces the process-wide main bundle, cursor manager and spawner, so no program is
 * started and the arguments are recorded instead. The hand picture comes from the bundle's
 * resources, so a test that expects a cursor has to call writeCursor before resetCursorRects. The
 * loaded picture is shared between buttons and must be forgotten between tests.
 */
#include "framework/bridges/RLinkButton.h"

#include "framework/cursors/CMCursorManager.h"
#include "framework/tests/windows/WindowTestSetup.h"

#include "platform/core/bundle/Bundle.h"
#include "platform/launch/Launcher.h"
#include "platform/toolbox/Window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// A baseline TIFF of 8-bit RGB pixels, one strip, little-endian.
std::vector<uint8_t> tiffOf(int width, int height, const std::vector<uint8_t>& rgb) {
    // The caller must pass width x height x 3 bytes in rgb; the size is written to the file as
    // given and not compared with the dimensions.
    std::vector<uint8_t> out;
    // Low byte first, to match the "II" mark at the start of the file.
    auto u16 = [&](uint32_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    };
    auto u32 = [&](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    // Must equal the number of entry() calls below, because the offsets after the directory are
    // computed from it.
    const uint32_t entries = 9;
    const uint32_t ifd = 8;
    // The directory starts at 8 and takes 2 + 9 x 12 + 4 = 114 bytes, so the bit depths lie at 122
    // and the pixels, 6 bytes later, at 128.
    const uint32_t bits = ifd + 2 + entries * 12 + 4; // three 16-bit values
    const uint32_t pixels = bits + 6;
    out.insert(out.end(), {'I', 'I'});
    u16(42);
    u32(ifd);
    u16(entries);
    // The value is written as 32 bits even for the 16-bit type 3. In little-endian order its low
    // half comes first, which is where a reader looks for a single short value.
    auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        u16(tag);
        u16(type);
        u32(count);
        u32(value);
    };
    // TIFF wants the entries in ascending order of their tags, so a new one has to go in at its
    // place.
    entry(256, 4, 1, uint32_t(width));
    entry(257, 4, 1, uint32_t(height));
    // Three 16-bit values take 6 bytes and do not fit the 4-byte value field, so the entry holds
    // their offset instead.
    entry(258, 3, 3, bits);
    entry(259, 3, 1, 1); // no compression
    entry(262, 3, 1, 2); // RGB
    entry(273, 4, 1, pixels);
    entry(277, 3, 1, 3);
    entry(278, 4, 1, uint32_t(height));
    entry(279, 4, 1, uint32_t(rgb.size()));
    // Offset of the next directory; zero ends the chain after one picture.
    u32(0);
    u16(8), u16(8), u16(8);
    out.insert(out.end(), rgb.begin(), rgb.end());
    return out;
}

// A program bundle of its own as the main bundle, a cursor manager, and a
// window with a link button.
struct LinkButtons : WindowFixture {
    fs::path bundle;
    // One argument list for each launch, added by the spawner that SetUp installs.
    std::vector<std::vector<std::string>> spawned;
    void SetUp() override {
        WindowFixture::SetUp();
        // One bundle per test process: ctest runs the cases side by side.
        bundle = fs::path(testing::TempDir()) / ("LinkTest-" + std::to_string(getpid())) / "LinkTest.app";
        // Clears what an earlier case may have left, so that a test starts without a cursor
        // picture.
        fs::remove_all(bundle);
        fs::create_directories(bundle / "Contents" / "Resources");
        plat::Bundle::setMainForTesting(bundle);
        // The shared cursor outlives a test. Kept, it would hide that the new bundle has no
        // picture yet.
        RLinkButton::forgetSharedCursorForTesting();
        CMSetCursorManagerForTesting(std::make_unique<CMCursorManager>());
        // The lambda holds this fixture's address, so TearDown must take it out before the fixture
        // goes.
        plat::setSpawner([this](const std::vector<std::string>& argv) {
            spawned.push_back(argv);
            return plat::kStatusOK;
        });
    }
    void TearDown() override {
        plat::setSpawner(nullptr);
        CMSetCursorManagerForTesting(nullptr);
        RLinkButton::forgetSharedCursorForTesting();
        plat::Bundle::setMainForTesting({});
        // The parent is the folder named after the process, which goes together with the bundle
        // inside it.
        fs::remove_all(bundle.parent_path());
        WindowFixture::TearDown();
    }
    // A 6 x 2 picture: red but for a blue last column.
    void writeCursor() {
        // The one blue column makes a mirrored or wrongly sized picture show up: (0, 0) must be
        // red and (5, 1) blue.
        std::vector<uint8_t> rgb;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 6; ++x)
                rgb.insert(rgb.end(), x == 5 ? std::initializer_list<uint8_t>{0, 0, 255}
                                             : std::initializer_list<uint8_t>{255, 0, 0});
        const auto bytes = tiffOf(6, 2, rgb);
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before a button reads it.
        std::ofstream(bundle / "Contents" / "Resources" / "PointingHandCursor.tiff",
                      std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
};

TEST_F(LinkButtons, TheHandCursorCoversTheVisibleButton) {
    ProbeWindow* w = make("w", {10, 30, 130, 110});
    w->show();
    auto* button = new RLinkButton(w, 1, {100, 10, 160, 30}, "Home", "https://example.org/");
    RCursorRects rects;
    // No picture yet: no rectangle, and the next call tries again.
    button->resetCursorRects(rects);
    EXPECT_TRUE(rects.entries().empty());
    writeCursor();
    button->resetCursorRects(rects);
    ASSERT_EQ(rects.entries().size(), 1u);
    const RCursorRects::Entry& entry = rects.entries()[0];
    // Clipped to the window's content (120 wide).
    EXPECT_EQ(entry.rect, (dcRect{100, 10, 120, 30}));
    EXPECT_EQ(entry.cursor.hotSpot, (plat::PixelPoint{5, 0}));
    ASSERT_TRUE(entry.cursor.pixels);
    EXPECT_EQ(entry.cursor.pixels->width(), 6);
    EXPECT_EQ(entry.cursor.pixels->height(), 2);
    // Pixels read as alpha, red, green, blue from the top byte down, here fully opaque.
    EXPECT_EQ(entry.cursor.pixels->pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(entry.cursor.pixels->pixel(5, 1), 0xFF0000FFu);
    // One cursor shared by every link button.
    const plat::Surface* first = entry.cursor.pixels.get();
    // Adding a rectangle may move the list's storage, so the entry reference is not used from here
    // on; the surface pointer was taken out first.
    auto* other = new RLinkButton(w, 2, {10, 40, 60, 60}, "Mail", "mailto:a@example.org");
    other->resetCursorRects(rects);
    ASSERT_EQ(rects.entries().size(), 2u);
    EXPECT_EQ(rects.entries()[1].cursor.pixels.get(), first);

    // The mouse over a link shows the hand; elsewhere the arrow.
    plat::SystemCursor shape;
    // The points are in window content coordinates. 110 lies in the clipped rectangle from 100 to
    // 120; 125 would still be inside the button's own bounds, but is past the clip and gives the
    // arrow. While a picture is the cursor, systemShape returns false, so shape is read only after
    // it returned true.
    EXPECT_TRUE(rects.update({110, 20}));
    EXPECT_FALSE(plat::cursors().systemShape(&shape));
    EXPECT_FALSE(rects.update({125, 20}));
    ASSERT_TRUE(plat::cursors().systemShape(&shape));
    EXPECT_EQ(shape, plat::SystemCursor::Arrow);
}

TEST_F(LinkButtons, TheCursorFollowsTheMouseOverTheWindow) {
    writeCursor();
    ProbeWindow* w = make("w", {10, 30, 130, 110});
    w->show();
    auto* button = new RLinkButton(w, 1, {20, 10, 60, 30}, "Home", "https://example.org/");
    RCursorRects rects;
    button->resetCursorRects(rects);
    rects.attach(w);
    // plat::Point takes the vertical coordinate first, hence the swapped order.
    auto moveTo = [&](int16_t h, int16_t v) {
        plat::CarbonEvent moved(plat::kClassMouse, plat::kMouseKindMoved);
        moved.set(plat::kParamMouseLocation, plat::Point{v, h});
        w->windowRef()->target().send(moved);
    };
    // The event carries a global position, so the content point is converted first. Adding 40
    // moves from x 30 to 70, past the button's right edge at 60.
    const dcPoint over = w->localToGlobal({30, 20});
    plat::SystemCursor shape;
    moveTo(over.x, over.y);
    EXPECT_FALSE(plat::cursors().systemShape(&shape)); // the hand's picture
    moveTo(over.x + 40, over.y);
    EXPECT_TRUE(plat::cursors().systemShape(&shape));
    // The mouse then goes back over the button; a list that still followed it would bring the hand
    // back.
    rects.detach();
    moveTo(over.x, over.y);
    EXPECT_TRUE(plat::cursors().systemShape(&shape)); // no longer followed
}

TEST_F(LinkButtons, AHiddenOrScrolledOffButtonHasNoCursorRect) {
    // With the picture in place, an empty list can be put down to the buttons and not to a missing
    // cursor.
    writeCursor();
    ProbeWindow* w = make("w", {10, 30, 130, 110});
    w->show();
    // Starts at x 200 while the content is 120 wide, so nothing of it is left after clipping.
    auto* outside = new RLinkButton(w, 1, {200, 10, 260, 30}, "Far", "https://example.org/");
    auto* hidden = new RLinkButton(w, 2, {10, 10, 60, 30}, "Hidden", "https://example.org/");
    hidden->setVisible(0);
    RCursorRects rects;
    outside->resetCursorRects(rects);
    hidden->resetCursorRects(rects);
    EXPECT_TRUE(rects.entries().empty());
}

TEST_F(LinkButtons, LinksOpenOnlyThroughTheLauncherAsOneArgument) {
    ProbeWindow* w = make("w", {10, 30, 130, 110});
    struct Case {
        const char* link;
        bool opens;
    };
    // The `$(id)` in the first link would mean something to a shell; here it must come through
    // unchanged as part of one argument. The refused links have a space, another scheme, a leading
    // dash or no text.
    const Case cases[] = {
        {"https://example.org/a?b=1&c=$(id)", true},
        {"mailto:someone@example.org", true},
        {"https://example.org/a; rm -rf ~", false}, // spaces
        {"file:///etc/passwd", false},
        {"-x", false},
        {"", false},
    };
    auto* button = new RLinkButton(w, 1, {10, 10, 60, 30}, "Link", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        // Emptied for each case, so that a refused link is seen to start nothing.
        spawned.clear();
        button->setLink(c.link);
        EXPECT_EQ(button->openLink(), c.opens ? plat::kStatusOK : plat::kStatusParam);
        if (c.opens) {
            ASSERT_EQ(spawned.size(), 1u);
            EXPECT_EQ(spawned[0], (std::vector<std::string>{"xdg-open", c.link}));
        } else {
            EXPECT_TRUE(spawned.empty());
        }
    }
    // A press opens the link.
    spawned.clear();
    button->setLink("https://example.org/");
    button->press();
    EXPECT_EQ(spawned.size(), 1u);
}

} // namespace

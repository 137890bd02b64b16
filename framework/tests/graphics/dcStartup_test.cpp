/*
 * Exercises graphics start-up, display mode changes and shutdown on a headless screen. A test sets
 * the scene first, with profile text and a display-changed event, because dcInitGraphics works
 * from what is in place when it runs. Results are read back from the shared start-up state, the
 * globals, the port and font tables and the platform's current mode. That state outlives a single
 * test, so the fixture shuts graphics down after each one.
 */
#include "framework/graphics/dcStartup.h"

#include "framework/bitmaps/bmDecode.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/dcText.h"
#include "framework/graphics/ports.h"
#include "framework/tests/config/ProfileFixture.h"
#include "platform/display/DisplayModes.h"
#include "platform/gfx/GraphicsPort.h"

#include <string>
#include <vector>

namespace {

// Gives each test a fresh profile, event hub and display mode source, with the screen at 800x600
// and 32 bits. The expected numbers below build on that mode unless a test calls screen() again.
class StartupTest : public ProfileFixture {
  protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        plat::resetEvents();
        plat::installDisplayModes(
            std::make_unique<plat::DisplayModes>(plat::makeHeadlessModeSource()));
        // Comes last in the set-up, once the headless modes are installed, since mainMode() is
        // expected to report the size and depth this event carries.
        screen(800, 600, 32);
    }
    void TearDown() override {
        // Runs even when an ASSERT ended the test early. A test that has already shut down loses
        // nothing by it, because a second shutdown does no work.
        dcShutdownGraphics();
        // This global is reset by hand so that a hook set in one test does not reach the next.
        dcGetGlobals().fontUse = nullptr;
        plat::installDisplayModes(nullptr);
        plat::resetEvents();
        ProfileFixture::TearDown();
    }
    static void screen(int16_t w, int16_t h, int16_t depth) {
        // The event takes the depth first and then width and height, unlike this helper's own
        // parameter order.
        plat::events().displayChanged({depth, w, h});
    }
    // The default profile's text, seen from the next start-up on.
    void settings(const std::string& text) {
        write("Test.app/Contents/Resources/QUORVL.INI", text);
        // The profile is restarted so that the new text is read. An ASSERT that fails in here
        // returns from this helper alone; the calling test carries on.
        profileShutdown();
        ASSERT_EQ(0, profileStartup());
    }
    static dcDisplayMode mode(uint16_t w, uint16_t h, uint16_t depth) {
        dcDisplayMode m;
        m.width = w;
        m.height = h;
        m.depth = depth;
        return m;
    }
    // Asks the platform rather than the start-up state, so a test can tell a real switch of the
    // screen from a mode that was merely recorded.
    static plat::DisplayMode mainMode() { return plat::displayModes().current(); }
};

TEST_F(StartupTest, StartsWithoutSettings) {
    // The request fits because 640, 480 and 16 are no larger than the screen's 800, 600 and 32.
    // What is recorded afterwards is the screen's mode, not the request.
    const dcDisplayMode request = mode(640, 480, 16);
    ASSERT_EQ(0, dcInitGraphics(&request, 0));
    EXPECT_EQ(0, dcGetLastError());
    const dcStartupState& s = dcGetStartupState();
    EXPECT_EQ(1, s.initialised);
    EXPECT_EQ(0, s.displayChangesOff);
    EXPECT_EQ(800, s.displayMode.width);
    EXPECT_EQ(600, s.displayMode.height);
    EXPECT_EQ(32, s.displayMode.depth);
    EXPECT_NE(nullptr, s.displayMode.device);
    EXPECT_EQ(32, dcGetGlobals().defaultDepth);
    EXPECT_EQ(0x00480000u, s.scratchPixMap.hResolution);
    EXPECT_EQ(1, s.scratchPixMap.componentCount);
    // The request was read, not changed; the screen was not switched.
    EXPECT_EQ(16, request.depth);
    EXPECT_EQ((plat::DisplayMode{800, 600, 32}), mainMode());
    // The default font: the system font at 12, plain, index 1.
    EXPECT_EQ(1, dcGetGlobals().defaultFont);
    const dcFontRecord* f = dcFontAt(0);
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(12, f->size);
    EXPECT_EQ(0, f->style);
    EXPECT_TRUE(bmDecompressors().empty());
    // Ports made now hold the default font and can draw bitmaps.
    EXPECT_NE(0, dcNewMemoryPort(8, 8, 0, nullptr, 0));
    EXPECT_EQ(1, dcFontAt(0)->useCount);
    EXPECT_NE(nullptr, dcGetGlobals().drawBitmap);
}

// One start-up attempt. The screen is compared with `after` on failures too, so a refused request
// must leave the mode alone.
struct ModeCase {
    const char* settings;
    int16_t w, h, depth; // the screen
    dcDisplayMode request;
    uint16_t allowSwitch;
    int32_t result;
    plat::DisplayMode after; // the screen afterwards
};

TEST_F(StartupTest, DisplayModeAtStartUp) {
    auto m = [](uint16_t w, uint16_t h, uint16_t d) { return mode(w, h, d); };
    const char* offLower = "[Graphics]\rfEnableDisplayChange=false\r";
    // The word "false" turns switching off in any mix of cases. "no" does not count as false,
    // which is why the saysNo row still ends in an error.
    const char* offMixed = "[Graphics]\rfEnableDisplayChange=FaLsE\r";
    const char* saysNo = "[Graphics]\rfEnableDisplayChange=no\r";
    // Width and height must fit the screen, and allowSwitch does not help there: 1024 against 800
    // fails with 0 and with 1. Depth can be switched: 24 on a 16-bit screen goes to 32, and 12 on
    // a 32-bit screen goes to 16. Without allowSwitch a shallower request passes unswitched, while
    // 24 on 16 bits fails. With changes off in the settings, even 1024x768 is accepted and the
    // screen stays as it was.
    const ModeCase cases[] = {
        {"", 800, 600, 32, m(640, 480, 16), 0, 0, {800, 600, 32}},
        {"", 800, 600, 32, m(1024, 768, 16), 0, dcErrDisplayMode, {800, 600, 32}},
        {"", 800, 600, 32, m(1024, 768, 16), 1, dcErrDisplayMode, {800, 600, 32}},
        {offLower, 800, 600, 32, m(1024, 768, 16), 1, 0, {800, 600, 32}},
        {offMixed, 800, 600, 16, m(0xFFFF, 0xFFFF, 0xFFFF), 1, 0, {800, 600, 16}},
        {saysNo, 800, 600, 32, m(1024, 768, 16), 0, dcErrDisplayMode, {800, 600, 32}},
        // Any mode: with switching the screen goes to 32 bits.
        {"", 800, 600, 16, m(0xFFFF, 0xFFFF, 0xFFFF), 1, 0, {800, 600, 32}},
        {"", 800, 600, 16, m(0xFFFF, 0xFFFF, 0xFFFF), 0, 0, {800, 600, 16}},
        // A depth the screen can show is switched to, up or down.
        {"", 800, 600, 16, m(640, 480, 24), 1, 0, {800, 600, 32}},
        {"", 800, 600, 32, m(640, 480, 12), 1, 0, {800, 600, 16}},
        {"", 800, 600, 16, m(640, 480, 24), 0, dcErrDisplayMode, {800, 600, 16}},
    };
    for (const ModeCase& c : cases) {
        // Settings and screen are both set again for each row, since an earlier row may have
        // switched the depth.
        settings(c.settings);
        screen(c.w, c.h, c.depth);
        EXPECT_EQ(c.result, dcInitGraphics(&c.request, c.allowSwitch))
            << c.settings << " " << c.request.width << "x" << c.request.depth;
        EXPECT_EQ(c.after, mainMode()) << c.settings << " " << c.request.width;
        // Ties the flag to the result both ways: success sets it to 1, and a failed start must not
        // leave it at 1.
        EXPECT_EQ(c.result == 0, dcGetStartupState().initialised == 1);
        dcShutdownGraphics();
    }
}

TEST_F(StartupTest, DefaultDepthFollowsTheScreen) {
    const struct {
        int16_t depth;
        // A 24-bit screen gives a default depth of 32; the other depths listed come through
        // unchanged. The null request asks for no particular mode.
        uint16_t expected;
    } cases[] = {{24, 32}, {32, 32}, {16, 16}, {8, 8}};
    for (const auto& c : cases) {
        screen(800, 600, c.depth);
        ASSERT_EQ(0, dcInitGraphics(nullptr, 0));
        EXPECT_EQ(c.expected, dcGetGlobals().defaultDepth) << c.depth;
        dcShutdownGraphics();
    }
}

// dcCheckDisplayMode and dcSetDisplayMode return 1 for success and 0 for refusal, the reverse of
// dcInitGraphics, where 0 is success. Both write the resulting mode into the request, so r is
// filled in anew before each call.
TEST_F(StartupTest, CheckAndSetDisplayMode) {
    ASSERT_EQ(0, dcInitGraphics(nullptr, 0));
    // 0xFFFF accepts whatever height the screen has, while 640 and 8 fit within 800 and 32.
    dcDisplayMode r = mode(640, 0xFFFF, 8);
    ASSERT_EQ(1, dcCheckDisplayMode(&r, 0));
    EXPECT_EQ(800, r.width); // the request becomes the mode in use
    EXPECT_EQ(32, r.depth);
    r = mode(640, 480, 16);
    ASSERT_EQ(1, dcCheckDisplayMode(&r, 1));
    EXPECT_EQ(16, r.depth) << "the depth it would switch to";
    EXPECT_EQ(32, mainMode().depth) << "checking switches nothing";
    r = mode(640, 480, 24);
    ASSERT_EQ(1, dcSetDisplayMode(&r));
    EXPECT_EQ(32, r.depth);
    // A depth of 9 is rounded up to 16, so the screen drops from 32 bits. The platform, the
    // start-up state and the default depth must all agree afterwards.
    r = mode(640, 480, 9);
    ASSERT_EQ(1, dcSetDisplayMode(&r));
    EXPECT_EQ(16, mainMode().depth);
    EXPECT_EQ(16, dcGetStartupState().displayMode.depth);
    EXPECT_EQ(16, dcGetGlobals().defaultDepth);
    // The depth already matches, but 1024 is wider than 800, so the mode is refused.
    r = mode(1024, 480, 16);
    EXPECT_EQ(0, dcSetDisplayMode(&r));
    EXPECT_EQ(0, dcCheckDisplayMode(nullptr, 1));
    // Display changes turned off later: nothing is switched.
    settings("[Graphics]\rfEnableDisplayChange=FALSE\r");
    // Going from 16 to 32 bits would need a switch. Graphics was not restarted after the settings
    // changed, so the new setting has to take effect on a running system.
    r = mode(640, 480, 32);
    EXPECT_EQ(0, dcSetDisplayMode(&r));
    EXPECT_EQ(16, mainMode().depth);
}

TEST_F(StartupTest, WindowPortsTakeTheNewDepthPastFreeSlots) {
    ASSERT_EQ(0, dcInitGraphics(nullptr, 0));
    auto screenSurface = plat::Surface::create(100, 100, 32);
    auto world = plat::GraphicsPort::create(screenSurface, {0, 0, 100, 100});
    const uint16_t first = dcNewWindowPort({0, 0, 10, 10}, world.get());
    const uint16_t second = dcNewWindowPort({0, 0, 10, 10}, world.get());
    const uint16_t third = dcNewWindowPort({0, 0, 10, 10}, world.get());
    const uint16_t offscreen = dcNewMemoryPort(4, 4, 32, nullptr, 0);
    ASSERT_NE(0, third);
    // The walk over the ports must skip an empty slot rather than stop at it, or the second and
    // third ports would keep 32 bits. The off-screen port keeps its own depth in any case.
    ASSERT_EQ(0, dcDisposePort(first)); // a free slot before the others
    dcDisplayMode r = mode(640, 480, 16);
    ASSERT_EQ(1, dcSetDisplayMode(&r));
    EXPECT_EQ(16, dcPortAt(second)->depth());
    EXPECT_EQ(16, dcPortAt(third)->depth());
    EXPECT_EQ(32, dcPortAt(offscreen)->depth());
    dcShutdownGraphics(); // before the world goes
}

// The ports' bitmap drawing installed at start-up keeps to the pixels' size:
// rows past it are refused, on window and off-screen ports alike.
TEST_F(StartupTest, PortsDrawBitmapsWithinTheirSize) {
    ASSERT_EQ(0, dcInitGraphics(nullptr, 0));
    auto screenSurface = plat::Surface::create(8, 8, 32);
    auto world = plat::GraphicsPort::create(screenSurface, {0, 0, 8, 8});
    const uint16_t window = dcNewWindowPort({0, 0, 8, 8}, world.get());
    const uint16_t offscreen = dcNewMemoryPort(8, 8, 32, nullptr, 0);
    // Four rows of four pixels at four bytes each make 64 bytes, which matches rowBytes of 16. A
    // size of 64 is drawn and 63 is refused.
    const std::vector<uint8_t> pixels(4 * 4 * 4, 0x80);
    dcBitmapDraw args;
    args.width = 4;
    args.height = 4;
    args.rowBytes = 16;
    args.format = bmDepth32;
    args.pixels = pixels.data();
    for (uint16_t port : {window, offscreen}) {
        ASSERT_NE(0, port);
        SCOPED_TRACE(port);
        args.size = pixels.size();
        EXPECT_EQ(0, dcPortAt(port)->drawBitmap(args));
        args.size = pixels.size() - 1; // the last row short by a byte
        EXPECT_EQ(dcErrBitmapInvalid, dcPortAt(port)->drawBitmap(args));
    }
    dcShutdownGraphics(); // before the world goes
}

TEST_F(StartupTest, PCGammaStopsStartUp) {
    settings("[Graphics]\rfPCGamma=true\r");
    EXPECT_EQ(1, dcInitGraphics(nullptr, 0));
    EXPECT_EQ(1, dcGetLastError());
    EXPECT_EQ(0, dcGetStartupState().initialised);
    // A refused start leaves pcGamma at 0 as well, and the start after it succeeds once the
    // setting is FALSE, so the failure does not stick.
    EXPECT_EQ(0, dcGetStartupState().pcGamma);
    settings("[Graphics]\rfPCGamma=FALSE\r");
    EXPECT_EQ(0, dcInitGraphics(nullptr, 0));
}

TEST_F(StartupTest, DecompressorsAreKeptAsNamesOnly) {
    // Four of the six entries survive. The nine-letter name is dropped while the eight-letter one
    // fits, and the entry with no value is dropped. The number after the semicolon follows C
    // prefixes, so 0x10 is 16 and 010 is 8; a missing number gives 0.
    settings("[Graphics.Decompressors]\r"
             "first=/no/such/file;5\r"
             "ABCDEFGHI=/x;1\r"
             "hex=/x;0x10\r"
             "EIGHTCHR=/x\r"
             "empty=\r"
             "octal=/x;010\r");
    ASSERT_EQ(0, dcInitGraphics(nullptr, 0));
    const std::vector<bmDecompressor>& list = bmDecompressors();
    ASSERT_EQ(4u, list.size());
    // Newest first; a path that names nothing is still listed: no file is
    // opened and no code loaded.
    EXPECT_EQ("octal", list[0].name);
    EXPECT_EQ(8, list[0].parameter);
    EXPECT_EQ("EIGHTCHR", list[1].name);
    EXPECT_EQ(0, list[1].parameter);
    EXPECT_EQ("hex", list[2].name);
    EXPECT_EQ(16, list[2].parameter);
    EXPECT_EQ("first", list[3].name);
    EXPECT_EQ(5, list[3].parameter);
    for (const bmDecompressor& d : list)
        EXPECT_EQ(nullptr, d.component);
}

TEST_F(StartupTest, ShutdownTwiceDoesTheWorkOnce) {
    ASSERT_EQ(0, dcInitGraphics(nullptr, 0));
    const uint16_t port = dcNewMemoryPort(8, 8, 0, nullptr, 0);
    // The port is left locked and current, and a font is left in the table, so shutdown has to
    // clear up things that are still in use.
    ASSERT_EQ(0, dcLockPort(port));
    ASSERT_NE(-1, dcSetPort(port));
    dcNewFont(nullptr, 30, 0);
    dcShutdownGraphics();
    EXPECT_EQ(0, dcGetStartupState().initialised);
    EXPECT_EQ(nullptr, dcPortAt(port));
    EXPECT_EQ(0, dcGetPort());
    // -1 marks the end of the font list, so a head of -1 means no font is left in use.
    EXPECT_EQ(-1, dcGetGlobals().fonts.usedHead);
    // Serves as a marker: if the second shutdown repeated its work, this late entry would be gone.
    bmDecompressors().push_back({"late", nullptr, 1});
    dcShutdownGraphics();
    EXPECT_EQ(1u, bmDecompressors().size());
    // Removed by hand because the shutdown in TearDown does nothing by now and the list outlives
    // the test.
    bmDecompressors().clear();
}

} // namespace

/*
 * Exercises custom control classes, the drawing context and the image loader, judging each by what
 * it leaves behind: letters in a log, pixels in a port or decoded bytes. The class tests register
 * handlers that append to a local string passed as their user pointer, then draw or dispose of
 * controls and compare the string. The drawing tests paint into an offscreen port and read it
 * back. The image tests write small files into a temporary folder, load them with a requested
 * alpha treatment and check which treatment and which bytes come back.
 */
#include "platform/hitoolbox/CustomControls.h"
#include "platform/hitoolbox/CustomWindows.h"
#include "platform/hitoolbox/DrawContext.h"
#include "platform/image/JpegDecoder.h"

#include "platform/core/tests/TempFolder.h"
#include "platform/hitoolbox/tests/FreshWindowServer.h"

#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>

#include <filesystem>
#include <string>

namespace plat {
namespace {

// Logs the last decimal digit of the event's kind, so the order of arrival can be read from the
// string.
OSStatus recordProc(EventHandlerCall&, CarbonEvent& e, void* user) {
    auto* log = static_cast<std::string*>(user);
    *log += char('0' + e.kind() % 10);
    // Draw is reported as not handled so that it goes on to the base class; with kNoErr here the
    // log would lack its B.
    return e.kind() == kControlKindDraw ? kEventNotHandled : kNoErr;
}

OSStatus baseProc(EventHandlerCall&, CarbonEvent&, void* user) {
    *static_cast<std::string*>(user) += 'B';
    return kNoErr;
}

TEST(ToolboxObjectClasses, RegisteredOnceAndDerivedClassRunsFirst) {
    std::string log;
    const EventTypeSpec types[] = {{kClassControl, kControlKindDraw}};
    ToolboxObjectClassRef base = nullptr, derived = nullptr, again = nullptr;
    ASSERT_EQ(registerToolboxObjectClass("test.Base", nullptr, types, baseProc, &log, &base), 0);
    EXPECT_EQ(registerToolboxObjectClass("test.Base", nullptr, types, baseProc, &log, &again),
              kObjectClassExistsErr);
    // A refused registration leaves the caller's reference as it was.
    EXPECT_EQ(again, nullptr);
    ASSERT_EQ(registerToolboxObjectClass("test.Derived", base, types, recordProc, &log, &derived),
              0);
    // Class names are matched with case: only "test.Derived" was registered.
    EXPECT_EQ(findToolboxObjectClass("test.derived"), nullptr);

    testing::freshWindowServer();
    WindowSpec spec;
    spec.content = {10, 30, 110, 130};
    WindowRef w = windowServer().createWindow(spec);
    HIControlRef c = createCustomControl(w, {0, 0, 20, 20}, derived);
    ASSERT_NE(c, nullptr);
    // Cleared after creation, so that the comparison covers the draw call alone.
    log.clear();
    drawCustomControl(c);
    EXPECT_EQ(log, "4B"); // the derived class passes draw on to its base
    disposeCustomControl(c);
    EXPECT_FALSE(isCustomControl(c));
    // The classes hold the address of log, a local of this test, so they are unregistered before
    // it goes out of scope.
    EXPECT_EQ(unregisterToolboxObjectClass(derived), 0);
    EXPECT_EQ(unregisterToolboxObjectClass(base), 0);
    EXPECT_EQ(unregisterToolboxObjectClass(base), kObjectClassNotFoundErr);
}

// A window disposed of by the window server itself, not as a custom
// window, takes its custom controls with it: each is told and none is left
// behind for a later window.
TEST(ToolboxObjectClasses, ControlsGoWithAWindowTheServerDisposesOf) {
    std::string log;
    // Captures nothing and reaches the log through user, as the plain functions above do.
    auto disposed = [](EventHandlerCall&, CarbonEvent& e, void* user) -> OSStatus {
        if (e.kind() == kControlKindDispose) *static_cast<std::string*>(user) += 'D';
        return kNoErr;
    };
    const EventTypeSpec types[] = {{kClassControl, kControlKindDispose}};
    ToolboxObjectClassRef cls = nullptr;
    ASSERT_EQ(registerToolboxObjectClass("test.Disposed", nullptr, types, disposed, &log, &cls),
              0);
    testing::freshWindowServer();
    WindowSpec spec;
    spec.content = {10, 30, 110, 130};
    WindowRef w = windowServer().createWindow(spec);
    HIControlRef a = createCustomControl(w, {0, 0, 20, 20}, cls);
    HIControlRef b = createCustomControl(w, {20, 0, 40, 20}, cls);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    windowServer().disposeWindow(w);
    // One D for each of the two controls, so neither was dropped silently or told twice.
    EXPECT_EQ(log, "DD");
    EXPECT_FALSE(isCustomControl(a));
    EXPECT_FALSE(isCustomControl(b));
    EXPECT_TRUE(customControlsOf(w).empty());
    EXPECT_EQ(unregisterToolboxObjectClass(cls), 0);
}

TEST(DrawContext, YGoesUpFromThePortBottom) {
    auto port = GraphicsPort::createOffscreen(8, 6, 32);
    ASSERT_TRUE(port);
    {
        auto cg = DrawContext::begin(*port);
        ASSERT_TRUE(cg);
        cg->setFillColor(1, 0, 0, 1);
        // Origin (1, 0) and size (2, 2) cover columns 1 and 2 and heights 0 and 1. In a port 6
        // rows high, height 0 is row 5 and height 1 is row 4, so row 3 and column 0 must stay
        // unpainted.
        cg->fillRect({{1, 0}, {2, 2}}); // the bottom two rows
    }
    EXPECT_EQ(port->getPixel(1, 5), (RGB{255, 0, 0}));
    EXPECT_EQ(port->getPixel(2, 4), (RGB{255, 0, 0}));
    EXPECT_NE(port->getPixel(1, 3), (RGB{255, 0, 0}));
    EXPECT_NE(port->getPixel(0, 5), (RGB{255, 0, 0}));
}

TEST(DrawContext, ImagesAreDrawnUpright) {
    auto image = makeImage(1, 2, CGImageAlphaInfo::NoneSkipFirst);
    // Four bytes a pixel, the first one skipped, then red, green and blue; the first pixel is the
    // top row.
    image->pixels = {0, 255, 0, 0, 0, 0, 0, 255}; // red above blue
    auto port = GraphicsPort::createOffscreen(1, 2, 32);
    {
        auto cg = DrawContext::begin(*port);
        cg->drawImage({{0, 0}, {1, 2}}, *image);
    }
    EXPECT_EQ(port->getPixel(0, 0), (RGB{255, 0, 0}));
    EXPECT_EQ(port->getPixel(0, 1), (RGB{0, 0, 255}));
}

// A 2 x 1 picture: an opaque red pixel and a half-transparent green one.
struct ImageFiles : ::testing::Test {
    plat::testing::TempFolder dir;
    std::filesystem::path writePng(bool alpha) {
        auto path = dir / (alpha ? "a.png" : "b.png");
        // Zeroed because libpng's simplified interface needs its opaque pointer to be null before
        // the write.
        png_image png{};
        png.version = PNG_IMAGE_VERSION;
        png.width = 2;
        png.height = 1;
        png.format = alpha ? PNG_FORMAT_ARGB : PNG_FORMAT_RGB;
        const uint8_t argb[] = {255, 255, 0, 0, 128, 0, 255, 0};
        const uint8_t rgb[] = {255, 0, 0, 0, 255, 0};
        // EXPECT, not ASSERT, because a fatal assertion returns without a value and this helper
        // must return a path. A row stride of 0 tells libpng that the rows are tightly packed.
        EXPECT_TRUE(png_image_write_to_file(&png, path.c_str(), 0, alpha ? argb : rgb, 0, nullptr));
        return path;
    }
    std::filesystem::path writeTiff() {
        auto path = dir / "a.tiff";
        TIFF* t = TIFFOpen(path.c_str(), "w");
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 2);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, 1);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 4);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        // Unassociated alpha means that the colours are not multiplied by it, so the
        // half-transparent green is stored as 255. The row below is in RGBA order, unlike the ARGB
        // bytes of the PNG.
        uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
        uint8_t row[] = {255, 0, 0, 255, 0, 255, 0, 128};
        TIFFWriteScanline(t, row, 0, 0);
        // Closing writes out the directory, without which the file could not be loaded.
        TIFFClose(t);
        return path;
    }
};

TEST_F(ImageFiles, AlphaTreatments) {
    auto premult = loadImageFile(writePng(true), CGImageAlphaInfo::PremultipliedFirst);
    ASSERT_TRUE(premult);
    EXPECT_EQ(premult->alpha, CGImageAlphaInfo::PremultipliedFirst);
    // Bytes 4 to 7 are the second pixel as A, R, G, B. Green becomes 255 * 128 / 255 = 128.
    EXPECT_EQ(std::vector<uint8_t>(premult->pixels.begin() + 4, premult->pixels.end()),
              (std::vector<uint8_t>{128, 0, 128, 0}));
    auto straight = loadImageFile(dir / "a.png", CGImageAlphaInfo::First);
    ASSERT_TRUE(straight);
    EXPECT_EQ(straight->alpha, CGImageAlphaInfo::First);
    EXPECT_EQ(straight->pixels[6], 255);
    // The straight pixel is multiplied on reading: alpha 0x80, red 0, green 0x80, blue 0.
    EXPECT_EQ(imagePixelPremultiplied(*straight, 1, 0), 0x80008000u);

    auto opaque = loadImageFile(writePng(false), CGImageAlphaInfo::PremultipliedFirst);
    ASSERT_TRUE(opaque);
    // A file without alpha is marked as having none, whatever treatment was asked for.
    EXPECT_EQ(opaque->alpha, CGImageAlphaInfo::NoneSkipFirst);

    auto tiff = loadImageFile(writeTiff(), CGImageAlphaInfo::PremultipliedFirst);
    ASSERT_TRUE(tiff);
    EXPECT_EQ(tiff->alpha, CGImageAlphaInfo::PremultipliedFirst);
    EXPECT_EQ(tiff->pixels[4], 128);
    // Alpha is copied exactly, but the multiplied green may differ by one through rounding.
    EXPECT_NEAR(tiff->pixels[6], 128, 1);

    auto s = Surface::create(2, 2, 32);
    std::vector<uint8_t> jpeg;
    ASSERT_EQ(encodeJpeg(*s, 90, &jpeg), kStatusOK);
    auto jpath = dir / "c.jpg";
    plat::testing::writeText(jpath, std::string(jpeg.begin(), jpeg.end()));
    auto j = loadImageFile(jpath, CGImageAlphaInfo::First);
    ASSERT_TRUE(j);
    EXPECT_EQ(j->alpha, CGImageAlphaInfo::NoneSkipFirst);
}

TEST_F(ImageFiles, DamagedAndMissingFilesGiveNone) {
    EXPECT_FALSE(loadImageFile(dir / "none.png", CGImageAlphaInfo::First));
    auto path = dir / "bad.png";
    // The length is given because the literal holds zero bytes and would otherwise be cut after
    // the 8-byte signature. The 16 bytes end where the header chunk's data should begin.
    plat::testing::writeText(path, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    EXPECT_FALSE(loadImageFile(path, CGImageAlphaInfo::First));
    EXPECT_FALSE(loadImageFile(dir.path(), CGImageAlphaInfo::First));
}

} // namespace
} // namespace plat

/*
 * Checks the conversions between integer, fixed and floating geometry, the font fallback, image
 * loading from paths and URLs, the saving of port state, and the drawing of the progress bar,
 * picture and plane box. Image tests build their files in a temporary folder or read them from the
 * fixtures folder. Drawing tests create a control in the fixture's window, draw it and compare an
 * area of the window with a named reference picture. Those areas reach a few pixels past the
 * control, so painting outside its bounds shows up too.
 */
#include "frameworks/widgetry/Geometry.h"
#include "frameworks/widgetry/ImageUtilities.h"
#include "frameworks/widgetry/PictureControl.h"
#include "frameworks/widgetry/PlaneBox.h"
#include "frameworks/widgetry/ProgressBar.h"
#include "frameworks/widgetry/tests/WidgetryTestSetup.h"
#include "platform/core/tests/TempFolder.h"
#include "platform/image/JpegDecoder.h"

#include <filesystem>
#include <fstream>

namespace Widgetry {
namespace {

using namespace plat;
namespace fs = std::filesystem;

const fs::path kFixtures = DAUBERY_TEST_FIXTURES;

TEST(Geometry, Conversions) {
    EXPECT_EQ(RectToCGRect({20, 10, 60, 30}), (CGRect{{20, 10}, {40, 20}}));
    // With the corners swapped the origin stays at the first corner given, (60, 30), and the size
    // is still positive: 20 - 60 becomes 40.
    EXPECT_EQ(RectToCGRect({60, 30, 20, 10}), (CGRect{{60, 30}, {40, 20}}));
    // Here the corners are put in order and the fractions cut toward zero. The height of -20 takes
    // 10.2 to -9.8, which becomes the top -9, and 10.2 becomes the bottom 10; rounding down would
    // give -10.
    EXPECT_EQ(CGRectToRect({{20.9, 10.2}, {40, -20}}), (Rect{20, -9, 60, 10}));
    // Values beyond the 16-bit range stop at 32767 instead of wrapping, so both left and right end
    // there and the width is 0.
    EXPECT_EQ(CGRectToRect({{1e9, 0}, {1, 1}}), (Rect{32767, 0, 32767, 1}));
    // Fixed values hold 16 fraction bits: 1.5 is 0x18000, and the right edge 1.5 + 1 = 2.5 is
    // 0x28000.
    EXPECT_EQ(CGRectToFixedRect({{1.5, 2}, {1, 1}}),
              (FixedRect{0x18000, 0x20000, 0x28000, 0x30000}));
    EXPECT_EQ(FixedRectToCGRect({0x28000, 0x30000, 0x18000, 0x20000}), (CGRect{{2.5, 3}, {1, 1}}));
    // A Point stores v before h, so x 3.9 arrives as the second value, 3, and y -2.9 as the first,
    // -2.
    EXPECT_EQ(CGPointToPoint({3.9, -2.9}), (Point{-2, 3}));
    CGPoint p = PointToCGPoint({7, 5});
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 7);
    EXPECT_EQ(CGPointToFixedPoint({0.5, -1}), (FixedPoint{0x8000, -0x10000}));
    CGPoint q = FixedPointToCGPoint({0x8000, -0x10000});
    EXPECT_EQ(q.x, 0.5);
    EXPECT_EQ(q.y, -1);
}

TEST(AvailableFont, FallsBackToLucidaGrandeBoldAndStaysThere) {
    FontLibrary::setShared(testing::bundleFonts()); // no "Arial Black" in it
    // The fallback is remembered between calls, so it is cleared here to keep an earlier test from
    // deciding the result.
    ResetAvailableFontFallback();
    int16_t family = -1, size = 0, style = -1;
    // A null output is refused before the others are written, so size keeps its 0.
    EXPECT_EQ(GetAvailableFont(nullptr, &size, &style), kParamErr);
    EXPECT_EQ(size, 0);
    // The second round gets its answer after the fallback has been taken. The error is still
    // returned both times, although family, size and style are filled in and usable.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(GetAvailableFont(&family, &size, &style), kFontNotFoundErr);
        EXPECT_EQ(size, 18);
        EXPECT_EQ(style, kFontBold);
        EXPECT_GE(family, 0);
    }
}

// Fixture images: a.tiff and B.TIFF at the top, sub/c.tiff below.
class Folders : public ::testing::Test {
  protected:
    plat::testing::TempFolder tmp;
    // Initialized from tmp, so it must stay declared after it: members are built in the order of
    // declaration.
    const fs::path dir = tmp.path();
    void SetUp() override {
        fs::create_directories(dir / "sub");
        fs::copy_file(kFixtures / "alpha.tiff", dir / "a.tiff");
        fs::copy_file(kFixtures / "alpha.tiff", dir / "B.TIFF");
        fs::copy_file(kFixtures / "alpha.tiff", dir / "sub" / "c.tiff");
        std::ofstream(dir / "notes.txt") << "not an image";
        // A folder whose name ends like an image, to show that the extension alone doesn't make an
        // entry count.
        fs::create_directories(dir / "folder.tiff");
    }
};

TEST_F(Folders, ByURLExactCaseByPathAnyCaseTopLevelOnly) {
    // By path, case is ignored: a.tiff and B.TIFF give 2. By URL it must match, so "tiff" finds
    // only a.tiff and "TIFF" only B.TIFF. Neither descends to sub/c.tiff.
    EXPECT_EQ(CopyImagesWithExtensionAtPath("tiff", dir.string()).size(), 2u);
    EXPECT_EQ(CopyImagesWithExtensionAtURL("tiff", "file://" + dir.string()).size(), 1u);
    EXPECT_EQ(CopyImagesWithExtensionAtURL("TIFF", "file://" + dir.string()).size(), 1u);
    EXPECT_TRUE(CopyImagesWithExtensionAtURL("tiff", "http://example.org/").empty());
    EXPECT_TRUE(CopyImagesWithExtensionAtPath("tiff", (dir / "missing").string()).empty());
    for (const CGImageRef& image : CopyImagesWithExtensionAtPath("tiff", dir.string()))
        EXPECT_EQ(image->alpha, CGImageAlphaInfo::PremultipliedFirst);
}

TEST(ImageFiles, TreatmentsByFileKind) {
    std::string tiff = (kFixtures / "alpha.tiff").string();
    plat::testing::TempFolder tmp;
    const fs::path jpegPath = tmp / "image.jpg";
    {
        std::vector<uint8_t> bytes;
        ASSERT_EQ(encodeJpeg(*Surface::create(4, 4, 32), 90, &bytes), kStatusOK);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the loaders below open it.
        std::ofstream(jpegPath, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::string jpeg = jpegPath.string();
    // The TIFF has alpha, so the loader chosen decides how it is treated. The JPEG has none and
    // gives NoneSkipFirst even through the premultiplying loader.
    struct Case {
        CGImageRef image;
        CGImageAlphaInfo alpha;
    } cases[] = {
        {CGImageCreateWithPath(tiff), CGImageAlphaInfo::First},
        {CGImageCreatePremultipliedWithPath(tiff), CGImageAlphaInfo::PremultipliedFirst},
        {CGImageCreateNoAlphaWithPath(tiff), CGImageAlphaInfo::NoneSkipFirst},
        {CGImageCreateWithPath(jpeg), CGImageAlphaInfo::NoneSkipFirst},
        {CGImageCreatePremultipliedWithURL("file://" + jpeg), CGImageAlphaInfo::NoneSkipFirst},
        {CGImageCreateWithURL("file://" + tiff), CGImageAlphaInfo::First},
    };
    for (const Case& k : cases) {
        ASSERT_TRUE(k.image);
        EXPECT_EQ(k.image->alpha, k.alpha);
    }
    EXPECT_FALSE(CGImageCreateWithPath(kFixtures.string())); // a folder
    // The lone percent sign starts an escape without its two digits, so the URL can't be decoded.
    EXPECT_FALSE(CGImageCreateWithURL("file://" + tiff + "%"));
    EXPECT_FALSE(CGImageCreateWithURL(tiff)); // a path is not a URL
    auto a = CGImageCreateWithPath(tiff), b = CGImageCreateWithPath(tiff);
    EXPECT_TRUE(ImagesEqual(a, a));
    // Two loads of the same file are different images: equal content isn't enough for ImagesEqual.
    EXPECT_FALSE(ImagesEqual(a, b));
}

TEST(PortState, RestoredAtTheEndOfTheScope) {
    auto port = GraphicsPort::createOffscreen(4, 4, 32);
    port->setForeColor({1, 2, 3});
    port->textFace().size = 9;
    {
        // Takes the state as it is here and puts it back when the block ends. The back colour and
        // clip were not set before it, so they must return to the port's defaults, white and the
        // wide region.
        StPortRestorer saved(*port);
        port->setForeColor({9, 9, 9});
        port->setBackColor({8, 8, 8});
        port->textFace().size = 30;
        port->setClipRect({0, 0, 1, 1});
    }
    EXPECT_EQ(port->foreColor(), (RGB{1, 2, 3}));
    EXPECT_EQ(port->backColor(), (RGB{255, 255, 255}));
    EXPECT_EQ(port->textFace().size, 9);
    EXPECT_EQ(port->clip(), Region::wide());
}

class Drawing : public testing::WindowFixture {
  protected:
    void SetUp() override {
        WindowFixture::SetUp();
        testing::registered<CustomControl>();
        testing::registered<ProgressBar>();
        testing::registered<PictureControl>();
        testing::registered<PlaneBox>();
    }
};

TEST_F(Drawing, ProgressBarAtMinimumMiddleAndMaximum) {
    HIControlRef c = createCustomControl(window, {4, 4, 84, 16}, ProgressBar::GetClassReference());
    auto* bar = objectOf<ProgressBar>(c);
    bar->SetImages(CGImageCreatePremultipliedWithPath((kFixtures / "track.png").string()),
                   CGImageCreatePremultipliedWithPath((kFixtures / "fill.png").string()));
    for (auto [value, name] :
         {std::pair{0, "progress_min"}, {50, "progress_mid"}, {100, "progress_max"}}) {
        setCustomControlValue(c, value);
        ASSERT_EQ(drawCustomControl(c), 0);
        EXPECT_TRUE(looksLike({0, 0, 88, 20}, name));
    }
}

TEST_F(Drawing, PictureShowsItsImageScaledAndNothingWhenHidden) {
    HIControlRef c =
        createCustomControl(window, {2, 2, 42, 22}, PictureControl::GetClassReference());
    CGImageRef image = CGImageCreatePremultipliedWithPath((kFixtures / "fill.png").string());
    ASSERT_TRUE(image);
    // The data is the image reference itself, so the size must be that of the reference. A size of
    // 0 and an unknown tag both count as not handled.
    EXPECT_EQ(setCustomControlData(c, 0, kPictureImageTag, &image, 0), eventNotHandledErr);
    EXPECT_EQ(setCustomControlData(c, 0, osType("what"), &image, sizeof image), eventNotHandledErr);
    ASSERT_EQ(setCustomControlData(c, 0, kPictureImageTag, &image, sizeof image), 0);
    drawCustomControl(c);
    EXPECT_TRUE(looksLike({0, 0, 44, 24}, "picture"));

    // Wipes the first picture; otherwise its pixels would still be at (10, 10) when the last check
    // looks for white.
    window->port().eraseRect({0, 0, 100, 60});
    auto* picture = objectOf<PictureControl>(c);
    std::string url = "file://" + (kFixtures / "track.png").string();
    ASSERT_EQ(setCustomControlData(c, 0, kPictureURLTag, &url, sizeof url), 0);
    EXPECT_EQ(picture->GetImage()->alpha, CGImageAlphaInfo::PremultipliedFirst);
    setCustomControlVisible(c, false);
    // Called directly, so the check covers onDraw's own test for visibility and not just a caller
    // that skips hidden controls.
    picture->onDraw();
    EXPECT_EQ(window->port().getPixel(10, 10), (RGB{255, 255, 255}));
}

TEST_F(Drawing, PlaneBox) {
    // The same colour is painted over the area and set as the back colour, so the box is drawn on
    // a ground other than white.
    window->port().setForeColor({250, 200, 100});
    window->port().paintRect({0, 0, 100, 60}, TransferMode{});
    window->port().setBackColor({250, 200, 100});
    HIControlRef c = createCustomControl(window, {4, 4, 24, 14}, PlaneBox::GetClassReference());
    drawCustomControl(c);
    EXPECT_TRUE(looksLike({0, 0, 28, 18}, "plane_box"));
}

} // namespace
} // namespace Widgetry

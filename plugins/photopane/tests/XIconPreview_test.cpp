// The preview's placement of a photo, the rectangle conversions, and what
// the preview draws and loads, over a window made from the panel's own
// window description.

#include "plugins/photopane/PhotopaneDrawing.h"
#include "plugins/photopane/XIconPreview.h"

#include "plugins/photopane/tests/PhotopaneFixture.h"

#include "platform/display/tests/GoldenImage.h"

#include "daubery_build/SourcePath.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

using namespace photopane_test;
using Placement = XIconPreview::Placement;

plat::CGRect R(double x, double y, double w, double h) { return {{x, y}, {w, h}}; }

TEST(PreviewPlacement, ModesPlaceThePhotoAtThePagesScale) {
    const struct Case {
        const char* what;
        SInt32 mode;
        double boxW, boxH;
        float easelW, easelH;
        int photoW, photoH;
        plat::CGRect rect;
    } cases[] = {
        {"stretched", 1, 200, 150, 800, 600, 50, 50, R(0, 0, 200, 150)},
        // 200 / (4 + 0.05) = 49.4 wide, fitted up to the box's height.
        {"fitted", 2, 200, 150, 800, 600, 200, 100, R(0, 25, 200, 100)},
        // The easel's own size: a little smaller than the box, centred.
        {"own size, the page's", 3, 200, 150, 200, 150, 200, 150, R(4, 3, 192, 144)},
        {"own size, small", 3, 200, 150, 800, 600, 400, 300, R(50, 37, 100, 76)},
        // Larger than the box: exactly as fitted.
        {"own size, large", 3, 200, 150, 200, 150, 800, 300, R(0, 37, 200, 76)},
        {"unknown mode as 3", 9, 200, 150, 800, 600, 400, 300, R(50, 37, 100, 76)},
        {"zero as 3", 0, 200, 150, 800, 600, 400, 300, R(50, 37, 100, 76)},
    };
    for (const Case& c : cases) {
        const Placement p =
            XIconPreview::PlacePhoto(c.mode, c.boxW, c.boxH, c.easelW, c.easelH, c.photoW, c.photoH);
        EXPECT_FALSE(p.tiled) << c.what;
        EXPECT_EQ(p.rect, c.rect) << c.what << ": " << p.rect.origin.x << "," << p.rect.origin.y
                                  << " " << p.rect.size.width << "x" << p.rect.size.height;
    }
    EXPECT_EQ(XIconPreview::PlacePhoto(2, 200, 150, 800, 600, 200, 100).rect,
              XIconPreview::PlacePhoto(3, 200, 150, 200, 150, 400, 200).rect);
}

TEST(PreviewPlacement, TilesStepOnePixelLessThanTheyAreWideAndBigPhotosTileAtAQuarter) {
    const Placement small = XIconPreview::PlacePhoto(4, 200, 150, 200, 150, 100, 100);
    ASSERT_TRUE(small.tiled);
    EXPECT_EQ(small.rect, R(0, 0, 200, 150));
    EXPECT_NEAR(small.tile.width, 100 / 1.05, 0.01); // about 95 pixels
    EXPECT_NEAR(small.step.width, 99 / 1.05, 0.01);
    EXPECT_NEAR(small.step.height, 99 / 1.05, 0.01);
    const Placement big = XIconPreview::PlacePhoto(4, 200, 150, 200, 150, 400, 300);
    EXPECT_NEAR(big.tile.width, 400 / 1.05 / 4, 0.01);
    EXPECT_NEAR(big.tile.height, 300 / 1.05 / 4, 0.01);
    EXPECT_NEAR(big.step.width, 399 / 1.05 / 4, 0.01);
}

TEST(PreviewPlacement, RectanglesConvertStandardisedAndIntegral) {
    const struct {
        plat::CGRect from;
        plat::Rect to;
    } cases[] = {
        {R(0.5, 1.2, 10, 10), {0, 1, 11, 12}},
        {R(10, 10, -5, -4), {5, 6, 10, 10}},   // negative sides standardised
        {R(-2.5, -0.1, 1, 1), {-3, -1, -1, 1}},
        {R(0, 0, 40000, 10), {0, 0, int16_t(40000), 10}}, // kept in 16 bits
        {R(0, 0, 1e12, 1), {0, 0, int16_t(INT32_MIN), 1}}, // out of range: the lowest
    };
    for (const auto& c : cases) {
        const plat::Rect r = RectFromCGRect(c.from);
        EXPECT_EQ(r.left, c.to.left);
        EXPECT_EQ(r.top, c.to.top);
        EXPECT_EQ(r.right, c.to.right);
        EXPECT_EQ(r.bottom, c.to.bottom);
    }
    EXPECT_EQ(CGRectFromRect({10, 20, 4, 26}), R(4, 20, 6, 6));
    EXPECT_EQ(RectMaxPoint(R(1, 2, 3, 4)).x, 4);
    EXPECT_EQ(RectOrigin(R(5, 5, -2, 1)).x, 3);
}

class Preview : public photopane_test::PanelWindow {
  protected:
    void SetUp() override {
        PanelWindow::SetUp();
        preview = std::make_unique<XIconPreview>(window.get(), plat::osType("OPT "), 6);
        preview->SetEaselSize(float(box().width()), float(box().height()));
    }
    void TearDown() override {
        preview.reset();
        PanelWindow::TearDown();
    }
    plat::Rect box() const {
        const plat::Rect& b = preview->MacControl()->bounds();
        return {b.left + 1, b.top + 1, b.right - 1, b.bottom - 1};
    }
    // The colour at a point of the box (its own coordinates).
    uint32_t at(int x, int y) {
        preview->Draw(nullptr);
        return pixel(box().left + x, box().top + y);
    }
    std::unique_ptr<XIconPreview> preview;
};

// Off, the box stays empty however the options are; on, the white page
// with the photo upright (its top row red, bottom blue).
TEST_F(Preview, OffShowsTheEmptyFrameAndOnThePhotoUpright) {
    const std::string photo = writePhoto("photo.png", 120, 90);
    preview->SetImportHow(1);
    preview->SetPhotoURL(plat::FileURL::fromPath(photo));
    EXPECT_FALSE(preview->GetPhotoImage()); // not loaded while off
    const uint32_t empty = at(10, 10);
    EXPECT_NE(empty, kRed);

    preview->SetPreviewOn(true);
    ASSERT_TRUE(preview->GetPhotoImage());
    EXPECT_EQ(at(20, 3), kRed);
    EXPECT_EQ(at(20, box().height() - 4), kBlue);
    // Fitted: a 120 x 30 photo leaves the top and bottom white.
    preview->SetPhotoURL(plat::FileURL::fromPath(writePhoto("wide.png", 120, 30)));
    preview->SetImportHow(2);
    EXPECT_EQ(at(20, 3), kWhite);
    EXPECT_EQ(at(20, box().height() / 2 - 4), kRed);
    preview->SetPreviewOn(false);
    EXPECT_EQ(at(20, box().height() / 2 - 4), empty);
}

// A page picture that could not be read is tried again when show page is
// turned on again; a photo URL likewise at the next call with it.
TEST_F(Preview, UnreadablePicturesAreTriedAgain) {
    const std::string page = (folder / "page.png").string();
    preview->SetPreviewOn(true);
    preview->SetPageImagePath(page); // not there yet
    EXPECT_FALSE(preview->GetPageImage());
    writePhoto("page.png", 40, 30);
    preview->SetShowPageImage(false);
    preview->SetShowPageImage(true);
    EXPECT_TRUE(preview->GetPageImage());

    const std::string photo = (folder / "late.png").string();
    preview->SetPhotoURL(plat::FileURL::fromPath(photo));
    EXPECT_FALSE(preview->GetPhotoImage());
    writePhoto("late.png", 40, 30);
    preview->SetPhotoURL(plat::FileURL::fromPath(photo));
    EXPECT_TRUE(preview->GetPhotoImage());
    // Show page off keeps the page picture loaded but leaves it undrawn.
    preview->SetPhotoURL(nullptr);
    EXPECT_EQ(at(5, 5), kRed);
    preview->SetShowPageImage(false);
    EXPECT_TRUE(preview->GetPageImage());
    EXPECT_EQ(at(5, 5), kWhite);
}

TEST_F(Preview, TilesStartAtTheTopLeftCorner) {
    preview->SetPreviewOn(true);
    preview->SetShowPageImage(false);
    preview->SetImportHow(4);
    preview->SetPhotoURL(plat::FileURL::fromPath(writePhoto("tile.png", 40, 40)));
    // Tiles of 40 / 1.05 = 38 pixels stepping 37: red top halves at the
    // start of each step.
    EXPECT_EQ(at(2, 2), kRed);
    EXPECT_EQ(at(2, 30), kBlue);
    EXPECT_EQ(at(2, 39), kRed);
    EXPECT_EQ(at(40, 2), kRed);
}

// The four modes without and with the page picture behind (top row
// without), as one sheet: a 160 x 60 photo on a page four times the box.
TEST_F(Preview, ModesOneToFourWithAndWithoutThePage) {
    const plat::Rect b = preview->MacControl()->bounds();
    const int w = b.width(), h = b.height();
    plat::SurfaceRef sheet = plat::Surface::create(4 * w, 2 * h, 32);
    // The page: green above, yellow below.
    plat::SurfaceRef page = plat::newImageSurface(uint64_t(4 * (w - 2)), uint64_t(4 * (h - 2)));
    for (int y = 0; y < page->height(); ++y)
        for (int x = 0; x < page->width(); ++x)
            page->setPixel(x, y, y < page->height() / 2 ? 0xFF50B050u : 0xFFF0D040u);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(plat::encodePng(*page, {}, &bytes), plat::kStatusOK);
    const std::string pagePath = (folder / "page.png").string();
    std::ofstream(pagePath, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    preview->SetEaselSize(float(page->width()), float(page->height()));
    preview->SetPageImagePath(pagePath);
    preview->SetPhotoURL(plat::FileURL::fromPath(writePhoto("photo.png", 160, 60)));
    preview->SetPreviewOn(true);
    for (int withPage = 0; withPage < 2; ++withPage)
        for (int mode = 1; mode <= 4; ++mode) {
            preview->SetShowPageImage(withPage == 1);
            preview->SetImportHow(mode);
            preview->Draw(nullptr);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    sheet->setPixel((mode - 1) * w + x, withPage * h + y, pixel(b.left + x, b.top + y));
        }
    const auto golden = daubery_build::sourcePathOf(__FILE__).parent_path() / "golden/preview-modes.png";
    EXPECT_TRUE(plat::testing::matchesGolden(*sheet, golden.string()));
}

} // namespace

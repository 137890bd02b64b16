#include "media/import/DrawPreviewImage.h"

#include <gtest/gtest.h>

namespace Pictorion {
namespace {

const dcRect kArea{10, 10, 170, 130}; // 160 x 120

// A picture of one colour.
plat::SurfaceRef Filled(int width, int height, plat::RGB colour) {
    auto image = plat::Surface::create(width, height, 32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->setPixel(x, y, image->valueOf(colour));
    return image;
}
const dcRect kCanvas{0, 0, 800, 600}; // shown at a fifth

TEST(DrawPreviewImage, EachPlacementPutsThePictureWhereTheCanvasWouldHaveIt) {
    const struct {
        int width, height;
        int16_t placement;
        dcRect rect;
    } cases[] = {
        {100, 50, 5, kArea},
        // Shrunk to fit only when larger than the area.
        {100, 50, 6, {40, 45, 140, 95}},
        {320, 120, 6, {10, 40, 170, 100}},
        // At the canvas's scale: a fifth of its size, centred.
        {400, 300, 7, {50, 40, 130, 100}},
        // Larger than the canvas: fitted to it first.
        {1600, 600, 7, {10, 40, 170, 100}},
        // Tiles at the canvas's scale, a quarter of it above 200 pixels.
        {100, 50, 8, {10, 10, 30, 20}},
        {400, 400, 8, {10, 10, 30, 30}},
        // Never below 2 pixels.
        {1, 1, 8, {10, 10, 12, 12}},
    };
    for (const auto& c : cases) {
        const dcRect r = PreviewImageRect(c.width, c.height, kArea, kCanvas, c.placement);
        EXPECT_EQ(r.left, c.rect.left) << c.width << " by " << c.placement;
        EXPECT_EQ(r.top, c.rect.top) << c.width << " by " << c.placement;
        EXPECT_EQ(r.right, c.rect.right) << c.width << " by " << c.placement;
        EXPECT_EQ(r.bottom, c.rect.bottom) << c.width << " by " << c.placement;
    }
}

// A red picture drawn centred leaves white around it; tiled it covers the
// canvas's part of the area.
TEST(DrawPreviewImage, DrawsOverWhiteAndTiles) {
    auto image = Filled(100, 50, {0xFF, 0, 0});
    auto target = plat::Surface::create(180, 140, 32);
    ASSERT_TRUE(image && target);
    const uint32_t red = image->valueOf({0xFF, 0, 0});
    ASSERT_TRUE(DrawPreviewImage(*image, 100, 50, *target, kArea, kCanvas, 6, nullptr));
    EXPECT_EQ(target->pixel(90, 70), red);
    EXPECT_EQ(target->colorOf(target->pixel(20, 20)), (plat::RGB{0xFF, 0xFF, 0xFF}));
    // Outside the area nothing is drawn.
    EXPECT_EQ(target->pixel(2, 2), 0u);
    ASSERT_TRUE(DrawPreviewImage(*image, 100, 50, *target, kArea, kCanvas, 8, nullptr));
    for (const auto& [x, y] : {std::pair{11, 11}, {90, 70}, {169, 129}})
        EXPECT_EQ(target->pixel(x, y), red) << x << "," << y;
    // A picture decoded at a quarter of its size is placed by its own.
    auto small = Filled(25, 12, {0xFF, 0, 0});
    ASSERT_TRUE(DrawPreviewImage(*small, 100, 50, *target, kArea, kCanvas, 6, nullptr));
    EXPECT_EQ(target->pixel(42, 47), red);
    EXPECT_EQ(target->colorOf(target->pixel(38, 47)), (plat::RGB{0xFF, 0xFF, 0xFF}));
}

} // namespace
} // namespace Pictorion

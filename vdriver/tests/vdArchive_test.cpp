// Sprites from an archive built at build time by the archive tool from
// tests/fixtures/stage: a packed frame block of two frames (8 x 8 red,
// 4 x 4 green), its registration tables, an image script and a bitmap.

#include "vdriver/tests/StageFixture.h"

#include "framework/memory/memory.h"

#include <fstream>
#include <iterator>

namespace {

using namespace vdtest;

class vdArchiveTest : public StageTest {
  protected:
    void SetUp() override {
        StageTest::SetUp();
        std::ifstream in(DAUBERY_STAGE_ARCHIVE, std::ios::binary);
        ASSERT_TRUE(in) << DAUBERY_STAGE_ARCHIVE;
        auto fileBytes = std::make_shared<std::vector<uint8_t>>(std::istreambuf_iterator<char>(in),
                                                                std::istreambuf_iterator<char>());
        built = resOpenStore(std::make_unique<resMemoryStore>(fileBytes), true);
        ASSERT_NE(built, nullptr);
        resUseArchive(built);
    }
    void TearDown() override {
        StageTest::TearDown();
        while (resCloseArchive(built, false, true) == 0 && resArchiveStore(built)) {
        }
    }
    resArchive built = nullptr;
};

TEST_F(vdArchiveTest, ASpriteFromTheBuiltArchiveIsPlacedWithItsRegistration) {
    start();
    EXPECT_EQ(vdHasBitmap(200), 1);
    resObject cache;
    memObject* bitmap = vdGetBitmap(&cache, 200);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bmReadHeader(memDerefHandle(bitmap)).width, 3);
    vdResRelease(&cache);

    ASSERT_EQ(vdAnimLoad(100, 1, 0, true, -1), 0);
    EXPECT_EQ(vdFrameCount(state.frames[0], state.frameSizes[0]), 2);
    EXPECT_EQ(vdFrameOffset(0, 2, true), 4);
    const int16_t id = voCreate(0, 100, nullptr);
    vObject* o = voFindById(id);
    ASSERT_NE(o, nullptr);
    vdScreenUpdate(false);
    // Script bounds at (10, 20); frame 1 at (0, 0) less (1, 3), frame 2
    // at (8, 0) less (2, 4).
    EXPECT_EQ(o->bounds, (dcRect{9, 16, 20, 25}));
    EXPECT_EQ(pixel(10, 18), 0xFFFF0000u);
    EXPECT_EQ(pixel(18, 17), 0xFF00FF00u);
    EXPECT_EQ(pixel(8, 18), 0xFF000080u);

    // Moved, then animated on: the next step draws at the new place.
    voMoveTo(o, {int16_t(o->origin.x + 100), o->origin.y});
    vdScreenUpdate(false);
    EXPECT_EQ(pixel(110, 18), 0xFFFF0000u);
    EXPECT_EQ(pixel(10, 18), 0xFF000080u);
}

} // namespace

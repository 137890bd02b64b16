/*
 * Writes small frames as PNG files, then checks them byte by byte, through libpng and through the
 * program's own reader. Frames go in as premultiplied A, R, G, B bytes and the file holds straight
 * R, G, B, A. The tests share one scratch folder, made before and deleted after each of them, so
 * no test sees another's files.
 */
#include "platform/display/HeadlessDisplay.h"
#include "platform/display/png_frame.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

struct PNGFrames : ::testing::Test {
    std::filesystem::path folder;
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder.
        folder =
            std::filesystem::temp_directory_path() / ("daubery-png-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::vector<uint8_t> read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        // The empty second iterator marks the end of the stream, so a file that cannot be opened
        // reads as an empty vector.
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static uint32_t be32(const uint8_t* p) {
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    }
};

TEST_F(PNGFrames, WritesStraightAlphaRowsAPersonCanOpen) {
    // 2 x 1: opaque red, and half-transparent white premultiplied.
    const uint8_t pixels[] = {255, 255, 0, 0, 128, 128, 128, 128};
    const auto path = folder / "f.png";
    ASSERT_TRUE(plat::writeFramePNG(path.string(), pixels, 2, 1, 8));
    const auto file = read(path);
    // The 8-byte signature and the 25-byte IHDR chunk make 33 bytes; the fixed offsets below need
    // them present.
    ASSERT_GT(file.size(), 33u);
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 8),
              (std::vector<uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    EXPECT_EQ(std::string(file.begin() + 12, file.begin() + 16), "IHDR");
    // Width follows the signature (8), the chunk length (4) and its type (4), hence offset 16.
    EXPECT_EQ(be32(&file[16]), 2u);
    EXPECT_EQ(be32(&file[20]), 1u);
    EXPECT_EQ(file[24], 8);
    EXPECT_EQ(file[25], 6);
    // Read back by libpng itself as straight R, G, B, A.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&png, file.data(), file.size()));
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rows(8);
    ASSERT_TRUE(png_image_finish_read(&png, nullptr, rows.data(), 0, nullptr));
    // Dividing by alpha turns the second pixel's 128 into 128 * 255 / 128 = 255, with alpha still
    // 128.
    EXPECT_EQ(rows, (std::vector<uint8_t>{255, 0, 0, 255, 255, 255, 255, 128}));
}

TEST_F(PNGFrames, RefusesMalformedFramesAndUnwritableFolders) {
    const uint8_t pixels[8] = {};
    // Two pixels need 8 bytes a row, so a stride of 4 is refused.
    EXPECT_FALSE(plat::writeFramePNG((folder / "a.png").string(), pixels, 2, 1, 4));
    EXPECT_FALSE(plat::writeFramePNG((folder / "a.png").string(), nullptr, 2, 1, 8));
    EXPECT_FALSE(plat::writeFramePNG((folder / "none" / "a.png").string(), pixels, 2, 1, 8));
    EXPECT_FALSE(std::filesystem::exists(folder / "a.png"));
}

TEST_F(PNGFrames, ReadsBackWhatItWroteAndRefusesDamagedFiles) {
    // 3 x 2 opaque pixels and one half-transparent one.
    const uint8_t pixels[] = {255, 10, 20, 30, 255, 200, 100, 0, 128, 64,  64,  64,
                              255, 1,  2,  3,  255, 0,   0,   0, 255, 255, 255, 255};
    const auto path = folder / "r.png";
    ASSERT_TRUE(plat::writeFramePNG(path.string(), pixels, 3, 2, 12));
    plat::Frame frame;
    ASSERT_TRUE(plat::readFramePNG(path.string(), &frame));
    EXPECT_EQ(frame.width, 3);
    EXPECT_EQ(frame.height, 2);
    // 64 at alpha 128 is 127.5 when straight, which no byte can hold, yet the round trip must
    // still give 64.
    EXPECT_EQ(frame.pixels, std::vector<uint8_t>(pixels, pixels + sizeof pixels));

    const auto good = read(path);
    struct Damage {
        const char* name;
        size_t offset; // a byte to change; the file is cut there when `cut`
        bool cut;
    };
    // Offset 40 keeps IHDR and 7 bytes of the next chunk. IEND takes 12 bytes, so dropping 14 also
    // cuts into the checksum of the chunk before it.
    const Damage cases[] = {
        {"signature", 1, false},
        {"header CRC", 29, false},
        {"bit depth", 24, false},
        {"cut in the data", 40, true},
        {"cut in the last data", good.size() - 14, true},
    };
    for (const Damage& d : cases) {
        auto bad = good;
        if (d.cut) {
            bad.resize(d.offset);
        } else {
            bad[d.offset] ^= 0x5A;
        }
        const auto badPath = folder / "bad.png";
        std::ofstream(badPath, std::ios::binary)
            .write(reinterpret_cast<const char*>(bad.data()), std::streamsize(bad.size()));
        EXPECT_FALSE(plat::readFramePNG(badPath.string(), &frame)) << d.name;
    }
    EXPECT_FALSE(plat::readFramePNG((folder / "missing.png").string(), &frame));
}

TEST_F(PNGFrames, TheHeadlessDisplaySavesEachFrame) {
    plat::HeadlessDisplay d;
    d.saveFramesTo(folder.string());
    ASSERT_TRUE(d.open(1, 1, "t"));
    const uint8_t pixel[] = {255, 1, 2, 3};
    d.present(pixel, 1, 1, 4);
    // The same pixel is presented again and still gets its own file: numbering counts presents
    // from 1, not changes of picture.
    d.present(pixel, 1, 1, 4);
    EXPECT_TRUE(std::filesystem::exists(folder / "frame-00001.png"));
    EXPECT_TRUE(std::filesystem::exists(folder / "frame-00002.png"));
}

} // namespace

// pagec writes a page the program's picture-file reader opens: its
// thumbnail and whole picture of the source's size in the source's colour.
// A faulty source writes nothing.

#include "archive/tests/ArchiveFixture.h"
#include "documents/file/RPcnFile.h"
#include "documents/pages/PageHandles.h"
#include "documents/pages/PageFileTypes.h"
#include "documents/pages/RPageObject.h"
#include "documents/pictures/PictureRecords.h"
#include "framework/bitmaps/bmDraw.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/global/globals.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/ports.h"

#include <cstdlib>
#include <filesystem>

namespace {

using PageCompiler = ArchiveFixture;

int run(const std::string& source, const std::string& out) {
    const std::string command = std::string("'") + DAUBERY_PAGEC + "' '" + source + "' '" + out + "' 2>/dev/null";
    return std::system(command.c_str());
}

// Whether every pixel of the record, drawn onto a port of its size, is the
// grey within a few steps (the thumbnail keeps 5 bits a colour).
bool allGrey(memObject* record, int grey) {
    const auto* bytes = static_cast<const uint8_t*>(memDerefHandle(record));
    const bmHeader h = bmReadHeader(bytes);
    const dcRect r{0, 0, int16_t(h.width), int16_t(h.height)};
    const uint16_t port = NewOffscreenPortForRect(r, 32, nullptr, 0);
    if (!port || !h.width) return false;
    DecodeImageRecordToPort(bytes, memGetHandleSize(record), port, r, r);
    const plat::Surface* s = dcPortAt(port)->pixMap();
    bool all = true;
    for (int y = 0; all && y < h.height; ++y)
        for (int x = 0; all && x < h.width; ++x) {
            const uint32_t p = s->pixel(x, y);
            for (int shift : {0, 8, 16})
                if (std::abs(int((p >> shift) & 0xFF) - grey) > 8) {
                    ADD_FAILURE() << x << "," << y << ": " << std::hex << p;
                    all = false;
                }
        }
    Pictorion::DisposeLockedPort(port);
    return all;
}

TEST_F(PageCompiler, TheKitsPlaceholderIsALightGreyPageOfTheCanvasSize) {
    dcGetGlobals().defaultDepth = 32;
    bmInstallPortDrawing();
    const std::string out = tree.path("Data/graypage.dat");
    ASSERT_EQ(run(DAUBERY_GRAYPAGE_SOURCE, out), 0);
    Pictorion::RPcnFile file(spec("Data/graypage.dat"), true);
    ASSERT_EQ(file.Open(), 0) << "the picture-file reader takes it";
    // The whole picture is the easel's canvas.
    dcRect whole{};
    int32_t value = 0;
    void* buffer = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(file.ReadResourceWithHeader(Pictorion::kWholePictureId, Pictorion::kBitmapObjectType, &whole,
                                          &value, &buffer, &size),
              0);
    std::free(buffer);
    EXPECT_EQ(whole, (dcRect{0, 0, 600, 452}));
    // The strip shows its thumbnail: light grey all over.
    memObject* thumbnail = nullptr;
    ASSERT_EQ(file.ReadResource(1, Pictorion::kThumbnailResourceType, &thumbnail, nullptr), 0);
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_TRUE(allGrey(thumbnail, 214));
    memFreeHandle(thumbnail);
    file.Close(false);
}

TEST_F(PageCompiler, AFaultySourceWritesNothing) {
    const char* sources[] = {
        "size 600 452\n",                      // no colour
        "colour 1 2 3\n",                      // no size
        "size 0 10\ncolour 1 2 3\n",           // an empty page
        "size 5 5\ncolour 300 0 0\n",          // not a colour
        "size 5 5\ncolour 1 2 3\nshape round\n", // an unknown line
    };
    int n = 0;
    for (const char* text : sources) {
        const std::string source = tree.write("bad" + std::to_string(++n) + ".page", text);
        const std::string out = tree.path("bad" + std::to_string(n) + ".dat");
        EXPECT_NE(run(source, out), 0) << text;
        EXPECT_FALSE(std::filesystem::exists(out)) << text;
    }
    EXPECT_NE(run(tree.path("missing.page"), tree.path("missing.dat")), 0);
}

} // namespace

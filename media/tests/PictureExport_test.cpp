// The canvas exported as a picture file: the page as drawn, at the
// canvas's size, read back by the image decoders; a PDF of one page; an
// unknown format or an empty PDF writes nothing over an old file.
#include "media/PictureExport.h"

#include "documents/pictures/PictureFiles.h"
#include "media/export/tests/PaintedPage.h"
#include "platform/image/ImageFormat.h"

#include <string>

namespace {

using namespace pagetest;

class PictureExport : public exporttest::PaintedPageTest {
  protected:
    fileSpec Out(const char* name) { return spec(name); }
    // A failed decode is only an EXPECT, so the test runs on and this may return a null surface;
    // callers check it with ASSERT_TRUE before they touch its size or pixels.
    plat::SurfaceRef Read(const fileSpec& file, plat::ImageKind kind) {
        plat::SurfaceRef surface;
        const Bytes bytes = FileBytes(file);
        EXPECT_EQ(plat::decodeImage(bytes, kind, &surface), plat::kStatusOK);
        return surface;
    }
};

// The popup value picks the format written and the image kind picks the decoder that reads it
// back, so each row must name the same format in both. An ASSERT ends the whole test, so a failing
// BMP keeps the TIFF from being tried.
TEST_F(PictureExport, TheLosslessFormatsHoldTheCanvasPixelForPixel) {
    const std::vector<uint32_t> canvas = CanvasPixels();
    const int width = Canvas().right - Canvas().left, height = Canvas().bottom - Canvas().top;
    const struct {
        uint32_t popup;
        const char* name;
        plat::ImageKind kind;
    } cases[] = {{kPopupBMP, "out.bmp", plat::ImageKind::Bmp},
                 {kPopupTIFF, "out.tif", plat::ImageKind::Tiff}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ExportPicture(*data, Out(c.name), c.popup), 0);
        plat::SurfaceRef read = Read(Out(c.name), c.kind);
        ASSERT_TRUE(read);
        // The sizes must match before the loops below, which take their bounds from the canvas and
        // not from the picture read.
        ASSERT_EQ(read->width(), width);
        ASSERT_EQ(read->height(), height);
        std::vector<uint32_t> pixels;
        // Pixels are gathered row by row from the top. The top byte is forced to 0xFF, so whatever
        // alpha the decoder gives, only the colour is compared.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels.push_back(read->pixel(x, y) | 0xFF000000u);
        EXPECT_EQ(pixels, canvas);
    }
}

TEST_F(PictureExport, AJpegIsCloseToTheCanvas) {
    ASSERT_EQ(ExportPicture(*data, Out("out.jpg"), kPopupJPEG), 0);
    plat::SurfaceRef read = Read(Out("out.jpg"), plat::ImageKind::Jpeg);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->width(), Canvas().right - Canvas().left);
    // Compares the three low bytes one at a time and ignores the top one, since JPEG is lossy.
    // Against 0xD02030, 0xC82A30 passes (off by 8, 10 and 0), while 0xC02030 fails, being off by
    // 16 in one byte.
    auto near = [](uint32_t a, uint32_t b) {
        for (int shift : {0, 8, 16})
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 12) return false;
        return true;
    };
    EXPECT_TRUE(near(read->pixel(100, 50), 0xD02030));
    EXPECT_TRUE(near(read->pixel(350, 250), 0x2050E0));
    EXPECT_TRUE(near(read->pixel(10, 400), 0xFFFFFF));
}

TEST_F(PictureExport, APdfIsOnePageOfTheCanvasSize) {
    ASSERT_EQ(ExportPicture(*data, Out("out.pdf"), kPopupPDF), 0);
    const Bytes bytes = FileBytes(Out("out.pdf"));
    const std::string text(bytes.begin(), bytes.end());
    ASSERT_EQ(text.rfind("%PDF-", 0), 0u);
    // The size is written out here, not taken from Canvas(), so a canvas of another size needs
    // this line changed too.
    EXPECT_NE(text.find("/MediaBox [ 0 0 600 452 ]"), std::string::npos);
    // First and last match being the same place means there is no second one. Two failed searches
    // are equal as well, so the next check is needed to prove there is one.
    EXPECT_EQ(text.find("/Count 1"), text.rfind("/Count 1"));
    EXPECT_NE(text.find("/Count 1"), std::string::npos);
}

// An old file stays as it was when nothing can be written.
TEST_F(PictureExport, AFailedExportLeavesTheOldFile) {
    // The inner braces destroy the stream, which flushes and closes the file before the exports
    // run against it.
    const fileSpec old = Out("old.pdf");
    { std::ofstream(old.path()) << "old"; }
    // Two ways to fail: a PDF with no bytes, then a popup value that names no format. The old
    // bytes are read only after both.
    EXPECT_EQ(WritePdfFile(old, {}), kExportNoRoom);
    EXPECT_EQ(ExportPicture(*data, old, fourCC("GIFx")), kExportUnknownPopup);
    EXPECT_EQ(FileBytes(old), (Bytes{'o', 'l', 'd'}));
}

TEST_F(PictureExport, ANameWithASlashIsRefused) {
    const struct {
        const char* name;
        bool allowed;
    } cases[] = {{"Cat.jpg", true}, {"a/b.jpg", false}, {"/", false}, {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsExportNameAllowed(c.name), c.allowed) << c.name;
}

} // namespace

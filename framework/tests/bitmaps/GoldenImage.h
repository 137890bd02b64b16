#pragma once
// Golden images for the drawing tests: small PNG files in the fixtures
// folder, compared exactly with a 32-bit surface. A failing comparison
// writes the actual picture next to the build's test output so that a
// person can look; DAUBERY_UPDATE_GOLDENS=1 writes the fixture instead.

#include "platform/gfx/Surface.h"

#include <png.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace golden {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

inline bool readPNG(const std::string& path, Image* out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    out->width = int(image.width);
    out->height = int(image.height);
    out->rgba.resize(PNG_IMAGE_SIZE(image));
    const bool ok = png_image_finish_read(&image, nullptr, out->rgba.data(), 0, nullptr);
    png_image_free(&image);
    return ok;
}

inline bool writePNG(const std::string& path, const Image& in) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(in.width);
    image.height = png_uint_32(in.height);
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, in.rgba.data(), 0, nullptr);
}

// A 32-bit surface's pixels as RGBA bytes (alpha, red, green, blue in).
inline Image fromSurface(const plat::Surface& s) {
    Image img{s.width(), s.height(), {}};
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) {
            const uint8_t* p = s.row(y) + size_t(x) * 4;
            img.rgba.insert(img.rgba.end(), {p[1], p[2], p[3], p[0]});
        }
    return img;
}

inline std::string fixture(const std::string& name) {
    return std::string(DAUBERY_TEST_FIXTURES) + "/bitmaps/" + name + ".png";
}

// Compares the surface with the golden image `name`; the label says which
// drawing produced it.
inline void expectMatches(const plat::Surface& s, const std::string& name,
                          const std::string& label) {
    const Image actual = fromSurface(s);
    const std::string path = fixture(name);
    const char* update = std::getenv("DAUBERY_UPDATE_GOLDENS");
    if (update && std::string(update) == "1") {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(writePNG(path, actual)) << path;
        return;
    }
    Image expected;
    ASSERT_TRUE(readPNG(path, &expected)) << "missing golden " << path;
    const bool same = expected.width == actual.width && expected.height == actual.height &&
                      expected.rgba == actual.rgba;
    if (same) return;
    const std::string out =
        (std::filesystem::temp_directory_path() / ("daubery-" + name + "-" + label + "-actual.png"))
            .string();
    writePNG(out, actual);
    ADD_FAILURE() << label << " differs from " << path << "; actual written to " << out;
}

} // namespace golden

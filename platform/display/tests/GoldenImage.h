#pragma once
// Golden-image checks for tests: a 32-bit surface compared exactly with a
// PNG kept beside the test. A mismatch writes the actual picture next to the
// expected one as <name>.actual.png, so that a person can look at both. With
// DAUBERY_WRITE_GOLDEN set, a missing golden image is written instead.

#include "platform/display/png_frame.h"
#include "platform/gfx/Surface.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace plat::testing {

inline ::testing::AssertionResult matchesGolden(const Surface& s, const std::string& path) {
    if (s.depth() != 32) return ::testing::AssertionFailure() << "not a 32-bit surface";
    std::string actual = path;
    if (actual.size() > 4 && actual.compare(actual.size() - 4, 4, ".png") == 0)
        actual.resize(actual.size() - 4);
    actual += ".actual.png";
    Frame golden;
    if (!readFramePNG(path, &golden)) {
        if (std::getenv("DAUBERY_WRITE_GOLDEN") && !std::filesystem::exists(path) &&
            writeFramePNG(path, s.data(), s.width(), s.height(), s.rowBytes()))
            return ::testing::AssertionSuccess() << "wrote " << path;
        writeFramePNG(actual, s.data(), s.width(), s.height(), s.rowBytes());
        return ::testing::AssertionFailure() << "cannot read " << path << "; wrote " << actual;
    }
    bool same = golden.width == s.width() && golden.height == s.height();
    int firstX = -1, firstY = -1, differing = 0;
    for (int y = 0; same && y < s.height(); ++y) {
        const uint8_t* row = s.row(y);
        const uint8_t* expected = &golden.pixels[size_t(y) * size_t(s.width()) * 4];
        for (int x = 0; x < s.width(); ++x)
            if (std::memcmp(row + x * 4, expected + x * 4, 4) != 0) {
                if (firstX < 0) firstX = x, firstY = y;
                ++differing;
            }
    }
    if (same && differing == 0) {
        std::filesystem::remove(actual);
        return ::testing::AssertionSuccess();
    }
    writeFramePNG(actual, s.data(), s.width(), s.height(), s.rowBytes());
    auto failure = ::testing::AssertionFailure() << path << " differs; wrote " << actual;
    if (!same)
        return failure << " (size " << s.width() << "x" << s.height() << ", expected "
                       << golden.width << "x" << golden.height << ")";
    return failure << " (" << differing << " pixels, first at " << firstX << "," << firstY << ")";
}

} // namespace plat::testing

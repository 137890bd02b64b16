/*
 * Draws both images once, at construction, into buffers of their common size, and combines those
 * buffers whenever an image is asked for. CreateDiffImage passes its algorithm to CreateImage,
 * which answers from a one-image cache or fills a new surface.
 */
#include "framework/anaglyph/AGGenerator.h"

#include <algorithm>
#include <bit>
#include <cstring>

AGGenerator::AGGenerator(const AGImageRef& leftImage, const AGImageRef& rightImage) {
    // After a failed check the constructor returns with the buffers unset, and CreateImage then
    // gives none.
    AG_REQUIRE(leftImage != nullptr, "leftImage", );
    AG_REQUIRE(rightImage != nullptr, "rightImage", );
    bounds_ = {0, 0, float(std::min(leftImage->width(), rightImage->width())),
               float(std::min(leftImage->height(), rightImage->height()))};
    AG_REQUIRE(!bounds_.isEmpty(), "!CGRectIsEmpty(_anaglyphBounds)", );
    left_ = AGCreatePremultipliedData(leftImage.get(), bounds_, &leftRowBytes_);
    if (left_) right_ = AGCreatePremultipliedData(rightImage.get(), bounds_, &rightRowBytes_);
}

AGImageRef AGGenerator::CreateImage(int32_t identifier, AGDiffPixelsAlgoClass& algorithm) {
    // The tolerance is part of the key: another tolerance makes another image.
    const uint64_t tolerance = std::bit_cast<uint64_t>(algorithm.tolerance());
    if (cached_) {
        if (cachedIdentifier_ == identifier && cachedTolerance_ == tolerance) return cached_;
        // Dropped before the new attempt, so a failure leaves no image cached; callers holding the
        // old one keep it alive.
        cached_.reset();
    }
    if (!left_ || !right_ || leftRowBytes_ != rightRowBytes_ || leftRowBytes_ == 0) return nullptr;
    const int width = int(bounds_.width), height = int(bounds_.height);
    auto image = plat::Surface::create(width, height, 32, leftRowBytes_);
    if (!image) return nullptr;
    algorithm.process(left_->data(), leftRowBytes_, right_->data(), rightRowBytes_, width, height,
                      image->data(), image->rowBytes());
    cached_ = std::move(image);
    cachedIdentifier_ = identifier;
    cachedTolerance_ = tolerance;
    return cached_;
}

AGImageRef AGGenerator::CreateDiffImage(double tolerance) {
    AGDiffPixelsAlgoClass algorithm(tolerance);
    return CreateImage(kAGDiffPixelsAlgorithm, algorithm);
}

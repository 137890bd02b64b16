#include "painting/brushes/RMarker.h"

#include "platform/gfx/VectorContext.h"

#include <cmath>

namespace Pictorion {

namespace {
constexpr double kTwoPi = 6.283185307179586;
} // namespace

int32_t RMarker::BeginUseRect(int32_t port, int32_t second, dcRect r) {
    const int32_t result = RRealMedia::BeginUseRect(port, second, r);
    mSpacing = uint16_t(mSpacing * 1.5);
    mDivisor = DensityDivisor();
    return result;
}

int32_t RMarker::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    const int32_t result = RRealMedia::MouseDown(point, updateRegion, params);
    BuildCursor(kCursorId);
    return result;
}

// Weight t = p / (shadowBias x 254) in the shadow pass; otherwise
// p / divisor, or over a texture (p + texture / textureBias) /
// (divisor + 254). A channel takes colour t + 0.5 + old (1 - t) only when
// that is darker than it was.
void RMarker::BlendPixel(const uint8_t* pad, uint8_t* canvas, const uint8_t* texture, uint8_t*,
                         int16_t pass) {
    int p = *pad;
    float t = 0;
    if (pass == kShadowPass) {
        if (mParams.shadowBias > 0) t = float(p) / (float(mParams.shadowBias) * kCoverageUnit);
    } else {
        float extra = 0;
        if (texture && mParams.textureBias > 0) {
            const int v = mInvertTexture ? 255 - *texture : *texture;
            p += v / mParams.textureBias;
            extra = kCoverageUnit;
        }
        if (mDivisor > 0) t = float(p) / (mDivisor + extra);
    }
    for (int k = 0; k < 3; ++k) {
        const float old = canvas[k + 1];
        const float mixed = float(mPassColor[k]) * t + 0.5f + old * (1 - t);
        if (old > mixed) canvas[k + 1] = uint8_t(int(mixed));
    }
}

// A slanted, narrow ring pair: the brush outline turned by 20 degrees and
// squeezed to three tenths of its width.
void RMarker::DrawCursorExtras(plat::VectorContext* context) {
    if (mCursorStyle == kCursorCrossHair) {
        DrawCrossHair(context);
        return;
    }
    if (mCursorStyle != kCursorOutline || !context) return;
    const double w = mToolRect.right - mToolRect.left, h = mToolRect.bottom - mToolRect.top;
    const double r = w / 2;
    if (r < 3) return;
    context->save();
    context->translate(r / 2 + 2, 0);
    context->rotate(kChiselAngle);
    context->scale(0.3, 1.0);
    context->setLineWidth(1.5);
    const double cx = w / 2 + 1, cy = h / 2 + 1;
    context->setColor(1, 1, 1);
    context->moveTo(cx + r - 1, cy);
    context->arc(cx, cy, r - 1, 0, kTwoPi);
    context->stroke();
    context->setColor(0, 0, 0);
    context->moveTo(cx + r, cy);
    context->arc(cx, cy, r, 0, kTwoPi);
    context->stroke();
    context->restore();
}

} // namespace Pictorion

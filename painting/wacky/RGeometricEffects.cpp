// The warps' mappings, in single-precision floats with radian sines and
// cosines. x and y are the destination pixel's offset from the clicked
// point, x' and y' the source offset the mapping leaves; s is the size
// choice, R half the rectangle's larger side, r = sqrt(x² + y²) and
// θ = atan2(y, x). The base pass never calls a mapping at the click itself.
#include "painting/wacky/RGeometricEffects.h"

#include "framework/global/globals.h"

#include <cmath>
#include <cstring>

namespace Pictorion {

namespace {

constexpr float kPi = 3.1415927f;

} // namespace

// Pinch: r' = sqrt(r R); inside R the pixel comes from (r' cos θ, r' sin θ),
// pulling the centre in. The option key is not used.
void RPinch::EffectPass() {
    ThetaPass([this] {
        const float r = std::sqrt(mX * mX + mY * mY);
        const float rp = std::sqrt(r * mRadius);
        if (!(mRadius > rp)) return;
        mAngle = std::atan2(mY, mX);
        mX = rp * std::cos(mAngle);
        mY = rp * std::sin(mAngle);
    });
}

// Spherize: inside R, r' = r² / R, swelling the centre out.
void RSpherize::EffectPass() {
    ThetaPass([this] {
        mDistance = std::sqrt(mX * mX + mY * mY);
        if (!(mDistance < mRadius)) return;
        const float rp = mDistance * mDistance / mRadius;
        mAngle = std::atan2(mY, mX);
        mX = rp * std::cos(mAngle);
        mY = rp * std::sin(mAngle);
    });
}

// Ripple: b = (8 / s) π; x' = x + π cos(y / b), then y' = y + π sin(x' / b).
// With Alt b = 5s and x' = x + b (cos u + sin u + cos v + sin v) for
// u = x / b, v = y / b, then y' = y + b (cos v + sin v + cos w + sin w) for
// w = x' / b.
void RRipple::EffectPass() {
    const float s = float(mSize);
    if (!mOptionKey) {
        const float b = (8.0f / s) * kPi;
        ThetaPass([this, b] {
            mX = mX + kPi * std::cos(mY / b);
            mY = mY + kPi * std::sin(mX / b);
        });
        return;
    }
    const float b = 5.0f * s;
    ThetaPass([this, b] {
        const float u = mX / b, v = mY / b;
        mX = mX + b * (std::cos(u) + std::sin(u) + std::cos(v) + std::sin(v));
        const float w = mX / b;
        mY = mY + b * (std::cos(v) + std::sin(v) + std::cos(w) + std::sin(w));
    });
}

// Bubbles: y' = y + 4c sin(y / c) cos(x / c) with c = s, or c = 4s with
// Alt; x is kept.
void RBubbles::EffectPass() {
    const float c = mOptionKey ? 4.0f * float(mSize) : float(mSize);
    ThetaPass([this, c] { mY = mY + 4.0f * c * std::sin(mY / c) * std::cos(mX / c); });
}

// Burlap: the offsets' remainders a by m = 6 s (24 s with Alt; s taken as 1
// when 0), whole numbers with the dividend's sign; x' = x + ax cos ax,
// y' = y + ay sin ay + s / 2.
void RBurlap::EffectPass() {
    const int s0 = mSize != 0 ? mSize : 1;
    const int m = std::max<int>(1, std::abs(int16_t((mOptionKey ? 24 : 6) * s0)));
    const float half = float(mSize) * 0.5f;
    ThetaPass([this, m, half] {
        const float ax = float(int16_t(std::trunc(mX)) % m);
        const float ay = float(int16_t(std::trunc(mY)) % m);
        mX = mX + ax * std::cos(ax);
        mY = mY + ay * std::sin(ay) + half;
    });
}

// Whirl: t = (sqrt(r R) / r) π / (6 / s); θ' = θ + t (θ - t with Alt), with
// no radius limit: every pixel turns, the nearer ones more.
void RWhirl::EffectPass() {
    const float divisor = 6.0f / float(mSize);
    const float sign = mOptionKey ? -1.0f : 1.0f;
    ThetaPass([this, divisor, sign] {
        mDistance = std::sqrt(mX * mX + mY * mY);
        const float t = (std::sqrt(mDistance * mRadius) / mDistance) * kPi / divisor;
        mAngle = std::atan2(mY, mX) + sign * t;
        mX = mDistance * std::cos(mAngle);
        mY = mDistance * std::sin(mAngle);
    });
}

// Pulse: k = 10 s (100 s with Alt); x' = x + π cos(y / (x π / k)), then
// y' = y + π sin(x' / (y π / k)). The click's column stays; on the click's
// row the vertical term has no finite value and counts as 0.
void RPulse::EffectPass() {
    const float k = float((mOptionKey ? 100 : 10) * mSize);
    ThetaPass([this, k] {
        if (mX == 0.0f) return;
        mX = mX + kPi * std::cos(mY / (mX * kPi / k));
        if (mY == 0.0f) return;
        const float term = kPi * std::sin(mX / (mY * kPi / k));
        if (std::isfinite(term)) mY = mY + term;
    });
}

// Wavelet: inside R, θ' = θ + s sin(2π r / R) / (2π) (divided by -2π with
// Alt, turning the other way), r kept.
void RWavelet::EffectPass() {
    const float divisor = mOptionKey ? -2.0f * kPi : 2.0f * kPi;
    const float s = float(mSize);
    ThetaPass([this, divisor, s] {
        mDistance = std::sqrt(mX * mX + mY * mY);
        if (!(mDistance < mRadius)) return;
        mAngle = std::atan2(mY, mX) + s * std::sin(2.0f * kPi * mDistance / mRadius) / divisor;
        mX = mDistance * std::cos(mAngle);
        mY = mDistance * std::sin(mAngle);
    });
}

// Kaleidoscope: t = 2 s θ folds the circle into 2s wedges; r' = r / (s π / 2)
// and (x', y') = r' (cos t + sin t, sin t - cos t); with Alt r' = r / (s π / 3)
// and r' (cos t - sin t, sin t + cos t).
void RKaleidoscope::EffectPass() {
    const float s = float(mSize);
    const bool option = mOptionKey != 0;
    const float magnify = option ? s * kPi / 3.0f : s * kPi * 0.5f;
    ThetaPass([this, s, option, magnify] {
        mDistance = std::sqrt(mX * mX + mY * mY);
        mAngle = std::atan2(mY, mX) * s * 2.0f;
        const float rp = mDistance / magnify;
        const float c = std::cos(mAngle), n = std::sin(mAngle);
        mX = rp * (option ? c - n : c + n);
        mY = rp * (option ? n + c : n - c);
    });
}

// Shear: each row, top first, moves by c = RandomInRange(-3s, 3s) pixels
// (±12s with Alt), drawn once a row; a pixel moved out of the rectangle is
// dropped, and the places no pixel reaches keep the picture as it was.
void RShear::EffectPass() {
    const int span = (mOptionKey ? 12 : 3) * mSize;
    const int w = mWidth;
    for (mRow = 0; mRow < int16_t(mHeight); ++mRow) {
        const int c = RandomInRange(-span, span);
        mShift = int16_t(c * 4);
        const int from = std::max(0, -c), to = std::min(w, w - c);
        if (from >= to) continue;
        std::memcpy(DestinationAt(from + c, mRow), SourceAt(from, mRow), size_t(to - from) * 4);
    }
}

// Flip: each row mirrored left to right, or with Alt the rows mirrored top
// to bottom; every pixel is copied unchanged, alpha included.
void RFlip::EffectPass() {
    const int w = mWidth, h = mHeight;
    if (mOptionKey) {
        for (int i = 0; i < h; ++i)
            std::memcpy(DestinationAt(0, i), SourceAt(0, h - 1 - i), size_t(w) * 4);
        return;
    }
    for (int i = 0; i < h; ++i) {
        auto* dest = reinterpret_cast<uint32_t*>(DestinationAt(0, i));
        const auto* source = reinterpret_cast<const uint32_t*>(SourceAt(0, i));
        for (int k = 0; k < w; ++k)
            dest[k] = source[w - 1 - k];
    }
}

} // namespace Pictorion

#include "painting/shapes/ROCircle.h"
#include "painting/shapes/ROSquare.h"

#include "vdriver/packedPoint.h"

#include <algorithm>
#include <cmath>

namespace Pictorion {

namespace {

constexpr double kFlatness = 0.5;

} // namespace

// u, D: the box's centre; v, E: a quarter of its width and height
// (integer halves and quarters). The controls lie half-way along the
// half-axes.
REllipseCurve EllipseCurve(const dcRect& b) {
    const double L = b.left, T = b.top, R = b.right, B = b.bottom;
    const double u = (b.left + b.right) / 2, v = (b.right - b.left) / 4;
    const double D = (b.top + b.bottom) / 2, E = (b.bottom - b.top) / 4;
    return {{{u, T},
             {u + v, T},
             {R, D - E},
             {R, D},
             {R, D + E},
             {u + v, B},
             {u, B},
             {u - v, B},
             {L, D + E},
             {L, D},
             {L, D - E},
             {u - v, T},
             {u, T}}};
}

ROCircle::ROCircle(CListener* owner, uint32_t toolId) : RToolModifier(owner, toolId) {}

int32_t ROCircle::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    return MouseDownAsShape(point, updateRegion, params);
}

// Each quarter arc S, C1, C2, Q is flattened from its deviations: with
// g = 3 S - 6 C1 + 3 C2, the start's is -g / 4 and the end's
// -(g + 3 (3 C1 - S - 3 C2 + Q)) / 4; pieces are drawn truncated.
void ROCircle::Step(int32_t point, memObject* updateRegion) {
    BeginShapeStep(updateRegion);
    dcRect box = BoxOf(PressPoint(), ShiftedSquareEnd(PressPoint(), point));
    const int half = mSize / 2;
    if (box.right - box.left < half) box.right = int16_t(box.left + half);
    if (box.bottom - box.top < half) box.bottom = int16_t(box.top + half);
    mToolRect = box;
    const REllipseCurve curve = EllipseCurve(box);
    if (InnerIsPencil()) {
        DrawPath(&curve);
    } else {
        auto chord = [this, updateRegion](RCurvePoint a, RCurvePoint b) {
            DrawLine(PackPoint(int16_t(a.x), int16_t(a.y)), PackPoint(int16_t(b.x), int16_t(b.y)),
                     updateRegion, 0);
        };
        for (int i = 0; i < 12; i += 3) {
            const RCurvePoint s = curve[size_t(i)], c1 = curve[size_t(i + 1)];
            const RCurvePoint c2 = curve[size_t(i + 2)], q = curve[size_t(i + 3)];
            const RCurvePoint g = 3 * s - 6 * c1 + 3 * c2;
            const RCurvePoint d1 = -0.25 * g;
            const RCurvePoint d2 = -0.25 * (g + 3 * (3 * c1 - s - 3 * c2 + q));
            FlattenPiece(s, q, d1, d2, kFlatness, chord);
        }
    }
    EndShapeStep(box, updateRegion);
}

void ROCircle::AddPath(plat::VectorPath& path, const void* argument) {
    const REllipseCurve& c = *static_cast<const REllipseCurve*>(argument);
    auto x = [this](const RCurvePoint& p) { return FlipX(p.x); };
    auto y = [this](const RCurvePoint& p) { return FlipY(p.y); };
    path.moveTo(x(c[0]), y(c[0]));
    for (size_t i = 1; i < 13; i += 3)
        path.curveTo(x(c[i]), y(c[i]), x(c[i + 1]), y(c[i + 1]), x(c[i + 2]), y(c[i + 2]));
}

RFilledCircle::RFilledCircle(CListener* owner, uint32_t toolId) : ROCircle(owner, toolId) {
    mPathMode = kModeEvenOddFillStroke;
    mOutline.SetColors(255, 0, 1);
}

int32_t RFilledCircle::MouseDown(int32_t point, memObject* updateRegion,
                                 const tToolParams* params) {
    mCollect = 0;
    mFirstSegment = 1;
    mOutline.Clear();
    return ROCircle::MouseDown(point, updateRegion, params);
}

void RFilledCircle::DrawLine(int32_t from, int32_t to, memObject* updateRegion, int16_t useClip) {
    if (!mCollect) {
        RToolModifier::DrawLine(from, to, updateRegion, useClip);
        return;
    }
    if (mFirstSegment) {
        mOutline.AddPointAndBounds(PolyPoint(PackedX(from), PackedY(from)));
        mFirstSegment = 0;
    }
    mOutline.AddPointAndBounds(PolyPoint(PackedX(to), PackedY(to)));
}

int16_t RFilledCircle::MouseUp(int32_t point, memObject* updateRegion) {
    RToolModifier::MouseUp(point, updateRegion);
    if (InnerIsPencil()) {
        mCollect = 1;
        Step(point, updateRegion);
        mCollect = 0;
        return 1;
    }
    Step(point, updateRegion);
    mCentreX = int16_t(mToolRect.left + (mToolRect.right - mToolRect.left) / 2);
    mCentreY = int16_t(mToolRect.top + (mToolRect.bottom - mToolRect.top) / 2);
    FillRows(updateRegion);
    return 1;
}

// With d half the inner tool's size and e half of that, a and b the half
// width and height: rows d apart from h = b - d up to e above the centre
// are w = sqrt(a² - (e + h)² a² / b²) to each side, and from there on down
// to b - e below it, w = sqrt(a² - (h - e)² a² / b²). The marker's rows are
// symmetric; the others' are offset by e and d for the pencil's width.
void RFilledCircle::FillRows(memObject* updateRegion) {
    if (!mInner) return;
    const int s = mInner->Size();
    const bool marker = mInner->ToolId() == kMarkerToolId;
    // Rows at least a pixel apart: a size of 0 or 1 would never advance.
    const int d = std::max(1, int(s * 0.5));
    const int e = d / 2;
    const double a = (mToolRect.right - mToolRect.left) / 2;
    const double b = (mToolRect.bottom - mToolRect.top) / 2;
    if (a <= 0 || b <= 0) return;
    const double f = a * a, k = f / (b * b);
    auto row = [&](int h, double w2) {
        const int w = int(std::sqrt(std::max(0.0, w2)));
        const int y = mCentreY - h;
        const int x0 = marker ? mCentreX - w : mCentreX + e - w;
        const int x1 = marker ? mCentreX + w : mCentreX + w - d;
        DrawLine(PackPoint(int16_t(x0), int16_t(y)), PackPoint(int16_t(x1), int16_t(y)),
                 updateRegion, 0);
    };
    int h = int(b) - d;
    for (; h >= e; h -= d)
        row(h, f - (e + h) * double(e + h) * k);
    for (; h > e - int(b); h -= d)
        row(h, f - (h - e) * double(h - e) * k);
}

} // namespace Pictorion

#pragma once
// Flattening of the shapes' cubic Bézier pieces into straight lines by
// recursive midpoint subdivision. A piece runs from P to Q; d1 and d2 are
// its deviation terms, how far its curve bulges from the chord near each
// end. A piece whose four deviation components are all below the
// tolerance is drawn as its chord; any other is split at its curve's
// midpoint, the chord's midpoint moved by the mean of the deviations, and
// each half's deviations are a quarter of its ends'.

#include <cmath>

namespace Pictorion {

struct RCurvePoint {
    double x = 0;
    double y = 0;
};

inline RCurvePoint operator+(RCurvePoint a, RCurvePoint b) {
    return {a.x + b.x, a.y + b.y};
}
inline RCurvePoint operator-(RCurvePoint a, RCurvePoint b) {
    return {a.x - b.x, a.y - b.y};
}
inline RCurvePoint operator*(double k, RCurvePoint a) {
    return {k * a.x, k * a.y};
}

// `chord(P, Q)` draws one straight piece. Deviations that never fall
// below the tolerance (a point out of range) stop splitting at a depth
// far below a pixel's size.
template <class Chord>
void FlattenPiece(RCurvePoint p, RCurvePoint q, RCurvePoint d1, RCurvePoint d2, double tolerance,
                  Chord&& chord, int depth = 0) {
    constexpr int kMaxDepth = 16;
    const bool flat = tolerance > std::fabs(d1.x) && tolerance > std::fabs(d1.y) &&
                      tolerance > std::fabs(d2.x) && tolerance > std::fabs(d2.y);
    if (flat || depth >= kMaxDepth) {
        chord(p, q);
        return;
    }
    const RCurvePoint m = 0.5 * (d1 + d2);
    const RCurvePoint c = 0.5 * (p + q) + m;
    FlattenPiece(p, c, 0.25 * d1, 0.25 * m, tolerance, chord, depth + 1);
    FlattenPiece(c, q, 0.25 * m, 0.25 * d2, tolerance, chord, depth + 1);
}

} // namespace Pictorion

/*
 * Keeps the pieces sorted by their first raw position, so a lookup walks them from the left and
 * takes the first piece that reaches the raw value, carrying along the last value passed for the
 * gaps.
 */
#include "frameworks/soundbed/CAVolumeCurve.h"

#include <algorithm>

void CAVolumeCurve::AddRange(int32_t firstRaw, int32_t lastRaw, float firstValue,
                             float lastValue) {
    if (lastRaw < firstRaw) {
        std::swap(firstRaw, lastRaw);
        std::swap(firstValue, lastValue);
    }
    const Range range{firstRaw, lastRaw, firstValue, lastValue};
    // A piece with the same first position goes after the earlier one, which then wins where the
    // two overlap.
    auto at = std::upper_bound(mRanges.begin(), mRanges.end(), range,
                               [](const Range& a, const Range& b) { return a.firstRaw < b.firstRaw; });
    mRanges.insert(at, range);
}

float CAVolumeCurve::ConvertRawToDB(int32_t raw) const {
    if (mRanges.empty()) return 0;
    if (raw <= mRanges.front().firstRaw) return mRanges.front().firstValue;
    float held = mRanges.front().firstValue;
    for (const Range& r : mRanges) {
        if (raw < r.firstRaw) return held;
        if (raw <= r.lastRaw) {
            // A piece of one position would divide by zero below.
            if (r.lastRaw == r.firstRaw) return r.lastValue;
            // value = first + (last - first) * (raw - firstRaw) / (lastRaw - firstRaw)
            const double t = double(int64_t(raw) - r.firstRaw) / double(int64_t(r.lastRaw) - r.firstRaw);
            // Over 0 to 100 with values 0 to 1, raw 25 gives 0.25.
            return float(r.firstValue + (r.lastValue - r.firstValue) * t);
        }
        held = r.lastValue;
    }
    return held;
}

int32_t CAVolumeCurve::GetMinimumRaw() const {
    return mRanges.empty() ? 0 : mRanges.front().firstRaw;
}

int32_t CAVolumeCurve::GetMaximumRaw() const {
    int32_t most = 0;
    for (const Range& r : mRanges)
        most = std::max(most, r.lastRaw);
    return mRanges.empty() ? 0 : most;
}

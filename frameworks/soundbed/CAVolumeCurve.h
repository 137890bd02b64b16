#pragma once
// A volume curve: raw positions mapped to values along straight pieces
// (first raw, last raw, first value, last value), the ends held beyond the
// first and the last piece, and a gap between two pieces held at the value
// where the earlier one ended. The values are used as linear gains.

#include <cstdint>
#include <vector>

class CAVolumeCurve {
  public:
    void ResetRange() { mRanges.clear(); }
    // A piece; pieces are kept in the order of their first raw position.
    void AddRange(int32_t firstRaw, int32_t lastRaw, float firstValue, float lastValue);
    // The curve's value at `raw`; 0 without pieces.
    float ConvertRawToDB(int32_t raw) const;
    int32_t GetMinimumRaw() const;
    int32_t GetMaximumRaw() const;

  private:
    struct Range {
        int32_t firstRaw, lastRaw;
        float firstValue, lastValue;
    };
    std::vector<Range> mRanges;
};

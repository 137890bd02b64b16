/*
 * Checks that a volume curve interpolates linearly within each added range, holds an end value
 * outside, and copes with ranges that come unordered, reversed or with no width.
 */
#include "frameworks/soundbed/CAVolumeCurve.h"

#include <gtest/gtest.h>

namespace {

TEST(CAVolumeCurve, StraightPiecesWithTheEndsHeld) {
    CAVolumeCurve curve;
    EXPECT_EQ(curve.ConvertRawToDB(10), 0.0f);
    curve.AddRange(120, 130, 0.2f, 0.2f);
    curve.AddRange(50, 100, 0.5f, 1.0f); // out of order: kept in order
    curve.AddRange(0, 50, 0.0f, 0.5f);
    struct Point {
        int32_t raw;
        float value;
    };
    // At 75 the value is 0.5 + 25/50 * 0.5 = 0.75. 110 lies in the gap between 100 and 120 and
    // keeps the 1.0 of the piece below it.
    const Point table[] = {{-10, 0.0f}, {0, 0.0f},  {25, 0.25f},  {50, 0.5f}, {75, 0.75f},
                           {100, 1.0f}, {110, 1.0f}, {125, 0.2f}, {500, 0.2f}};
    for (const Point& p : table)
        EXPECT_FLOAT_EQ(curve.ConvertRawToDB(p.raw), p.value) << "raw " << p.raw;
    EXPECT_EQ(curve.GetMinimumRaw(), 0);
    EXPECT_EQ(curve.GetMaximumRaw(), 130);
    curve.ResetRange();
    EXPECT_EQ(curve.ConvertRawToDB(75), 0.0f);
}

TEST(CAVolumeCurve, AFallingPieceAndAPoint) {
    CAVolumeCurve fade;
    fade.AddRange(1000, 0, 0.0f, 1.0f); // given backwards
    EXPECT_FLOAT_EQ(fade.ConvertRawToDB(0), 1.0f);
    EXPECT_FLOAT_EQ(fade.ConvertRawToDB(250), 0.75f);
    EXPECT_FLOAT_EQ(fade.ConvertRawToDB(2000), 0.0f);
    CAVolumeCurve point;
    // Start and end coincide, so interpolating would divide by zero; the value itself is expected.
    point.AddRange(5, 5, 0.3f, 0.3f);
    EXPECT_FLOAT_EQ(point.ConvertRawToDB(5), 0.3f);
    EXPECT_FLOAT_EQ(point.ConvertRawToDB(6), 0.3f);
}

} // namespace

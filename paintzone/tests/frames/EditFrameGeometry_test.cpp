#include "paintzone/frames/EditFrameGeometry.h"

#include <gtest/gtest.h>

namespace {

using namespace Pictorion;

constexpr dcRect kCanvas{100, 50, 500, 400};

TEST(EditFrameGeometry, DraggedFramesKeepTenPixelsOnTheCanvas) {
    const dcRect r{200, 100, 260, 140}; // 60 x 40
    const dcRect limits = FrameMoveLimits(kCanvas, r);
    EXPECT_EQ(limits, (dcRect{50, 20, 550, 430}));
    struct Case {
        const char* name;
        int dx, dy;
        dcRect expected;
    } cases[] = {
        {"past the left", -1000, 0, {50, 100, 110, 140}},
        {"past the right", 1000, 0, {490, 100, 550, 140}},
        {"past the top", 0, -1000, {200, 20, 260, 60}},
        {"past the bottom", 0, 1000, {200, 390, 260, 430}},
        {"inside", 5, -5, {205, 95, 265, 135}},
    };
    for (const Case& c : cases) {
        const dcRect moved = KeepInside(r, c.dx, c.dy, limits);
        EXPECT_EQ(moved, c.expected) << c.name;
        // Ten pixels of the frame stay inside the canvas on each axis.
        EXPECT_GE(std::min(moved.right, kCanvas.right) - std::max(moved.left, kCanvas.left), 10)
            << c.name;
        EXPECT_GE(std::min(moved.bottom, kCanvas.bottom) - std::max(moved.top, kCanvas.top), 10)
            << c.name;
    }
}

TEST(EditFrameGeometry, NudgesStopAtTheLimit) {
    const dcRect limits{0, 0, 100, 100};
    struct Case {
        int16_t key, step;
        dcRect bounds;
        dcPoint expected;
    } cases[] = {
        {37, 1, {50, 50, 60, 60}, {-1, 0}},  {39, 10, {50, 50, 60, 60}, {10, 0}},
        {38, 10, {50, 4, 60, 14}, {0, -4}},  {40, 10, {50, 90, 60, 100}, {0, 0}},
        {37, 10, {0, 50, 10, 60}, {0, 0}},   {13, 10, {50, 50, 60, 60}, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NudgeMove(c.key, c.step, c.bounds, limits), c.expected) << c.key;
}

TEST(EditFrameGeometry, ButtonRowsSitInsideOrBeyondTheFrame) {
    const dcRect wide{100, 100, 300, 200}, narrow{100, 100, 140, 200};
    struct Case {
        const char* name;
        dcRect frame;
        int16_t total, height, extra;
        dcRect bottom, top;
    } cases[] = {
        // 60 + 5 < 200: against the edge.
        {"fits", wide, 60, 20, 0, {200, 200, 260, 220}, {200, 100, 260, 112}},
        // 60 + 5 >= 40: beyond it by the height and 1.
        {"too wide", narrow, 60, 20, 0, {120, 221, 180, 241}, {120, 79, 180, 91}},
        // The playback spacing counts only for the bottom row.
        {"spacing tips it", {100, 100, 165, 200}, 55, 20, 5, {132, 221, 187, 241},
         {132, 100, 187, 112}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BottomRowRect(c.frame, c.total, c.height, c.extra), c.bottom) << c.name;
        EXPECT_EQ(TopRowRect(c.frame, c.total, c.height, 12), c.top) << c.name;
    }
    dcPoint a, b;
    BottomRowOrigins({200, 200, 260, 220}, false, 5, 5, &a, &b);
    EXPECT_EQ(a, (dcPoint{200, 200}));
    EXPECT_EQ(b, (dcPoint{200, 200}));
    // 60 / (2 x 3) = 10: one origin 10 + 5 in, the other 10 - 5.
    BottomRowOrigins({200, 200, 260, 220}, true, 3, 5, &a, &b);
    EXPECT_EQ(a, (dcPoint{215, 200}));
    EXPECT_EQ(b, (dcPoint{205, 200}));
}

TEST(EditFrameGeometry, FitAndHandleSpanAtTheCanvasEdges) {
    EXPECT_EQ(FrameFitRect(kCanvas, 9, 9), (dcRect{108, 58, 492, 392}));
    struct Case {
        const char* name;
        dcRect topLeft, bottomRight, expected;
    } cases[] = {
        {"inside", {200, 100, 209, 109}, {300, 200, 309, 209}, {200, 100, 309, 209}},
        {"over the top-left edge", {96, 46, 105, 55}, {300, 200, 309, 209},
         {100, 50, 309, 209}},
        {"over the bottom-right edge", {200, 100, 209, 109}, {496, 396, 505, 405},
         {200, 100, 500, 400}},
        // Wholly off to the right and below: the canvas's right and bottom.
        {"off the canvas", {600, 450, 609, 459}, {700, 470, 709, 479}, {500, 400, 500, 400}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HandleSpan(kCanvas, c.topLeft, c.bottomRight), c.expected) << c.name;
}

TEST(EditFrameGeometry, CornerLimitsLeaveTheMinimumSize) {
    const dcRect r{200, 100, 300, 200}, area = kCanvas;
    struct Case {
        ECorner corner;
        dcRect expected;
    } cases[] = {
        {kTopLeftCorner, {100, 50, 270, 190}},
        {kBottomLeftCorner, {100, 110, 270, 400}},
        {kTopRightCorner, {230, 50, 500, 190}},
        {kBottomRightCorner, {230, 110, 500, 400}},
    };
    for (const Case& c : cases) {
        const dcRect limits = CornerDragLimits(c.corner, r, area, 30, 10);
        EXPECT_EQ(limits, c.expected) << c.corner;
        // Dragged as far in as it goes the frame is 30 x 10, the opposite
        // corner where it was.
        const ECorner opposite = ECorner(3 - c.corner);
        const dcPoint far = ClampPoint(FrameCorner(r, opposite), limits);
        const dcRect smallest = FrameWithCorner(r, c.corner, far);
        EXPECT_EQ(smallest.right - smallest.left, 30) << c.corner;
        EXPECT_EQ(smallest.bottom - smallest.top, 10) << c.corner;
        EXPECT_EQ(FrameCorner(smallest, opposite), FrameCorner(r, opposite)) << c.corner;
    }
}

TEST(EditFrameGeometry, ShiftKeepsTheProportions) {
    const dcRect wide{200, 100, 400, 200}; // 200 x 100
    const dcRect tall{200, 100, 300, 300}; // 100 x 200
    const dcRect open{0, 0, 1000, 1000};
    struct Case {
        const char* name;
        dcRect frame;
        ECorner corner;
        dcPoint candidate;
        dcRect limits;
        dcPoint expected;
    } cases[] = {
        // Wide frames follow the vertical motion: 10 down is 20 across.
        {"wide bottom-right", wide, kBottomRightCorner, {405, 210}, open, {420, 210}},
        {"wide top-left", wide, kTopLeftCorner, {150, 90}, open, {180, 90}},
        // The bottom-left and top-right corners move against each other.
        {"wide bottom-left", wide, kBottomLeftCorner, {200, 210}, open, {180, 210}},
        {"wide top-right", wide, kTopRightCorner, {400, 90}, open, {420, 90}},
        // Tall frames follow the horizontal motion: 10 across is 20 down.
        {"tall bottom-right", tall, kBottomRightCorner, {310, 0}, open, {310, 320}},
        {"tall top-right", tall, kTopRightCorner, {310, 0}, open, {310, 80}},
        // At a limit the other coordinate is computed back from it.
        {"wide at the right limit", wide, kBottomRightCorner, {405, 250}, {0, 0, 440, 1000},
         {440, 220}},
        {"tall at the bottom limit", tall, kBottomRightCorner, {350, 0}, {0, 0, 1000, 340},
         {320, 340}},
    };
    for (const Case& c : cases) {
        const dcPoint start = FrameCorner(c.frame, c.corner);
        EXPECT_EQ(ProportionalCorner(c.corner, start, int16_t(c.frame.right - c.frame.left),
                                     int16_t(c.frame.bottom - c.frame.top), c.candidate,
                                     c.limits),
                  c.expected)
            << c.name;
    }
}

} // namespace

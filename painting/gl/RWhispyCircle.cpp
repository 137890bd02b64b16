/*
 * Compiles two thin rings into a pair of display lists at the press, one list stronger and one
 * fainter, and replays one of them for each stamp. Colour and radius are recorded in the lists, so
 * later stamps keep them until another press compiles new ones, while the Shift key is read at
 * each stamp.
 */
#include "painting/gl/RWhispyCircle.h"

#include "painting/pens/PenLines.h"
#include "painting/tools/RTimedTool.h"

#include "framework/graphics/regions.h"
#include "platform/gl/GL.h"
#include "vdriver/packedPoint.h"

namespace Pictorion {

namespace gl = plat::gl;

namespace {

constexpr uint8_t kStrongAlpha = 60;
constexpr uint8_t kFaintAlpha = 25;
constexpr int kSlices = 20;

} // namespace

RWhispyCircle::RWhispyCircle() : RGLTool(kToolId) {}

RWhispyCircle::~RWhispyCircle() {
    DeleteDisplayLists();
    gl::DeleteQuadric(mQuadric);
}

int32_t RWhispyCircle::BeginUse(int32_t port, int32_t second, memObject* clipRegion) {
    return RGLTool::BeginUse(port, second, clipRegion);
}

int32_t RWhispyCircle::MouseDown(int32_t point, memObject* updateRegion,
                                 const tToolParams* params) {
    RTool::MouseDown(point, updateRegion, params);
    // The selector, not the three sizes: 5, 15 or 25 pixels.
    mRadius = int16_t(int(mParams.sizeSelector) * 10 - 5);
    mPen.mode = 0;
    mPen.size = 1;
    mPen.color = mParams.color;
    const int16_t x = PackedX(point), y = PackedY(point);
    mToolRect = {int16_t(x - mRadius), int16_t(y - mRadius), int16_t(x + mRadius),
                 int16_t(y + mRadius)};
    if (BeginGLDrawing() == 0) {
        // Made once, while OpenGL drawing is open, and kept for later presses.
        if (!mQuadric) mQuadric = gl::NewQuadric();
        const uint8_t r = dcColorRed(mParams.color), g = dcColorGreen(mParams.color),
                      b = dcColorBlue(mParams.color);
        const int32_t first = NewDisplayLists(2);
        for (int k = 0; k < 2; ++k) {
            const uint8_t alpha = k == 0 ? kStrongAlpha : kFaintAlpha;
            // Halving a channel before inverting it keeps the inner ring at 128 or above: 200
            // becomes 100, then 155.
            gl::NewList(uint32_t(first + k), gl::kCompile);
            // The inner ring in the colour's pale opposite, the outer in the
            // colour itself.
            gl::Color4ub(uint8_t((r / 2) ^ 255), uint8_t((g / 2) ^ 255), uint8_t((b / 2) ^ 255),
                         alpha);
            // Each ring is one pixel wide with a pixel between them: at radius 5 they span 2 to 3
            // and 4 to 5.
            gl::Disk(mQuadric, mRadius - 3, mRadius - 2, kSlices, 1);
            gl::Color4ub(r, g, b, alpha);
            gl::Disk(mQuadric, mRadius - 1, mRadius, kSlices, 1);
            gl::EndList();
        }
        EndGLDrawing();
    }
    // Called after the drawing above is closed, since Draw opens a frame of its own.
    Draw(x, y, updateRegion);
    BuildCursor(RTimedTool::kTimedCursorId);
    return 0;
}

void RWhispyCircle::Draw(int32_t x, int32_t y, memObject* updateRegion) {
    // Without compiled lists there is nothing to replay, and the update region stays as it was.
    if (mFirstList == -1) return;
    {
        const GLToolFrame frame(*this, mToolRect);
        if (!frame.Began()) return;
        BeginStamp(x, y);
        // Shift picks the second list, with alpha 25 instead of 60.
        gl::CallList(uint32_t(mFirstList + (KeyDown(kShiftKey) ? 1 : 0)));
        EndStamp();
    }
    if (updateRegion) rgnUnionRect(updateRegion, mToolRect);
}

} // namespace Pictorion

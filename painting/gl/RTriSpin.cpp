/*
 * Draws one triangle per step inside its own OpenGL frame, taking size, turn and opacity from the
 * tool size, the shared angle and the keys held at that moment. MouseDown sets the pen and the
 * tool rectangle before it calls Draw, which uses that rectangle for both the frame and the update
 * region.
 */
#include "painting/gl/RTriSpin.h"

#include "painting/pens/PenLines.h"
#include "painting/tools/RTimedTool.h"

#include "framework/graphics/regions.h"
#include "platform/gl/GL.h"
#include "vdriver/packedPoint.h"

namespace Pictorion {

namespace gl = plat::gl;

RTriSpin::RTriSpin() : RGLTool(kToolId) {}

RTriSpin::~RTriSpin() = default;

float& RTriSpin::SharedAngle() {
    static float angle = 0;
    return angle;
}

int32_t RTriSpin::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    RTool::MouseDown(point, updateRegion, params);
    mPen.mode = 0;
    mPen.size = 1;
    mPen.color = mParams.color;
    // Three times the size holds the triangle at any turn: its corners lie about 1.41 sizes from
    // the centre, or 2.83 with the option key.
    const int16_t x = PackedX(point), y = PackedY(point), grow = int16_t(3 * mSize);
    mToolRect = {int16_t(x - grow), int16_t(y - grow), int16_t(x + grow), int16_t(y + grow)};
    Draw(x, y, updateRegion);
    BuildCursor(RTimedTool::kTimedCursorId);
    return 0;
}

void RTriSpin::Draw(int32_t x, int32_t y, memObject* updateRegion) {
    {
        const GLToolFrame frame(*this, mToolRect);
        if (!frame.Began()) return;
        BeginStamp(x, y);
        gl::Rotatef(SharedAngle(), 0, 0, 1);
        const float scale = float(mSize) * (KeyDown(kOptionKey) ? 2.0f : 1.0f);
        gl::Scalef(scale, scale, 1);
        const float alpha = KeyDown(kCommandKey) ? 0.65f : KeyDown(kShiftKey) ? 0.085f : 0.3f;
        gl::Begin(gl::kTriangles);
        gl::Color4f(1, 0, 0, alpha);
        gl::Vertex2f(1, 1);
        gl::Color4f(0, 0, 1, alpha);
        gl::Vertex2f(-1, -1);
        gl::Color4f(1, 1, 0, alpha);
        gl::Vertex2f(1, -1);
        gl::End();
        EndStamp();
    }
    // Reached only when the frame began, so a step that drew nothing does not turn the next
    // triangle.
    SharedAngle() += kTurn;
    if (updateRegion) rgnUnionRect(updateRegion, mToolRect);
}

} // namespace Pictorion

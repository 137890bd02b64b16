/*
 * Brackets a tool's OpenGL painting in the shared context and manages the display lists such a
 * tool holds. A GLToolFrame opens the drawing in its constructor and closes it in reverse order in
 * its destructor, so its scope decides when the pixels are back in the port. An mFirstList of -1
 * means that no lists are held.
 */
#include "painting/gl/RGLTool.h"

#include "painting/gl/swfOpenGLRenderingContext.h"
#include "painting/tools/ToolHelpers.h"

#include "interface/layout/RSmartLayout.h"
#include "platform/gl/GL.h"
#include "vdriver/packedPoint.h"

namespace Pictorion {

GLToolFrame::GLToolFrame(RTool& tool, const dcRect& touched, bool swap)
    : mTool(tool), mTouched(touched), mSwap(swap) {
    mResult = tool.BeginGLDrawing();
    if (mResult != 0) return;
    swf::swfOpenGLRenderingContext* context = GetSharedGLContext();
    if (!rectSect(mTouched, tool.ClipBounds())) mTouched = {};
    // The swap works in place on the pixels, so each way out after it has to swap the same
    // rectangle back, including the failure branch below.
    if (mSwap)
        SwapPixelBytesInRect(context, mTouched.left, mTouched.top, mTouched.right,
                             mTouched.bottom);
    // Only what the step can touch goes in and out of the context.
    context->limitTransfer(mTouched);
    if (!context->beginFrame(tool.ClipBounds(), 0)) {
        if (mSwap)
            SwapPixelBytesInRect(context, mTouched.left, mTouched.top, mTouched.right,
                                 mTouched.bottom);
        tool.EndGLDrawing();
        mResult = 1;
        return;
    }
    // Set only once everything has begun, so the destructor of a failed frame has nothing to undo.
    mContext = context;
}

GLToolFrame::~GLToolFrame() {
    if (!mContext) return;
    plat::gl::Flush();
    mContext->endFrame();
    if (mSwap)
        SwapPixelBytesInRect(mContext, mTouched.left, mTouched.top, mTouched.right,
                             mTouched.bottom);
    mTool.EndGLDrawing();
}

RGLTool::RGLTool(uint32_t toolId) : RTool(toolId) {}

void RGLTool::Step(int32_t point, memObject* updateRegion) {
    const int dx = PackedX(point) - PackedX(mLastPoint);
    const int dy = PackedY(point) - PackedY(mLastPoint);
    mToolRect = {int16_t(mToolRect.left + dx), int16_t(mToolRect.top + dy),
                 int16_t(mToolRect.right + dx), int16_t(mToolRect.bottom + dy)};
    Draw(PackedX(point), PackedY(point), updateRegion);
}

void RGLTool::DeleteDisplayLists() {
    if (mFirstList == -1) return;
    // Without a shared context there is nothing to delete from, so only the stale number is
    // dropped.
    if (!HasSharedGLContext()) {
        mFirstList = -1;
        return;
    }
    swf::swfOpenGLRenderingContext* context = GetSharedGLContext();
    context->makeCurrent();
    plat::gl::DeleteLists(uint32_t(mFirstList), mListCount);
    context->releaseCurrent();
    mFirstList = -1;
}

// In the current context, which stays current.
int32_t RGLTool::NewDisplayLists(int16_t n) {
    // The old range is deleted with its own count, so this must come before mListCount changes.
    if (mFirstList != -1) plat::gl::DeleteLists(uint32_t(mFirstList), mListCount);
    mListCount = n;
    mFirstList = int32_t(plat::gl::GenLists(n));
    return mFirstList;
}

void RGLTool::BeginStamp(int32_t x, int32_t y) {
    namespace gl = plat::gl;
    gl::PushMatrix();
    gl::PushAttrib(gl::kEnableBit);
    gl::Enable(gl::kPolygonSmooth);
    gl::Enable(gl::kBlend);
    gl::BlendFunc(gl::kSrcAlpha, gl::kOneMinusSrcAlpha);
    gl::Translatef(float(x), float(y), 0);
}

void RGLTool::EndStamp() {
    plat::gl::PopAttrib();
    plat::gl::PopMatrix();
}

const dcRect* GetLayoutScreenRect() {
    // Each call overwrites this one rectangle, so a caller that needs to keep the values must copy
    // them.
    static dcRect screen{};
    const dcRect& r = GetSmartLayout().GetScreenRect();
    screen = {0, 0, int16_t(r.right - r.left), int16_t(r.bottom - r.top)};
    return &screen;
}

} // namespace Pictorion

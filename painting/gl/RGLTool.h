#pragma once
// Pictorion::RGLTool: the base of the tools that paint with OpenGL through
// the shared context. It owns one range of display lists a derived tool
// may compile its drawing into, and moves the tool rectangle with the
// pointer before each step is painted.
//
// Pictorion::GLToolFrame is how every such tool paints a step: the shared
// drawing begun for the tool, the rectangle it may touch put into
// OpenGL's byte order, the context set to the clip bounds; on leaving, the
// frame's pixels back in the port and in the port's byte order.

#include "painting/tools/RTool.h"

namespace swf {
class swfOpenGLRenderingContext;
}

namespace Pictorion {

class GLToolFrame {
  public:
    // Swaps `touched` (limited to the clip bounds) unless swap is false.
    GLToolFrame(RTool& tool, const dcRect& touched, bool swap = true);
    ~GLToolFrame();
    GLToolFrame(const GLToolFrame&) = delete;
    GLToolFrame& operator=(const GLToolFrame&) = delete;
    // Whether the drawing could begin; without it nothing is drawn.
    bool Began() const { return mContext != nullptr; }
    // BeginGLDrawing's answer (0 on success).
    int32_t Result() const { return mResult; }

  private:
    RTool& mTool;
    swf::swfOpenGLRenderingContext* mContext = nullptr;
    dcRect mTouched{};
    bool mSwap;
    int32_t mResult = 0;
};

class RGLTool : public RTool {
  public:
    explicit RGLTool(uint32_t toolId);

    // The tool rectangle moves by the pointer's movement since the last
    // point; then Draw at the point.
    void Step(int32_t point, memObject* updateRegion) override;
    void OpenContentFile() override {}

    // Deletes the held range of display lists, if any.
    virtual void DeleteDisplayLists();
    // A new range of n lists in place of the held one; its first list.
    // The shared context must be current.
    virtual int32_t NewDisplayLists(int16_t n);

    int32_t FirstDisplayList() const { return mFirstList; }
    int16_t DisplayListCount() const { return mListCount; }

  protected:
    // Around a stamp drawn at (x, y): the matrix and enable bits saved,
    // polygon smoothing and source-alpha blending on, the origin moved
    // there; and everything back.
    static void BeginStamp(int32_t x, int32_t y);
    static void EndStamp();

    int32_t mFirstList = -1;
    int16_t mListCount = 0;
};

// The screen rectangle of the display mode the smart layout chose:
// {0, 0, width, height}.
const dcRect* GetLayoutScreenRect();

} // namespace Pictorion

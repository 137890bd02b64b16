#pragma once
// The drag tools: tools that drag a shape from the press point and repaint
// it on every step. Pictorion::RDragPort keeps an off-screen copy of the
// canvas taken at the press; a step copies the old shape's area back from
// it before painting the new shape. Pictorion::RDragTool joins that copy to
// the tool base and records the press point and the shape rectangle (the
// area the last step painted). Pictorion::RToolModifier is the drag tool
// behind the shape and cut tools: it paints with an inner tool (the pencil
// or brush chosen in the panel), passes its strokes on to it, and tells its
// owner (the panel that made it) what the cut tools outlined. With the
// round pencil as inner tool the shapes are painted as vector paths
// instead (DrawPath with the shape's AddPath).

#include "painting/tools/RTool.h"

#include "framework/events/CListener.h"
#include "platform/gfx/VectorPath.h"

namespace Pictorion {

class RDragPort {
  public:
    RDragPort() = default;
    virtual ~RDragPort();
    RDragPort(const RDragPort&) = delete;
    RDragPort& operator=(const RDragPort&) = delete;

    // Source port := the port, saved rectangle := r, then Allocate(r).
    int32_t Setup(uint16_t sourcePort, const dcRect& r);
    // A new 32-bit off-screen port over r (its origin at r's top-left) in
    // place of any earlier one: kToolDone, or kToolNoPort.
    int32_t Allocate(const dcRect& r);
    // Unlocks and disposes the save port.
    void Release();
    // Copies r of the source port into the same place of the save port.
    void Save(const dcRect& r);
    // Copies the part of r inside the saved rectangle back into the source.
    void Restore(const dcRect& r);

    uint16_t SavePort() const { return mSavePort; }
    uint16_t SourcePort() const { return mSourcePort; }
    const dcRect& SavedRect() const { return mSavedRect; }

  protected:
    uint16_t mSavePort = 0;
    uint16_t mSourcePort = 0;
    dcRect mSavedRect{};
};

class RDragTool : public RTool, public RDragPort {
  public:
    explicit RDragTool(uint32_t toolId);
    ~RDragTool() override;

    // The base's; then the drag port over the clip region's bounds, so that
    // it always holds the tool's whole clip area. 888, 889 or 890.
    int32_t BeginUse(int32_t port, int32_t second, memObject* clipRegion) override;
    // Saves the whole clip area, keeps the press point, starts the stroke
    // and makes the shape rectangle the point grown by the rounded-up
    // scaled size, inside the clip bounds. 1 when that is not empty.
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;

    int32_t PressPoint() const;
    const dcRect& ShapeRect() const { return mShapeRect; }

  protected:
    int16_t mPressX = 0;
    int16_t mPressY = 0;
    dcRect mShapeRect{};
    // A region of the derived tools' own.
    memObject* mRegion = nullptr;
};

class RToolModifier : public RDragTool {
  public:
    // The path drawing modes (VectorContext::PathMode's numbers).
    static constexpr int32_t kModeEvenOddFill = 1;
    static constexpr int32_t kModeStroke = 2;
    static constexpr int32_t kModeEvenOddFillStroke = 4;

    RToolModifier(CListener* owner, uint32_t toolId);

    // The panel gives the inner tool before the modifier is used; the
    // modifier does not own it.
    void SetInnerTool(RTool* tool) { mInner = tool; }
    RTool* InnerTool() const { return mInner; }
    CListener* Owner() const { return mOwner; }
    int32_t PathMode() const { return mPathMode; }
    // Whether the inner tool is the round pencil, whose shapes are vector
    // paths.
    bool InnerIsPencil() const;

    // "modifierFormat" of "ToolNames" with the inner tool's name, then the
    // modifier's own.
    tString GetDisplayName() override;
    // The drag tool's press, then the inner tool's; the modifier's size
    // (its line width) follows the inner tool's.
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    // The base's release, then the inner tool's. 1.
    int16_t MouseUp(int32_t point, memObject* updateRegion) override;
    // A modifier has no content file.
    void OpenContentFile() override {}
    // These reach the inner tool (nothing without one).
    void Draw(int32_t a, int32_t b, memObject* updateRegion) override;
    void DrawLine(int32_t from, int32_t to, memObject* updateRegion, int16_t useClip) override;
    int32_t MoveBoundsTo(int32_t point) override;

    // Paints the shape AddPath builds into the current port's pixels in
    // the drawing colour, with the scaled size as line width, round joins
    // and caps, by the path drawing mode. Only the part of the clip bounds
    // the path's ink can reach is opened.
    virtual void DrawPath(const void* argument);
    // Adds the shape to the path in the context's coordinates: y up from
    // the clip bounds' bottom, x' = x - left, y' = bottom - y (Flip). What
    // the argument is belongs to each shape.
    virtual void AddPath(plat::VectorPath& path, const void* argument);

  protected:
    // Canvas to path coordinates.
    double FlipX(double x) const { return x - mClipBounds.left; }
    double FlipY(double y) const { return mClipBounds.bottom - y; }

    // The modifier's press with the inner tool told it is a shape's
    // pencil (modifier flag 1) meanwhile, so that its cursor is the
    // cross-hair.
    int32_t MouseDownAsShape(int32_t point, memObject* updateRegion, const tToolParams* params);
    // How every step of the line, rectangle and ellipse begins: the port's
    // clip saved and narrowed to the tool's clip region, the last shape's
    // area restored from the copy and marked.
    void BeginShapeStep(memObject* updateRegion);
    // And how it ends: the new shape rectangle grown by the rounded-up
    // scaled size is marked and the port's clip comes back.
    void EndShapeStep(const dcRect& shape, memObject* updateRegion);

    RTool* mInner = nullptr;
    CListener* mOwner;
    int32_t mPathMode = kModeStroke;
};

// The rectangle spanned by two packed points (right and bottom the larger
// coordinates).
dcRect BoxOf(int32_t a, int32_t b);

} // namespace Pictorion

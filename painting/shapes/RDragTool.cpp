/*
 * Lets a tool redraw a dragged shape without leaving its earlier positions on the canvas. BeginUse
 * allocates an off-screen copy over the clip area, MouseDown fills it, and each shape step runs
 * between BeginShapeStep, which undoes the last shape, and EndShapeStep, which records the new one
 * in mShapeRect for the next undo. The painting goes to the inner tool in pieces or, through
 * DrawPath and the shape's AddPath, to a vector context.
 */
#include "painting/shapes/RDragTool.h"

#include "painting/tools/RCircle.h"
#include "painting/tools/ToolNames.h"
#include "painting/tools/ToolVectorArea.h"

#include "framework/drawing/dcDraw.h"
#include "framework/drawing/dcVector.h"
#include "framework/global/globals.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"
#include "platform/gfx/VectorContext.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vdCore.h"

#include <algorithm>
#include <string>

namespace Pictorion {

// The points (30,20) and (10,25) give {10,20,30,25}. Two equal points give an empty box, so users
// grow it before treating it as a painted area.
dcRect BoxOf(int32_t a, int32_t b) {
    return {std::min(PackedX(a), PackedX(b)), std::min(PackedY(a), PackedY(b)),
            std::max(PackedX(a), PackedX(b)), std::max(PackedY(a), PackedY(b))};
}

// ---- RDragPort ----

RDragPort::~RDragPort() {
    Release();
}

int32_t RDragPort::Setup(uint16_t sourcePort, const dcRect& r) {
    mSourcePort = sourcePort;
    mSavedRect = r;
    return Allocate(r);
}

int32_t RDragPort::Allocate(const dcRect& r) {
    Release();
    // After a failure mSavePort is 0, which turns Save, Restore and Release into no-ops.
    mSavePort = NewOffscreenPortForRect(r, 32, nullptr, 0);
    return mSavePort ? kToolDone : kToolNoPort;
}

void RDragPort::Release() {
    if (!mSavePort) return;
    dcUnlockPort(mSavePort);
    dcDisposePort(mSavePort);
    // The zero lets Release run twice, as it does when ~RDragTool is followed by ~RDragPort.
    mSavePort = 0;
}

void RDragPort::Save(const dcRect& r) {
    if (mSavePort) dcCopyBits(mSavePort, mSourcePort, r, r, 0);
}

void RDragPort::Restore(const dcRect& r) {
    // Only pixels inside the saved rectangle have a copy, so a shape reaching past it is cut
    // before copying.
    dcRect part = r;
    if (!mSavePort || !rectSect(part, mSavedRect)) return;
    dcCopyBits(mSourcePort, mSavePort, part, part, 0);
}

// ---- RDragTool ----

RDragTool::RDragTool(uint32_t toolId) : RTool(toolId), mRegion(rgnNew()) {}

RDragTool::~RDragTool() {
    Release();
    if (mRegion) rgnDispose(mRegion);
}

int32_t RDragTool::BeginUse(int32_t port, int32_t second, memObject* clipRegion) {
    const int32_t result = RTool::BeginUse(port, second, clipRegion);
    if (result != kToolDone) return result;
    return Setup(port == -1 ? 0 : uint16_t(port), vdRegionBounds(clipRegion));
}

int32_t RDragTool::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    // The copy is taken before the base or the inner tool handles the press, so it holds the
    // canvas without any of this stroke.
    Save(mClipBounds);
    mPressX = PackedX(point);
    mPressY = PackedY(point);
    RTool::MouseDown(point, updateRegion, params);
    mShapeRect = GrowRect(BoxOf(point, point), mScaledSizeCeil);
    return rectSect(mShapeRect, mClipBounds);
}

int32_t RDragTool::PressPoint() const {
    return PackPoint(mPressX, mPressY);
}

// ---- RToolModifier ----

RToolModifier::RToolModifier(CListener* owner, uint32_t toolId)
    : RDragTool(toolId), mOwner(owner) {}

bool RToolModifier::InnerIsPencil() const {
    return mInner && mInner->ToolId() == RCircle::kToolId;
}

tString RToolModifier::GetDisplayName() {
    const std::string inner = mInner ? mInner->GetDisplayName().cString() : "";
    const std::string own = RTool::GetDisplayName().cString();
    tString format;
    GetLocalizedString(format, kToolNamesTable, "modifierFormat");
    // Positional arguments first, then plain ones in order.
    std::string text = format.cString();
    // Replaces the first match only, so in "%@ %@" the inner name takes the first place and leaves
    // the second for the modifier's own. With inner name A and own name B that gives "A B", while
    // "%2$@ %1$@" gives "B A".
    auto put = [&text](const std::string& key, const std::string& value) {
        const size_t at = text.find(key);
        if (at == std::string::npos) return false;
        text.replace(at, key.size(), value);
        return true;
    };
    if (!put("%1$@", inner)) put("%@", inner);
    if (!put("%2$@", own)) put("%@", own);
    tString name;
    name.assign(text.c_str());
    return name;
}

int32_t RToolModifier::MouseDown(int32_t point, memObject* updateRegion,
                                 const tToolParams* params) {
    const int32_t result = RDragTool::MouseDown(point, updateRegion, params);
    if (mInner) {
        mInner->MouseDown(point, updateRegion, params);
        // Taken after the inner tool's press, so that the line width matches the size it has for
        // this stroke.
        SetSize(mInner->Size());
    }
    return result;
}

int32_t RToolModifier::MouseDownAsShape(int32_t point, memObject* updateRegion,
                                        const tToolParams* params) {
    if (mInner) mInner->SetModifierFlag(1);
    // The class name keeps this call from reaching an override, which would recurse when a shape's
    // own MouseDown calls this method.
    const int32_t result = RToolModifier::MouseDown(point, updateRegion, params);
    if (mInner) mInner->SetModifierFlag(0);
    return result;
}

int16_t RToolModifier::MouseUp(int32_t point, memObject* updateRegion) {
    const int16_t result = RDragTool::MouseUp(point, updateRegion);
    if (mInner) mInner->MouseUp(point, updateRegion);
    return result;
}

void RToolModifier::Draw(int32_t a, int32_t b, memObject* updateRegion) {
    if (mInner) mInner->Draw(a, b, updateRegion);
}

void RToolModifier::DrawLine(int32_t from, int32_t to, memObject* updateRegion, int16_t useClip) {
    if (mInner) mInner->DrawLine(from, to, updateRegion, useClip);
}

int32_t RToolModifier::MoveBoundsTo(int32_t point) {
    return mInner ? mInner->MoveBoundsTo(point) : RTool::MoveBoundsTo(point);
}

void RToolModifier::AddPath(plat::VectorPath&, const void*) {}

// The path is built first, so that only its box, grown by the line width
// and a pixel of anti-aliasing, is loaded from the port and written back.
void RToolModifier::DrawPath(const void* argument) {
    plat::VectorPath path;
    AddPath(path, argument);
    if (path.empty()) return;
    // Half the line lies outside the path, so a size of 5 gives a margin of 3.5. The flip swaps
    // top and bottom: with the clip's bottom at 200, a reach from 30 to 50 becomes rows 150 to
    // 170. Clamping keeps the 16-bit casts from wrapping.
    const plat::Rect reach = path.bounds(mScaledSize / 2.0 + 1.0);
    // Path to canvas coordinates: the box flips about the clip's bottom.
    dcRect area{int16_t(std::clamp(mClipBounds.left + reach.left, -32768, 32767)),
                int16_t(std::clamp(mClipBounds.bottom - reach.bottom, -32768, 32767)),
                int16_t(std::clamp(mClipBounds.left + reach.right, -32768, 32767)),
                int16_t(std::clamp(mClipBounds.bottom - reach.top, -32768, 32767))};
    if (!rectSect(area, mClipBounds)) return;
    auto vc = dcOpenVectorContext(dcGetPort(), area);
    if (!vc) return;
    // Undoes FlipX and FlipY: with the clip's left at 10 and bottom at 200, canvas point (15,180)
    // is (5,20) in the path and lands on (15,180) again.
    vc->translate(mClipBounds.left, mClipBounds.bottom);
    vc->scale(1, -1);
    const dcColor color = mParams.color;
    vc->setColor(dcColorRed(color) / 255.0, dcColorGreen(color) / 255.0, dcColorBlue(color) / 255.0,
                 1.0);
    vc->setLineWidth(mScaledSize);
    vc->setLineJoin(plat::VectorContext::LineJoin::Round);
    vc->setLineCap(plat::VectorContext::LineCap::Round);
    vc->appendPath(path);
    vc->drawPath(mPathMode);
    vc->flush();
}

void RToolModifier::BeginShapeStep(memObject* updateRegion) {
    if (mSavedClipRegion) dcGetClipRegion(mSavedClipRegion);
    if (mClipRegion) dcClipRegion(mClipRegion);
    // mShapeRect still describes the previous step here. It is marked as well as restored, so that
    // places the new shape no longer covers are refreshed too.
    Restore(mShapeRect);
    rgnSetBoundsUnionRect(updateRegion, mShapeRect);
}

void RToolModifier::EndShapeStep(const dcRect& shape, memObject* updateRegion) {
    // The next step restores exactly this area, so `shape` must span everything painted; ink
    // outside it would stay on the canvas.
    mShapeRect = GrowRect(shape, mScaledSizeCeil);
    rgnSetBoundsUnionRect(updateRegion, mShapeRect);
    if (mSavedClipRegion) dcSetClipRegion(mSavedClipRegion);
}

} // namespace Pictorion

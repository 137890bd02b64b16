#include "painting/gl/RGradientFill.h"

#include <algorithm>

#include "painting/gl/swfOpenGLRenderingContext.h"
#include "painting/tools/ToolHelpers.h"

#include "framework/drawing/dcDraw.h"
#include "framework/global/globals.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memory.h"
#include "platform/gl/GL.h"
#include "vdriver/packedPoint.h"

#include <cmath>

namespace Pictorion {

namespace gl = plat::gl;

namespace {

constexpr size_t kHeaderBytes = 4;
constexpr size_t kStopBytes = 6;
constexpr float kTenDegrees = 0.17453294f;

uint16_t read16(const uint8_t* p) {
    return uint16_t((p[0] << 8) | p[1]);
}

void color(const tGradStop& s) {
    gl::Color4ub(s.red, s.green, s.blue, s.alpha);
}

} // namespace

std::vector<tGradient> ParseGradients(const uint8_t* data, size_t size) {
    std::vector<tGradient> out;
    size_t at = 0;
    while (data && size - at >= kHeaderBytes) {
        tGradient g;
        g.kind = read16(data + at);
        const size_t n = read16(data + at + 2);
        at += kHeaderBytes;
        if (n * kStopBytes > size - at) break; // a short record ends the list
        for (size_t i = 0; i < n; ++i, at += kStopBytes) {
            const uint8_t* s = data + at;
            g.stops.push_back({read16(s), s[2], s[3], s[4], s[5]});
        }
        out.push_back(std::move(g));
    }
    return out;
}

// R reaches 2 pixels past the box's corners, so the last ring covers it.
void RGradCircle::SetUp(const dcRect& b, const tGradient& gradient) {
    box = b;
    const float halfW = float(b.right - b.left) * 0.5f, halfH = float(b.bottom - b.top) * 0.5f;
    centre = {float(b.left) + halfW, float(b.top) + halfH};
    radius = std::sqrt((halfW + 2) * (halfW + 2) + (halfH + 2) * (halfH + 2));
    ringCount = 1;
    if (gradient.stops.size() <= size_t(kMaxStops)) {
        ringCount = int16_t(gradient.stops.size() - 1);
        std::copy(gradient.stops.begin(), gradient.stops.end(), stops.begin());
    }
}

// Ring i belongs to stop i + 1 at q = position / 100: its points lie q R
// from the centre, shifted by (p - centre)(1 - q); the last is not shifted.
void RGradCircle::Layout(Point p) {
    pointer = p;
    for (int i = 0; i < ringCount; ++i) {
        const float q = float(stops[size_t(i) + 1].position) / 100.0f;
        Point o{};
        if (i != ringCount - 1) o = {(p.x - centre.x) * (1 - q), (p.y - centre.y) * (1 - q)};
        for (int j = 0; j < kRingPoints; ++j) {
            const float a = float(j) * kTenDegrees;
            rings[i][j] = {std::cos(a) * q * radius + centre.x + o.x,
                           std::sin(a) * q * radius + centre.y + o.y};
        }
    }
}

RGradientFill::RGradientFill()
    : RFill(kToolId), mContext(swf::swfOpenGLRenderingContext::create()) {}

RGradientFill::~RGradientFill() {
    RGradientFill::FreeFillBuffers();
}

int32_t RGradientFill::BeginUse(int32_t port, int32_t second, memObject* clipRegion) {
    RFill::BeginUse(port, second, clipRegion);
    mToolRect = mClipBounds;
    mLocalRect = {0, 0, int16_t(mClipBounds.right - mClipBounds.left),
                  int16_t(mClipBounds.bottom - mClipBounds.top)};
    mGradients.clear();
    if (memObject* data = LoadResourceHandle(kGradientType, uint16_t(kGradientResource))) {
        const auto* bytes = static_cast<const uint8_t*>(memLockHandle(data));
        mGradients = ParseGradients(bytes, bytes ? memGetHandleSize(data) : 0);
        memFreeHandle(data);
    }
    mCircle = std::make_unique<RGradCircle>();
    return kToolDone;
}

const tGradient* RGradientFill::ChosenGradient() const {
    const int index = GradientIndex();
    if (index < 0 || size_t(index) >= mGradients.size()) return nullptr;
    const tGradient& g = mGradients[size_t(index)];
    if (g.kind > tGradient::kHorizontal) return nullptr;
    if (g.kind == tGradient::kRadial &&
        (g.stops.size() < 2 || g.stops.size() > size_t(RGradCircle::kMaxStops)))
        return nullptr;
    if (g.stops.empty()) return nullptr;
    return &g;
}

bool RGradientFill::AllocateFillBuffers() {
    if (!RFill::AllocateFillBuffers()) return false;
    if (mContext)
        if (plat::GraphicsPort* world = dcBeginGWorld(mFillPort)) {
            mContext->attach(world, mLocalRect.right, mLocalRect.bottom, 0, 0, mLocalRect.right,
                             mLocalRect.bottom);
            dcEndGWorld(mFillPort);
        }
    return true;
}

void RGradientFill::FreeFillBuffers() {
    if (mFillPort && mContext) mContext->detach();
    RFill::FreeFillBuffers();
}

int32_t RGradientFill::MouseDown(int32_t point, memObject* updateRegion, const tToolParams*) {
    if (!AllocateFillBuffers()) return 0;
    FloodFillAt(point);
    const tGradient* gradient = ChosenGradient();
    if (gradient && gradient->kind == tGradient::kRadial && mCircle)
        mCircle->SetUp(mMaskRect, *gradient);
    RenderFill(point);
    Draw(PackedX(point), PackedY(point), updateRegion);
    return 0;
}

void RGradientFill::RenderFill(int32_t point) {
    if (!mFillPort) return;
    if (!renderGradient(point) && mBackupPort)
        // Nothing drawn: the fill image is the canvas as it was, so that
        // the composite changes nothing.
        dcCopyBits(mFillPort, mBackupPort, mMaskRect, mMaskRect, 0);
}

bool RGradientFill::renderGradient(int32_t point) {
    const tGradient* gradient = ChosenGradient();
    if (!gradient || !mContext || !mCircle) return false;
    plat::GraphicsPort* world = dcBeginGWorld(mFillPort);
    if (!world) return false;
    if (mContext->attach(world, mLocalRect.right, mLocalRect.bottom, 0, 0, mLocalRect.right,
                         mLocalRect.bottom) != 0) {
        dcEndGWorld(mFillPort);
        return false;
    }
    // The gradient is laid over opaque white, so the image is opaque; only
    // the filled box is composited, so only it is drawn and read back.
    mContext->limitTransfer(mMaskRect);
    mContext->startWhite();
    if (!mContext->beginFrame(mLocalRect, 0)) { // leaves no context current
        dcEndGWorld(mFillPort);
        return false;
    }
    gl::PushMatrix();
    // Opaque stops cover the white whatever blending says, and write the
    // alpha the white has: without blending or a channel held back, the
    // renderer writes each pixel without reading it first.
    const bool opaque = std::all_of(gradient->stops.begin(), gradient->stops.end(),
                                    [](const tGradStop& s) { return s.alpha == 255; });
    if (opaque) {
        gl::PushAttrib(gl::kColorBufferBit);
        gl::Disable(gl::kBlend);
        gl::ColorMask(true, true, true, true);
    }
    const RGradCircle::Point p{float(PackedX(point) - mClipBounds.left),
                               float(PackedY(point) - mClipBounds.top)};
    if (gradient->kind == tGradient::kRadial)
        drawRadial(p);
    else
        drawLinear(*gradient, p);
    gl::Flush();
    if (opaque) gl::PopAttrib();
    gl::PopMatrix();
    mContext->endFrame();
    SwapPixelBytesInRect(mContext.get(), mMaskRect.left, mMaskRect.top, mMaskRect.right,
                         mMaskRect.bottom);
    dcEndGWorld(mFillPort);
    return true;
}

// A fan from the pointer in stop 0's colour to ring 0 in stop 1's, then a
// band of quadrilaterals between each pair of neighbouring rings.
void RGradientFill::drawRadial(const RGradCircle::Point& p) {
    RGradCircle& c = *mCircle;
    if (c.ringCount < 1) return;
    c.Layout(p);
    constexpr int n = RGradCircle::kRingPoints;
    gl::Begin(gl::kTriangleFan);
    color(c.stops[0]);
    gl::Vertex2f(p.x, p.y);
    color(c.stops[1]);
    for (int j = 0; j < n; ++j)
        gl::Vertex2f(c.rings[0][j].x, c.rings[0][j].y);
    gl::Vertex2f(c.rings[0][0].x, c.rings[0][0].y);
    gl::End();
    gl::Begin(gl::kQuads);
    for (int i = 0; i + 1 < c.ringCount; ++i)
        for (int j = 0; j < n; ++j) {
            const int k = (j + 1) % n;
            color(c.stops[size_t(i) + 1]);
            gl::Vertex2f(c.rings[i][j].x, c.rings[i][j].y);
            gl::Vertex2f(c.rings[i][k].x, c.rings[i][k].y);
            color(c.stops[size_t(i) + 2]);
            gl::Vertex2f(c.rings[i + 1][k].x, c.rings[i + 1][k].y);
            gl::Vertex2f(c.rings[i + 1][j].x, c.rings[i + 1][j].y);
        }
    gl::End();
}

// On the unit square 100 x 100 laid over the box, the stops move so that
// 50 lands at the pointer (100 t), 0 and 100 staying put: h = 2t g up to
// 50, 2(1 - t) g + (2t - 2(1 - t)) 50 above, at most 100.
void RGradientFill::drawLinear(const tGradient& gradient, const RGradCircle::Point& p) {
    const dcRect box = mMaskRect;
    const float w = float(box.right - box.left), h = float(box.bottom - box.top);
    if (w <= 0 || h <= 0) return;
    const bool horizontal = gradient.kind == tGradient::kHorizontal;
    const float t = horizontal ? (p.x - float(box.left)) / w : (p.y - float(box.top)) / h;
    const float e = 2 * t, d = 2 * (1 - t), f = (e - d) * 50;
    gl::Translatef(float(box.left), float(box.top), 0);
    gl::Scalef(w / 100, h / 100, 1);
    gl::Begin(gl::kQuadStrip);
    for (const tGradStop& s : gradient.stops) {
        const float g = float(s.position);
        const float at = std::min(100.0f, g <= 50 ? e * g : d * g + f);
        color(s);
        if (horizontal) {
            gl::Vertex2f(at, 0);
            gl::Vertex2f(at, 100);
        } else {
            gl::Vertex2f(0, at);
            gl::Vertex2f(100, at);
        }
        if (at >= 100) break;
    }
    gl::End();
}

} // namespace Pictorion

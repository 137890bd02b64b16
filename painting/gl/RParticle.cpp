/*
 * Runs a particle simulation on one fixed pool, where a particle sits on either the free list or
 * the emitter's live list, and emit and land move it between the two. A press or a pointer move
 * adds a burst; Animate then steps the live list, restores the picture from the clean copy and
 * draws the live particles over it. Landed particles are written to the clean copy alone, so they
 * reach the picture with the next restore.
 */
#include "painting/gl/RParticle.h"

#include "painting/tools/RTimedTool.h"

#include "framework/drawing/dcDraw.h"
#include "framework/global/RandomSource.h"
#include "framework/global/globals.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"
#include "platform/core/Log.h"
#include "platform/gl/GL.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vdCore.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Pictorion {

namespace gl = plat::gl;

namespace {

constexpr float kPi = 3.14159265f;

// Clamped first because the random spread on the end colour can carry a channel below 0 or above
// 1; the product is then truncated, so 0.5 gives 127.
uint8_t colorByte(float c) {
    return uint8_t(std::clamp(c, 0.0f, 1.0f) * 255);
}

} // namespace

RParticle::RParticle() : RGLTool(kToolId), mPool(kPoolSize) {
    RParticle::ResetSizes();
    // Threads the whole pool onto the free list. Both lists hold addresses of pool elements, so
    // mPool must not be resized or reallocated afterwards.
    for (tParticle& p : mPool) {
        p.next = mFree;
        mFree = &p;
    }
}

RParticle::~RParticle() {
    RInputObject::Unregister();
    if (mCleanCopy) {
        // The clean copy must not stay the current port once it is disposed.
        if (dcGetPort() == mCleanCopy) dcSetPort(0);
        dcUnlockPort(mCleanCopy);
        dcDisposePort(mCleanCopy);
    }
}

RTool* RParticle::ResetSizes() {
    mSizes[0] = 5;
    mSizes[1] = 10;
    mSizes[2] = 50;
    return this;
}

int32_t RParticle::BeginUse(int32_t port, int32_t second, memObject* clipRegion) {
    const int32_t result = RGLTool::BeginUse(port, second, clipRegion);
    if (result != kToolDone || !clipRegion) return result;
    if (mCleanCopy) {
        dcUnlockPort(mCleanCopy);
        dcDisposePort(mCleanCopy);
    }
    mCleanRect = mClipBounds;
    mCleanCopy = NewOffscreenPortForRect(mCleanRect, 32, nullptr, 0);
    if (mCleanCopy) dcCopyBits(mCleanCopy, mPort, mCleanRect, mCleanRect, 0);
    return result;
}

int32_t RParticle::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    RTool::MouseDown(point, updateRegion, params);
    if (mCleanCopy) dcCopyBits(mCleanCopy, mPort, mCleanRect, mCleanRect, 0);
    // The size is in degrees and the emitter works in radians: 50 becomes about 0.87.
    mEmitter.pitchSpread = float(mSize) * kPi / 180.0f;
    mEmitter.endRed = dcColorRed(mParams.color) / 255.0f;
    mEmitter.endGreen = dcColorGreen(mParams.color) / 255.0f;
    mEmitter.endBlue = dcColorBlue(mParams.color) / 255.0f;
    // Particles start in the complement of the drawing colour and change towards it: an end red of
    // 1 starts from 0.
    mEmitter.startRed = 1 - mEmitter.endRed;
    mEmitter.startGreen = 1 - mEmitter.endGreen;
    mEmitter.startBlue = 1 - mEmitter.endBlue;
    mEmitter.x = PackedX(point);
    mEmitter.y = PackedY(point);
    burst();
    RInputObject::Register(kInputIdle);
    BuildCursor(RTimedTool::kTimedCursorId);
    return 0;
}

void RParticle::MoveTo(int32_t point, memObject*) {
    mEmitter.x = PackedX(point);
    mEmitter.y = PackedY(point);
    burst();
    mLastPoint = point;
}

void RParticle::BeforeStroke() {
    RGLTool::BeforeStroke();
    // With no life left, update takes its landing branch for every live particle, so one call
    // empties the live list and returns them all to the pool.
    for (tParticle* p = mEmitter.live; p; p = p->next)
        p->life = 0;
    update();
}

// r in [-1, 1) from the framework's random source.
float RParticle::random() {
    return 2 * GetRandomSource().NextFraction() - 1;
}

void RParticle::burst() {
    // The cast drops the fraction, so 10 with a spread of 5 gives 5 to 14 particles.
    const int n = mEmitter.perBurst + int(random() * float(mEmitter.perBurstSpread));
    for (int i = 0; i < n; ++i)
        emit();
}

// Direction from pitch p and yaw q: (-sin q cos p, cos p cos q, sin p);
// the colour changes evenly over the particle's life to the end colour.
void RParticle::emit() {
    tEmitter& e = mEmitter;
    // At either limit the particle is silently left out, so a burst can come out short.
    if (!mFree || e.liveCount >= e.maxLive) return;
    tParticle* p = mFree;
    mFree = p->next;
    p->previous = nullptr;
    p->next = e.live;
    if (e.live) e.live->previous = p;
    e.live = p;
    p->x = p->previousX = e.x;
    p->y = p->previousY = e.y;
    p->z = p->previousZ = e.z;
    // At the default pitch, a quarter turn, the speed goes almost wholly into z; a wider spread
    // leans more of it into x and y.
    const float pitch = e.pitch + random() * e.pitchSpread;
    const float yaw = e.yaw + random() * e.yawSpread;
    const float speed = e.speed + random() * e.speedSpread;
    p->vx = -std::sin(yaw) * std::cos(pitch) * speed;
    p->vy = std::cos(pitch) * std::cos(yaw) * speed;
    p->vz = std::sin(pitch) * speed;
    p->red = e.startRed + random() * e.startRedSpread;
    p->green = e.startGreen + random() * e.startGreenSpread;
    p->blue = e.startBlue + random() * e.startBlueSpread;
    p->life = e.life + int(random() * float(e.lifeSpread));
    // The floor of 1 keeps the divisions below defined for a life of 0 or less; the defaults give
    // 45 to 74 steps. A red going from 0 to 1 over 50 steps changes by 0.02 a step.
    const float life = float(std::max(p->life, 1));
    p->deltaRed = (e.endRed + random() * e.endRedSpread - p->red) / life;
    p->deltaGreen = (e.endGreen + random() * e.endGreenSpread - p->green) / life;
    p->deltaBlue = (e.endBlue + random() * e.endBlueSpread - p->blue) / life;
    ++e.liveCount;
}

void RParticle::land(tParticle* p) {
    if (mCleanCopy) {
        const int32_t previous = dcSetPort(mCleanCopy);
        dcSetPixel(dcColorFromRGB(colorByte(p->red), colorByte(p->green), colorByte(p->blue)),
                   int16_t(p->x), int16_t(p->y));
        dcSetPort(uint16_t(previous < 0 ? 0 : previous));
    }
    // A particle without a predecessor is the head of the live list, so the head moves on instead.
    if (p->previous) p->previous->next = p->next;
    else mEmitter.live = p->next;
    if (p->next) p->next->previous = p->previous;
    p->previous = nullptr;
    p->next = mFree;
    mFree = p;
    --mEmitter.liveCount;
}

void RParticle::update() {
    const tEmitter& e = mEmitter;
    for (tParticle* p = mEmitter.live; p;) {
        // Read before land can relink p into the free list, which overwrites its next pointer.
        tParticle* next = p->next;
        // A particle whose life reaches 0 in this step stays live and is drawn once more; it lands
        // on the following step.
        if (p->life > 0 && p->z > 0) {
            p->previousX = p->x, p->previousY = p->y, p->previousZ = p->z;
            p->x += p->vx, p->y += p->vy, p->z += p->vz;
            p->vx += e.forceX, p->vy += e.forceY, p->vz += e.forceZ;
            p->previousRed = p->red, p->previousGreen = p->green, p->previousBlue = p->blue;
            p->red += p->deltaRed, p->green += p->deltaGreen, p->blue += p->deltaBlue;
            --p->life;
        } else {
            land(p);
        }
        p = next;
    }
}

int32_t RParticle::Animate(int32_t) {
    if (!mEmitter.live) {
        RInputObject::Unregister();
        return 0;
    }
    update();
    // Copied after update so that pixels landed in this pass are included, and before drawing so
    // that the points of the last pass are wiped.
    if (mCleanCopy) dcCopyBits(mPort, mCleanCopy, mClipBounds, mClipBounds, 0);
    // The pass that lands the last particle still restores and invalidates the picture;
    // unregistering waits for the pass after it.
    if (!mEmitter.live) {
        plat::logf(plat::LogLevel::Debug, "fountain: the last particle landed");
        vdInvalidateRect(mClipBounds);
        return 0;
    }
    // The live particles' box: only it is put into OpenGL's byte order, so
    // that each lands in its own colour.
    float left = std::numeric_limits<float>::max(), top = left, right = -left, bottom = -left;
    for (const tParticle* p = mEmitter.live; p; p = p->next) {
        left = std::min(left, p->x), right = std::max(right, p->x);
        top = std::min(top, p->y), bottom = std::max(bottom, p->y);
    }
    // Keeps the conversion to int16_t in range for particles far outside the picture.
    auto edge = [](float v) { return int16_t(std::clamp(v, -32000.0f, 32000.0f)); };
    // Leaves a pixel of margin around the points: x from 10.4 to 12.7 gives edges 9 and 14.
    const dcRect box{edge(std::floor(left) - 1), edge(std::floor(top) - 1),
                     edge(std::floor(right) + 2), edge(std::floor(bottom) + 2)};
    {
        const GLToolFrame frame(*this, box);
        if (!frame.Began()) return frame.Result();
        gl::Begin(gl::kPoints);
        for (const tParticle* p = mEmitter.live; p; p = p->next) {
            gl::Color4f(p->red, p->green, p->blue, 1);
            gl::Vertex3f(p->x, p->y, p->z);
        }
        gl::End();
        gl::Finish();
    }
    vdInvalidateRect(mClipBounds);
    return 0;
}

} // namespace Pictorion

/*
 * Runs a timed transition between two pictures: Setup fixes the effect type, the sources and the
 * step count, SetDestination fixes where it is drawn, and Tick turns elapsed ticks into a step
 * that DrawStep hands to the platform's effect drawing. The calls depend on that order, because
 * SetDestination takes its default size from Setup and DrawStep draws nothing until the sequence
 * is prepared. Rectangles are kept in port coordinates and turned into surface coordinates just
 * before use. The ports are held as plain pointers, so the caller must keep them alive while steps
 * are drawn.
 */
#include "framework/media/tQTEffect.h"
#include "framework/media/effectDescription.h"
#include "framework/files/files.h"

#include "platform/core/runloop/RunLoop.h"
#include "platform/gfx/GraphicsPort.h"
#include "platform/movie/Effects.h"

#include <chrono>
#include <thread>

namespace {

plat::Rect toPlat(const dcRect& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// A part of a port in its surface's coordinates.
plat::Rect inSurface(const plat::GraphicsPort& port, const dcRect& local) {
    return toPlat(local).offset(port.dx(), port.dy());
}

// An empty rectangle counts as outside, so a part accepted by Setup has a positive width and
// height.
bool within(const plat::GraphicsPort& port, const dcRect& local) {
    const plat::Rect r = inSurface(port, local);
    const plat::Rect a = port.area();
    return !r.empty() && r.left >= a.left && r.top >= a.top && r.right <= a.right &&
           r.bottom <= a.bottom;
}

} // namespace

uint32_t QTEffectTickCount() {
    const int64_t micros = plat::RunLoop::main().now().count();
    return uint32_t(micros * 60 / 1000000);
}

void QTEffectWaitForNextTick() {
    plat::Clock& clock = plat::RunLoop::main().clock();
    const int64_t now = clock.now().count();
    // The division rounds down, so 1 is added to land inside the next tick. At 20000 microseconds
    // the tick is 1 and the next begins at 33333.3; 33333 would still count as tick 1, while 33334
    // counts as 2.
    const int64_t next = (now * 60 / 1000000 + 1) * 1000000 / 60 + 1;
    if (clock.isVirtual())
        clock.advanceTo(plat::Clock::Micros(next));
    else
        std::this_thread::sleep_for(std::chrono::microseconds(next - now));
}

std::vector<uint8_t> QTEffectReadDescription(const fileSpec& file, int32_t limit) {
    constexpr uint16_t kOpenRead = 0x0001;
    std::vector<uint8_t> bytes;
    fileRec* opened = fileOpen(file, kOpenRead);
    if (!opened || limit <= 0) {
        if (opened) fileClose(opened);
        return bytes;
    }
    bytes.resize(size_t(limit));
    int32_t count = limit;
    // A read that fails but still reports bytes keeps them, so a file shorter than the limit gives
    // its whole contents.
    if (fileRead(opened, bytes.data(), &count) != 0 && count <= 0) count = 0;
    fileClose(opened);
    bytes.resize(size_t(count > 0 ? count : 0));
    return bytes;
}

tQTEffect::tQTEffect() = default;
// Defined here, where GraphicsPort is complete, because the header only declares it and the
// unique_ptr views need the full type to delete it.
tQTEffect::~tQTEffect() = default;

int16_t tQTEffect::Setup(plat::GraphicsPort* sourceA, plat::GraphicsPort* sourceB,
                         uint32_t effectType, int32_t steps, const dcRect* sourceRectA,
                         const dcPoint* sourceOriginB, const uint8_t* description,
                         int32_t length) {
    mAtoms.clear();
    mHasAtoms = false;
    // 180 / steps is the length of a step in ticks: more than 180 steps
    // would make it 0.
    if (steps < kQTEffectMinSteps || steps > kQTEffectMaxSteps) return kQTErrParam;
    int16_t status = 0;
    if (description && length > 0) {
        std::vector<uint8_t> c(description, description + length);
        size_t root = EffectAtomRoot(c);
        EffectAtom what;
        if (root == kNoEffectAtom || !EffectAtomChild(c, root, kAtomWhat, 1, &what))
            return kQTErrParam;
        // Kept from its root atom on: a container header in front could
        // read as another root once the atoms grow.
        if (root != 0) {
            c.erase(c.begin(), c.begin() + ptrdiff_t(root));
            // The offset counts from the start of the vector, so it moves with the erased bytes:
            // root 12 and offset 40 become 0 and 28.
            what.offset -= root;
            root = 0;
        }
        uint32_t type = effectType;
        // A 'what' atom too short to hold a four-byte code leaves the caller's effectType in
        // force, and no source atoms are added.
        const bool read = what.size >= kQTAtomHeader + 4;
        if (read) type = EffectAtomLeafCode(c, what);
        if (read) {
            // Sources already named by the description stay as they are.
            EffectAtomAddLeaf(c, root, kAtomSource, 1, "srcA");
            EffectAtomAddLeaf(c, root, kAtomSource, 2, "srcB");
        }
        mEffectType = type;
        mAtoms = std::move(c);
    } else {
        mAtoms = NewEffectContainer();
        mEffectType = effectType;
        // The code is stored high byte first, so 0x73726341 is written as the characters "srcA".
        char code[4] = {char(effectType >> 24), char(effectType >> 16), char(effectType >> 8),
                        char(effectType)};
        if (!EffectAtomAddLeaf(mAtoms, 0, kAtomWhat, 1, code)) status = kQTErrAtomExists;
        EffectAtomAddLeaf(mAtoms, 0, kAtomSource, 1, "srcA");
        EffectAtomAddLeaf(mAtoms, 0, kAtomSource, 2, "srcB");
    }
    mHasAtoms = true;
    if (status != 0 && status != kQTErrAtomExists) return status;
    if (!sourceA || !sourceB) return kQTErrParam;

    mSteps = steps;
    mSourceA = sourceA;
    mSourceB = sourceB;
    const plat::Rect boundsA = sourceA->portRect();
    if (sourceRectA) {
        mSourceRectA = *sourceRectA;
    } else {
        mSourceRectA = {int16_t(boundsA.left), int16_t(boundsA.top), int16_t(boundsA.right),
                        int16_t(boundsA.bottom)};
    }
    // The size comes from A alone and B takes it over: A from 10 to 110 is 100 wide, so B with an
    // origin at x = 5 reaches to 105.
    mWidth = mSourceRectA.right - mSourceRectA.left;
    mHeight = mSourceRectA.bottom - mSourceRectA.top;
    const dcPoint originB = sourceOriginB ? *sourceOriginB : dcPoint{0, 0};
    mSourceRectB = {originB.x, originB.y, int16_t(originB.x + mWidth),
                    int16_t(originB.y + mHeight)};
    if (!within(*sourceA, mSourceRectA) || !within(*sourceB, mSourceRectB)) return kQTErrParam;

    mViewA.reset();
    mViewB.reset();
    // B's own size does not matter here. Without views DrawStep reads both sources through
    // mEffectRect, which starts at 0, 0, so a larger B is simply used in part.
    const bool whole = mSourceRectA.left == 0 && mSourceRectA.top == 0 && mSourceRectB.left == 0 &&
                       mSourceRectB.top == 0 && mWidth == boundsA.width() &&
                       mHeight == boundsA.height();
    int16_t viewStatus = 0;
    if (!whole) {
        // Views share the sources' pixels over the two parts.
        mViewA = plat::GraphicsPort::create(sourceA->surfaceRef(), inSurface(*sourceA, mSourceRectA));
        mViewB = plat::GraphicsPort::create(sourceB->surfaceRef(), inSurface(*sourceB, mSourceRectB));
        if (!mViewA) return kQTErrParam;
        if (!mViewB) viewStatus = kQTErrParam;
        mSourceA = mViewA.get();
        if (mViewB) mSourceB = mViewB.get();
    }
    mEffectRect = {0, 0, int16_t(mWidth), int16_t(mHeight)};

    // This description is for callers of EffectDescription; DrawStep works from mEffectType and
    // the rectangles.
    mEffectDesc = ImageDescription{};
    mEffectDesc.idSize = kImageDescriptionSize;
    mEffectDesc.cType = mEffectType;
    mEffectDesc.vendor = kVendorApple;
    mEffectDesc.temporalQuality = kQualityNormal;
    mEffectDesc.spatialQuality = kQualityNormal;
    mEffectDesc.width = int16_t(mWidth);
    mEffectDesc.height = int16_t(mHeight);
    mEffectDesc.hRes = 72 * kFixedOne;
    mEffectDesc.vRes = 72 * kFixedOne;
    mEffectDesc.frameCount = 1;
    mEffectDesc.depth = 0;
    mEffectDesc.clutID = -1;

    mRunning = 0;
    mStep = 0;
    // A new Setup drops the prepared sequence, so SetDestination has to be called again before
    // anything is drawn.
    mSequence = false;
    return viewStatus;
}

int16_t tQTEffect::SetDestination(plat::GraphicsPort* port, const dcRect* destRect) {
    mDestPort = port;
    mDestRect = destRect ? *destRect : dcRect{0, 0, int16_t(mWidth), int16_t(mHeight)};
    return Prepare();
}

int16_t tQTEffect::Prepare() {
    // Cleared first, so that a failed preparation leaves DrawStep doing nothing instead of drawing
    // with earlier settings.
    mSequence = false;
    if (!mDestPort || !mHasAtoms) return kQTErrParam;
    if (!plat::findEffectKind(mEffectType)) return kQTErrNoCodec;
    mSequence = true;
    return 0;
}

void tQTEffect::Start() {
    mRunning = 1;
    mStartTick = 0;
    // The clock is not read here: the first Tick sets the start tick, so time spent between Start
    // and that call does not shorten the effect.
    mStarted = false;
    mStep = 0;
}

int16_t tQTEffect::Tick(int32_t t) {
    const uint32_t now = QTEffectTickCount();
    if (t == -1) t = int32_t(now - mStartTick);
    if (t < 0 || !mRunning) return 0;
    // The first accepted call draws step 0 whatever elapsed value it was given.
    if (!mStarted) {
        mStarted = true;
        mStartTick = now;
        mStep = 0;
        if (mSteps > 0) DrawStep(0);
    } else {
        // The step length is rounded down: 30 steps last 6 ticks each, so tick 20 is step 3, while
        // 50 steps last 3 ticks each and end at tick 150. Setup's limit of 180 steps keeps the
        // divisor from being 0.
        const int32_t s = t / (kQTEffectTicks / mSteps);
        // Only the step reached now is drawn; steps missed by a late call are skipped.
        if (s > mStep) {
            mStep = s;
            if (s < mSteps) DrawStep(s);
        }
    }
    if (mStep < mSteps) return 0;
    // The final step is drawn here and not above, so it appears even when a late call jumps past
    // it.
    DrawStep(mSteps);
    return 1;
}

int16_t tQTEffect::DrawStep(int32_t step) {
    if (!mHasAtoms || !mSequence || !mSourceA || !mSourceB || !mDestPort) return 0;
    plat::EffectFrame frame;
    frame.a = &mSourceA->surface();
    // A view's area is exactly the chosen part in surface coordinates, whereas a whole port needs
    // mEffectRect moved by its offset.
    frame.aRect = mSourceA == mViewA.get() ? mSourceA->area() : inSurface(*mSourceA, mEffectRect);
    frame.b = &mSourceB->surface();
    frame.bRect = mSourceB == mViewB.get() ? mSourceB->area() : inSurface(*mSourceB, mEffectRect);
    frame.dest = &mDestPort->surface();
    // Cut to the destination port's own rectangle.
    plat::Rect dest = inSurface(*mDestPort, mDestRect);
    frame.destRect = dest;
    const plat::Rect area = mDestPort->area();
    if (plat::intersect(dest, area).empty()) return 0;
    if (!(dest.left >= area.left && dest.top >= area.top && dest.right <= area.right &&
          dest.bottom <= area.bottom)) {
        // Draw through a surface of the port's area only.
        plat::SurfaceRef part = plat::Surface::wrap(
            mDestPort->surface().row(area.top) + size_t(area.left) * 4, area.width(),
            area.height(), 32, mDestPort->surface().rowBytes());
        if (!part) return kQTErrMemory;
        frame.dest = part.get();
        // The rectangle keeps its full size and may start below zero: a destination at 90 in an
        // area starting at 100 becomes -10. Cutting it instead would change the scale of the
        // picture.
        frame.destRect = dest.offset(-area.left, -area.top);
        return int16_t(plat::drawEffectStep(mEffectType, frame, step, mSteps));
    }
    return int16_t(plat::drawEffectStep(mEffectType, frame, step, mSteps));
}

#pragma once
// tQTEffect: one transition between two pictures (or on one), drawn step by
// step into a port: picture A turns into picture B in a fixed number of
// steps over about three seconds. The kind comes from an effect
// description (an atom container whose 'what' atom names it) or is given;
// platform/movie draws the steps.
//
// Every user: construct; Setup; SetDestination; when both answered 0,
// Start, then TickNow (and the caller's own screen update) until
// IsFinished; Stop; destroy.

#include "framework/graphics/rects.h"
#include "framework/media/ImageDescription.h"

#include <cstdint>
#include <memory>
#include <vector>

class fileSpec;

namespace plat {
class GraphicsPort;
}

// Setup's step count lies in this range (a step lasts 180 / steps ticks).
constexpr int32_t kQTEffectMinSteps = 1;
constexpr int32_t kQTEffectMaxSteps = 180;
// The ticks (1/60 s) the whole effect is spread over.
constexpr int32_t kQTEffectTicks = 180;
constexpr uint32_t kEffectSourceA = 0x73726341; // "srcA"
constexpr uint32_t kEffectSourceB = 0x73726342; // "srcB"
// Statuses: a bad argument, no memory, an atom already there, no kind.
constexpr int16_t kQTErrParam = -50;
constexpr int16_t kQTErrMemory = -108;
constexpr int16_t kQTErrAtomExists = -2015;
constexpr int16_t kQTErrNoCodec = -8961;

// The tick count: 1/60 s of the main run loop's clock.
uint32_t QTEffectTickCount();
// Sleeps to the next tick of the main clock (a virtual clock jumps there):
// the pause between two steps of a transition drawn in a loop.
void QTEffectWaitForNextTick();
// Up to `limit` bytes of an effect description file; none when it cannot
// be read.
std::vector<uint8_t> QTEffectReadDescription(const fileSpec& file, int32_t limit);

class tQTEffect {
  public:
    tQTEffect();
    ~tQTEffect();
    tQTEffect(const tQTEffect&) = delete;
    tQTEffect& operator=(const tQTEffect&) = delete;

    // Builds the effect from A to B. With description bytes the effect type
    // is their 'what' atom's (-50 without one) and the 'src ' atoms 1 and 2
    // are added where missing; without, a container of the type and the two
    // sources. sourceRectA (null: A's whole port) gives the size and the
    // part of A; B's part is that size at sourceOriginB (null: 0, 0); parts
    // that are not A's whole port are used through views. -50 for steps
    // outside 1 to 180 or a part outside its picture.
    int16_t Setup(plat::GraphicsPort* sourceA, plat::GraphicsPort* sourceB, uint32_t effectType,
                  int32_t steps, const dcRect* sourceRectA, const dcPoint* sourceOriginB,
                  const uint8_t* description, int32_t length);
    // Where it is drawn (null destRect: {0, 0, width, height}); prepares the
    // sequence: -8961 for a kind platform/movie does not know.
    int16_t SetDestination(plat::GraphicsPort* port, const dcRect* destRect);
    void Start();
    // Elapsed ticks since the first Tick, or -1 for now: draws the step
    // reached; 1 once the last step has been drawn.
    int16_t Tick(int32_t elapsed);
    int16_t TickNow() { return Tick(-1); }
    bool IsFinished() const { return mSteps < mStep; }
    void Stop() { mRunning = 0; }
    // Draws one step; 0 without a container or sequence.
    int16_t DrawStep(int32_t step);

    uint32_t EffectType() const { return mEffectType; }
    int32_t Steps() const { return mSteps; }
    int32_t CurrentStep() const { return mStep; }
    const std::vector<uint8_t>& Atoms() const { return mAtoms; }
    bool HasViews() const { return mViewA != nullptr; }
    const ImageDescription& EffectDescription() const { return mEffectDesc; }
    dcRect DestRect() const { return mDestRect; }

  private:
    int16_t Prepare();

    std::unique_ptr<plat::GraphicsPort> mViewA, mViewB;
    dcRect mEffectRect{};
    dcRect mDestRect{};
    dcRect mSourceRectA{};
    dcRect mSourceRectB{};
    uint32_t mStartTick = 0;
    bool mStarted = false; // the first Tick since Start has run
    int32_t mWidth = 0, mHeight = 0;
    plat::GraphicsPort* mDestPort = nullptr;
    plat::GraphicsPort* mSourceA = nullptr;
    plat::GraphicsPort* mSourceB = nullptr;
    uint32_t mEffectType = 0;
    int16_t mRunning = 0;
    int32_t mStep = 0;
    ImageDescription mEffectDesc{};
    bool mSequence = false; // prepared for the destination
    std::vector<uint8_t> mAtoms;
    bool mHasAtoms = false;
    int32_t mSteps = 30;
};

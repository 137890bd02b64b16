#pragma once
// Pictorion::RParticle (tool id 26, "Particle"): throws a fountain of
// particles from the pointer. They fly and fall under a constant force,
// are drawn live through the shared OpenGL context over a clean copy of
// the picture, and each one that dies leaves one pixel of its last colour
// in it. The fountain goes on after the release, on the idle passes of the
// tool's own input object, until the last particle has landed.

#include "painting/gl/RGLTool.h"

#include "framework/graphics/InterfaceServices.h"

#include <vector>

namespace Pictorion {

struct tParticle {
    tParticle* previous = nullptr;
    tParticle* next = nullptr;
    float x = 0, y = 0, z = 0;
    float previousX = 0, previousY = 0, previousZ = 0;
    float vx = 0, vy = 0, vz = 0;
    int32_t life = 0;
    float red = 0, green = 0, blue = 0;
    float previousRed = 0, previousGreen = 0, previousBlue = 0;
    float deltaRed = 0, deltaGreen = 0, deltaBlue = 0;
};

struct tEmitter {
    char name[80] = "Emitter";
    float x = 400.0f, y = 300.5f, z = 150.0f;
    float yaw = 0, yawSpread = 6.2831855f;
    float pitch = 1.5707964f, pitchSpread = 0.2617994f;
    float speed = 3.0f, speedSpread = 1.0f;
    tParticle* live = nullptr;
    int32_t maxLive = 1000;
    int32_t liveCount = 0;
    int32_t perBurst = 10, perBurstSpread = 5;
    int32_t life = 60, lifeSpread = 15;
    float startRed = 0, startGreen = 0, startBlue = 0;
    float startRedSpread = 0, startGreenSpread = 0, startBlueSpread = 0;
    float endRed = 0, endGreen = 0, endBlue = 0;
    float endRedSpread = 0.1f, endGreenSpread = 0.1f, endBlueSpread = 0.1f;
    float forceX = 0, forceY = 0, forceZ = -0.1f;
};

class RParticle : public RGLTool, public RInputObject {
  public:
    static constexpr uint32_t kToolId = 26;
    static constexpr int16_t kIconId = 3526;
    static constexpr int kPoolSize = 1000;

    RParticle();
    ~RParticle() override;

    // Sizes 5, 10 and 50: degrees of pitch spread.
    RTool* ResetSizes() override;
    // The base's; then the clean copy of the clip area.
    int32_t BeginUse(int32_t port, int32_t second, memObject* clipRegion) override;
    // The clean copy refreshed, the colours from the drawing colour, one
    // burst at the point, the idle passes begun, the cursor.
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    // The input part takes only idle passes; its press stays the base one.
    using RInputObject::MouseDown;
    // Another burst at the point on every idle pass while held.
    void MoveTo(int32_t point, memObject* updateRegion) override;
    int16_t GetIconResourceID() override { return kIconId; }
    // The tool manager's steps paint nothing: Animate does.
    void Draw(int32_t, int32_t, memObject*) override {}
    // The previous stroke's particles all land at once.
    void BeforeStroke() override;

    // One step of the fountain: the particles move or land, the clean copy
    // goes back over the clip area and the live ones are drawn on it.
    // Without live particles the idle passes end.
    virtual int32_t Animate(int32_t value);
    void Idle(uint32_t) override { Animate(0); }

    const tEmitter& Emitter() const { return mEmitter; }
    uint16_t CleanCopy() const { return mCleanCopy; }

  private:
    float random();
    void burst();
    void emit();
    // One step of every live particle; the dead land in the clean copy.
    void update();
    void land(tParticle* p);

    uint16_t mCleanCopy = 0;
    tEmitter mEmitter;
    std::vector<tParticle> mPool;
    tParticle* mFree = nullptr;
    dcRect mCleanRect{};
};

} // namespace Pictorion

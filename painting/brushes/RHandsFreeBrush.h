#pragma once
// Pictorion::RHandsFreeBrush: a voice brush that paints by itself. Chosen,
// it sets its point in the middle of the canvas, opens the microphone and,
// on every idle pass of the main window outside modal states, moves: the
// loudness pushes the point, the pitch chooses the push's direction and
// shifts the hue, a pull towards the middle (gravity) brings it back,
// damping slows it, and the canvas edges stop it or, with wrap on, let it
// come round from the other side. Along its path the numbered members
// (RTouchless1 to 10, tool ids 55 to 64) draw the voice brushes' shapes.
// It goes on until another tool is chosen; presses on the canvas neither
// start nor stop it.
//
// Motion keys of its section: accelerationBias, gravityBias, gravityTime
// (ms of silence before gravity moves it), gravityRange (no pull nearer
// than this), dampBias (hundredths of a pixel per movement) and wrap.

#include "painting/brushes/RVoiceBrush.h"

#include "framework/graphics/InterfaceServices.h"

#include <cstdint>

namespace Pictorion {

struct RFloatPair {
    float x = 0, y = 0;
};

class RHandsFreeBrush : public RVoiceBrush, public RInputObject {
  public:
    static constexpr float kMaxVelocity = 50.0f;
    static constexpr const char* kMotionKeys[6] = {"accelerationBias", "gravityBias",
                                                   "gravityTime",      "gravityRange",
                                                   "dampBias",         "wrap"};

    RHandsFreeBrush(uint32_t toolId, int16_t iconId);
    // Closes the microphone, frees the update region and leaves the main
    // window's input objects.
    ~RHandsFreeBrush() override;

    // The six motion keys, then the voice brush's.
    int32_t ReadMaxMovement(uint32_t id) override;
    // The first time: the centre, the monitor, the stroke at the centre with
    // the microphone open, and the brush on the main window's idle list.
    int32_t BeginUseRect(int32_t port, int32_t second, dcRect r) override;
    // The input object's mouse calls stay visible beside the tool's.
    using RInputObject::MouseDown;
    using RInputObject::MouseUp;
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    // The cursor goes; the brush goes on moving. 1.
    int16_t MouseUp(int32_t point, memObject* updateRegion) override;
    // One movement; the point is not used.
    void MoveTo(int32_t point, memObject* updateRegion) override;
    void Draw(int32_t dx, int32_t dy, memObject* updateRegion) override;
    void GetPaintColor(uint8_t* red, uint8_t* green, uint8_t* blue) override;
    // Brushes of this kind own their undo: none per press.
    int16_t WantsUndo() override { return 0; }

    virtual void MouseDownHook() {}
    virtual void MouseUpHook() {}
    // The step of a walk: the tool rectangle and the point move, stopped or
    // wrapped at the canvas bounds; the position follows.
    virtual void MotionStep(int32_t dx, int32_t dy);
    // The main window's idle pass: one movement, the painting area
    // redrawn, the page marked modified when the movement drew.
    void Idle(uint32_t now) override;
    virtual float AccelerationFactorX();
    virtual float AccelerationFactorY();
    // Towards the centre: d / r x (gravityBias x 0.001 x r^2) beyond
    // gravityRange, else none.
    virtual RFloatPair GravityPull();
    // Length and angle (radians) of (x, y), truncated.
    virtual void ToPolar(float x, float y, int16_t* length, int16_t* angle);
    // (trunc(length cos angle), trunc(length sin angle)), angle in radians.
    virtual void FromPolar(uint16_t length, uint16_t angle, int16_t* x, int16_t* y);

    // ---- what the tests read ----
    RFloatPair Position() const { return mPosition; }
    RFloatPair Velocity() const { return mVelocity; }
    RFloatPair Pull() const { return mPull; }
    dcPoint Centre() const { return mCentre; }
    memObject* UpdateRegion() const { return mUpdateRegion; }
    struct Motion {
        int16_t accelerationBias = 1;
        int16_t gravityBias = 1;
        int16_t gravityTime = 100;
        int16_t gravityRange = 1;
        int16_t dampBias = 2;
        int16_t wrap = 0;
    };
    Motion& MotionSettings() { return mMotion; }
    // The position and velocity from now on (tests).
    void SetMotion(RFloatPair position, RFloatPair velocity);

  protected:
    void DrawMemberStep(int member, int32_t dx, int32_t dy, memObject* updateRegion) {
        MotionStep(dx, dy);
        DrawMember(member, 0, 0, updateRegion, true);
    }

    RFloatPair mPosition;
    RFloatPair mVelocity;
    RFloatPair mPull;
    dcPoint mCentre{};
    memObject* mUpdateRegion = nullptr;
    tToolParams mOptions;
    Motion mMotion;
};

} // namespace Pictorion

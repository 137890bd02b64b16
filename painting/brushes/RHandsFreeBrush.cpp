/*
 * Moves a brush without the pointer: BeginUseRect presses once at the canvas centre, opens the
 * microphone and registers for input events, and from then on Idle drives MoveTo. MoveTo turns the
 * voice analysis into a push, adds gravity and damping to mVelocity, and hands the walk from
 * mLastPoint to the new position to DrawLine. The walk's steps go through Draw, where MotionStep
 * shifts the tool rectangle, holds it to the canvas bounds and writes the point reached into
 * mLastPoint and mPosition. mActive gates the loop, and Idle also needs mUpdateRegion to exist.
 */
#include "painting/brushes/RHandsFreeBrush.h"

#include "painting/tools/ToolServices.h"

#include "audio/VoiceInputMonitor.h"
#include "framework/config/profile.h"
#include "framework/events/wkxToolbox.h"
#include "framework/files/files.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"
#include "vdriver/ShellServices.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vdCore.h"

#include <algorithm>
#include <cmath>

namespace Pictorion {

namespace {

constexpr uint32_t kToolIdCount = 140;

float clampVelocity(float v) {
    return std::clamp(v, -RHandsFreeBrush::kMaxVelocity, RHandsFreeBrush::kMaxVelocity);
}

// A component above d loses d, one below -d gains d, one between stays.
float damped(float v, float d) {
    if (v > d) return v - d;
    if (v < -d) return v + d;
    return v;
}

} // namespace

RHandsFreeBrush::RHandsFreeBrush(uint32_t toolId, int16_t iconId) : RVoiceBrush(toolId, iconId) {
    // No pointer press supplies options here, so BeginUseRect passes these to
    // RRealMedia::MouseDown. A selector of 1 loads the pad at the base id itself, the first size.
    mOptions.sizeSelector = 1.0f;
}

RHandsFreeBrush::~RHandsFreeBrush() {
    if (mMonitor && mMonitor->IsRunning()) mMonitor->CloseDevice();
    // Idle tests both mActive and mUpdateRegion, so both are cleared before the brush leaves the
    // input objects.
    mActive = 0;
    if (mUpdateRegion) rgnDispose(mUpdateRegion);
    mUpdateRegion = nullptr;
    Unregister();
}

int32_t RHandsFreeBrush::ReadMaxMovement(uint32_t id) {
    if (const char* section = id < kToolIdCount ? ToolName(id) : nullptr) {
        fileSpec base;
        fileSetToBaseFolder(&base);
        const fileSpec config(base, mConfigName.cString(), fileEncodingPOSIX);
        // The loop pairs these with kMotionKeys by index, so the two lists must keep the same
        // order.
        int16_t* const fields[] = {&mMotion.accelerationBias, &mMotion.gravityBias,
                                   &mMotion.gravityTime,      &mMotion.gravityRange,
                                   &mMotion.dampBias,         &mMotion.wrap};
        for (size_t k = 0; k < std::size(fields); ++k)
            profileGetShort(&config, section, kMotionKeys[k], fields[k], -32768, 32767);
    }
    return RVoiceBrush::ReadMaxMovement(id);
}

int32_t RHandsFreeBrush::BeginUseRect(int32_t port, int32_t second, dcRect r) {
    // An existing monitor means the brush is already set up: a later call passes the new bounds on
    // and leaves position, velocity and stroke as they are.
    if (mMonitor) {
        RVoiceBrush::BeginUseRect(port, second, r);
        return kToolDone;
    }
    mCentre = {int16_t(r.left + (r.right - r.left) / 2), int16_t(r.top + (r.bottom - r.top) / 2)};
    StartMonitor();
    RVoiceBrush::BeginUseRect(port, second, r);
    if (!mUpdateRegion) mUpdateRegion = rgnNew();
    if (mUpdateRegion) {
        const uint16_t canvas = ToolCanvasPort() ? ToolCanvasPort() : mPort;
        const int32_t previous = dcSetPort(canvas);
        const int32_t centre = PackPoint(mCentre.x, mCentre.y);
        // The base press is named outright because this class's own MouseDown starts no stroke. It
        // loads the pad, places the tool rectangle on the centre and lays the first dab; the
        // motion state is reset after it.
        RRealMedia::MouseDown(centre, mUpdateRegion, &mOptions);
        mHighestLevel = mHighestBand = 0;
        mPeakBand = mLevel = 0;
        mAmplitude = mFrequency = 0;
        mStepCounter = 0;
        mVelocity = mPull = {};
        mLastPoint = centre;
        mPosition = {float(mCentre.x), float(mCentre.y)};
        mTimeStamp = wkxMilliseconds();
        uint8_t red = 0, green = 0, blue = 0;
        // The tool's own colour is read past this class's override, giving the base from which the
        // pitch shifts the hue.
        RRealMedia::GetPaintColor(&red, &green, &blue);
        mCurrentColor = mBaseColor = {red, green, blue};
        if (!mMonitor->IsRunning()) mMonitor->OpenDevice();
        mActive = 1;
        MouseDown(centre, mUpdateRegion, &mOptions);
        if (previous >= 0) dcSetPort(uint16_t(previous));
        vdInvalidateRegion(mUpdateRegion);
    }
    Register(kInputAllEvents);
    return kToolDone;
}

int32_t RHandsFreeBrush::MouseDown(int32_t, memObject*, const tToolParams*) {
    // Returning without the base press keeps a click on the canvas from reloading the pad or
    // moving the stroke under way.
    MouseDownHook();
    return 0;
}

int16_t RHandsFreeBrush::MouseUp(int32_t, memObject*) {
    RemoveCursor();
    MouseUpHook();
    return 1;
}

void RHandsFreeBrush::SetMotion(RFloatPair position, RFloatPair velocity) {
    mPosition = position;
    mVelocity = velocity;
    // The walk starts from mLastPoint, so it must move with the position or the next movement
    // would draw a line from the old place.
    mLastPoint = PackPoint(int16_t(position.x), int16_t(position.y));
}

// A movement happens with sound, or in silence once gravityTime has gone
// since the last: the voice pushes, gravity pulls, damping slows, and the
// walk to the new position draws.
void RHandsFreeBrush::MoveTo(int32_t, memObject* updateRegion) {
    if (!mActive || !mMonitor || !mMonitor->IsRunning()) return;
    uint16_t band = 0, level = 0;
    AnalyseVoice(&band, &level);
    mPeakBand = band;
    mLevel = level;
    const uint32_t now = wkxMilliseconds();
    const bool heard = band != 0 && level != 0;
    // With gravityTime 100 and the last movement at 5000, a silent pass at 5100 still waits and
    // one at 5101 moves. A waiting pass leaves mTimeStamp alone, so the silence keeps adding up.
    if (!heard && int64_t(now) - int64_t(mTimeStamp) <= mMotion.gravityTime) {
        mAmplitude = mFrequency = 0;
        return;
    }
    mHighestBand = std::max<int16_t>(mHighestBand, int16_t(band));
    mHighestLevel = std::max<int16_t>(mHighestLevel, int16_t(level));
    mAmplitude = float(level) * AmplitudeFactor();
    mPeakBand = uint16_t(band * 10);
    mFrequency = float(mPeakBand) * FrequencyFactor();
    // In silence the band is 0, the frequency is 0 and the colour falls back to the base.
    mCurrentColor = mFrequency > 1 ? ShiftedHue(int(mFrequency)) : mBaseColor;
    mTimeStamp = now;

    // At level 0 the push is (0, 0), and just gravity, damping and the speed already gained move
    // the point.
    int16_t pushX = 0, pushY = 0;
    FromPolar(uint16_t(int(mAmplitude)), uint16_t(uint16_t(int(mFrequency)) % 360), &pushX,
              &pushY);
    if (mMotion.gravityBias != 0) {
        const RFloatPair g = GravityPull();
        // With both biases at 1 and the point 100 pixels left of the centre, GravityPull gives
        // 0.001 x 100 x 100 = 10, and the factors 1 and 0.1 leave 1 pixel of added speed to the
        // right.
        mPull = {g.x * AccelerationFactorX() * 0.1f, g.y * AccelerationFactorY() * 0.1f};
    }
    mVelocity.x = clampVelocity(mVelocity.x + float(pushX) + mPull.x);
    mVelocity.y = clampVelocity(mVelocity.y + float(pushY) + mPull.y);
    // The speed is limited before damping. With dampBias 2, d is 0.02: 1.0 becomes 0.98, while
    // 0.01 stays as it is instead of swinging past zero.
    if (mMotion.dampBias != 0) {
        const float d = float(mMotion.dampBias) * 0.01f;
        mVelocity.x = damped(mVelocity.x, d);
        mVelocity.y = damped(mVelocity.y, d);
    }
    mPosition.x += mVelocity.x;
    mPosition.y += mVelocity.y;
    const int32_t target = PackPoint(int16_t(mPosition.x), int16_t(mPosition.y));
    DrawLine(mLastPoint, target, updateRegion, 0);
}

void RHandsFreeBrush::Draw(int32_t dx, int32_t dy, memObject* updateRegion) {
    MotionStep(dx, dy);
    // MotionStep has already moved the tool rectangle, so the base draw gets a zero step; passing
    // dx and dy again would count the movement twice.
    RRealMedia::Draw(0, 0, updateRegion);
}

void RHandsFreeBrush::GetPaintColor(uint8_t* red, uint8_t* green, uint8_t* blue) {
    // MotionStep counts the steps, so the hue turns by 2 degrees once at least eleven have gone
    // by. The remainder keeps it on the circle: 359 becomes 1.
    if (mStepCounter > 10) {
        tHSV hsv = RGBToHSV(mCurrentColor.red, mCurrentColor.green, mCurrentColor.blue);
        hsv = {int16_t((hsv.hue + 2) % 360), 255, 255};
        mCurrentColor = HSVToRGB(hsv);
        mStepCounter = 0;
    }
    RVoiceBrush::GetPaintColor(red, green, blue);
}

// The walk's step against the canvas bounds given to BeginUseRect.
void RHandsFreeBrush::MotionStep(int32_t dx, int32_t dy) {
    if (!mActive) return;
    ++mStepCounter;
    MoveToolRect(dx, dy);
    const dcRect& b = mCanvasBounds;
    int x = PackedX(mLastPoint), y = PackedY(mLastPoint);
    dcRect& r = mToolRect;
    // The rectangle and the point take the same correction, so the point keeps its place in the
    // brush.
    auto shift = [&](int h, int v) {
        r = {int16_t(r.left + h), int16_t(r.top + v), int16_t(r.right + h), int16_t(r.bottom + v)};
        x += h;
        y += v;
    };
    if (mMotion.wrap != 0) {
        const int width = b.right - b.left, height = b.bottom - b.top;
        // With bounds 0 to 400 and a size of 20, a left edge at -3 moves by 380 to 377.
        if (r.left < b.left)
            shift(width - mSize, 0);
        else if (r.right > b.right)
            shift(-(width - (r.right - r.left)), 0);
        else
            x += dx;
        if (r.top < b.top)
            shift(0, height);
        else if (r.top > b.bottom)
            shift(0, -height);
        else
            y += dy;
    } else {
        x += dx;
        y += dy;
        if (r.left < b.left)
            shift(b.left - r.left, 0);
        else if (r.right > b.right)
            shift(b.right - 1 - r.right, 0);
        if (r.top < b.top)
            shift(0, b.top - r.top);
        else if (r.bottom > b.bottom)
            shift(0, b.bottom - 1 - r.bottom);
    }
    mLastPoint = PackPoint(int16_t(x), int16_t(y));
    // Whole pixels go back into the position, so a step that runs drops the fraction gathered so
    // far.
    mPosition = {float(x), float(y)};
}

void RHandsFreeBrush::Idle(uint32_t) {
    RToolServices* services = GetToolServices();
    if (!services || !services->HasMainWindow() || services->ModalDepth() != 0 || !mActive ||
        !mUpdateRegion)
        return;
    const uint16_t canvas = ToolCanvasPort() ? ToolCanvasPort() : mPort;
    const int32_t previous = dcSetPort(canvas);
    // Region and flag are cleared before the movement, so what is tested afterwards belongs to
    // this pass alone.
    rgnSetEmpty(mUpdateRegion);
    mDrew = false;
    MoveTo(GetMouseInCanvas(), mUpdateRegion);
    // The port goes back before the test below, since a pass that drew nothing leaves the method
    // there.
    if (previous >= 0) dcSetPort(uint16_t(previous));
    // Only a movement that drew changes the picture: then the painting
    // area is redrawn and the page is modified.
    if (!mDrew) return;
    rgnSetRect(mUpdateRegion, ClipBounds());
    vdInvalidateRegion(mUpdateRegion);
    services->MarkPageModified();
}

float RHandsFreeBrush::AccelerationFactorX() {
    return float(mMotion.accelerationBias);
}

float RHandsFreeBrush::AccelerationFactorY() {
    return float(mMotion.accelerationBias);
}

RFloatPair RHandsFreeBrush::GravityPull() {
    const float dx = float(mCentre.x) - mPosition.x, dy = float(mCentre.y) - mPosition.y;
    const float r = std::sqrt(dx * dx + dy * dy);
    // With a range of 0 or more, a distance of 0 returns here, which keeps the divisions by r
    // below from meeting zero.
    if (!(r > float(mMotion.gravityRange))) return {};
    const float strength = float(mMotion.gravityBias) * 0.001f * r * r;
    return {dx / r * strength, dy / r * strength};
}

void RHandsFreeBrush::ToPolar(float x, float y, int16_t* length, int16_t* angle) {
    *length = int16_t(std::trunc(std::sqrt(x * x + y * y)));
    *angle = x == 0 && y == 0 ? 0 : int16_t(std::trunc(std::atan2(y, x)));
}

void RHandsFreeBrush::FromPolar(uint16_t length, uint16_t angle, int16_t* x, int16_t* y) {
    *x = int16_t(std::trunc(double(length) * std::cos(double(angle))));
    *y = int16_t(std::trunc(double(length) * std::sin(double(angle))));
}

} // namespace Pictorion

/*
 * Plays a transition from the canvas port to a white picture, drawing into the stage port. Run
 * looks up the effect's name, reads its description from the configured folder, then sets up a
 * tQTEffect and ticks it until it finishes, so the caller is blocked meanwhile. The derived class
 * must set mRect before calling Run, as it gives both the size of the white picture and the area
 * drawn. The effect object exists only during Run, while the description and pass count stay
 * readable afterwards.
 */
#include "painting/effects/RQuickTimeFX.h"

#include "framework/config/profile.h"
#include "framework/files/files.h"
#include "framework/graphics/ports.h"
#include "framework/media/tQTEffect.h"
#include "platform/core/runloop/RunLoop.h"
#include "platform/gfx/GraphicsPort.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vdBlit.h"
#include "vdriver/vdCore.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace Pictorion {

namespace {

constexpr const char* kSettingsFile = "DBSX.cfg";
constexpr uint16_t kMaxFolderName = 2050;

struct EffectFile {
    int32_t key; // the tool id plus one
    const char* name;
};
constexpr EffectFile kEffectFiles[] = {
    {125, "Clock Face"}, {126, "Iris Heart"}, {127, "Iris Star"},    {128, "Windmill"},
    {129, "Page Tear"},  {130, "Spiral"},     {131, "Implode"},      {132, "Engulf"},
    {133, "Fade"},       {134, "Explode"},    {135, "Kaleidoscope"}, {136, "Waterfall"},
    {137, "Wipe Right"},
};

} // namespace

// Keys are one above the tool id: tool 124 looks for 125 and gets "Clock Face", tool 136 gets
// "Wipe Right".
const char* RQuickTimeFX::EffectFileName(int32_t toolId) {
    for (const EffectFile& row : kEffectFiles)
        if (row.key == toolId + 1) return row.name;
    return nullptr;
}

// Both ports are read once here, so the driver must have its ports before this object is made.
RQuickTimeFX::RQuickTimeFX(int32_t effectId)
    : mEffectId(effectId), mCanvasPort(vdCanvasPort()),
      mScreenPort(vdGetState() ? vdGetState()->stagePort : 0) {}

RQuickTimeFX::~RQuickTimeFX() = default;

void RQuickTimeFX::Run() {
    mStepsShown = 0;
    const char* name = EffectFileName(mEffectId);
    // Leaves before any port is opened, so there is nothing to release.
    if (!name) return;
    fileSpec base;
    fileSetToBaseFolder(&base);
    const fileSpec settings(base, kSettingsFile, fileEncodingPOSIX);
    char folderName[kMaxFolderName] = {};
    profileGetString(&settings, "Paths", "EfxDir", folderName, sizeof folderName, "");
    // Cleared first, so a run without a folder setting doesn't reuse the bytes of an earlier one.
    mDescription.clear();
    if (folderName[0]) {
        const fileSpec folder(base, folderName, fileEncodingPOSIX);
        const std::string file = std::string(name) + ".qfx";
        mDescription = QTEffectReadDescription(fileSpec(folder, file.c_str(), fileEncodingPOSIX), kMaxDescription);
    }

    plat::GraphicsPort* screen = dcBeginGWorld(mScreenPort);
    plat::GraphicsPort* canvas = dcBeginGWorld(mCanvasPort);
    const dcRect rect = mRect;
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    // An empty or inverted rectangle gets no white picture, which skips the transition below.
    std::unique_ptr<plat::GraphicsPort> white =
        w > 0 && h > 0 ? plat::GraphicsPort::createOffscreen(w, h, 32) : nullptr;
    if (white && screen && canvas) {
        plat::Surface& s = white->surface();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                s.setPixel(x, y, 0xFFFFFFFFu);
        mEffect = std::make_unique<tQTEffect>();
        const dcPoint origin{0, 0};
        // An empty description is passed as null with length 0. The transition starts only when
        // both Setup and SetDestination return 0.
        if (mEffect->Setup(canvas, white.get(), 0, mSteps, &rect, &origin,
                           mDescription.empty() ? nullptr : mDescription.data(),
                           int32_t(mDescription.size())) == 0 &&
            mEffect->SetDestination(screen, &rect) == 0) {
            mEffect->Start();
            while (!mEffect->IsFinished()) {
                mEffect->TickNow();
                if (vdState* state = vdGetState()) state->blit.flushPending = 1;
                vdScreenBlit(PackPoint(rect.left, rect.top), PackPoint(rect.right, rect.bottom));
                // Counts passes of this loop, which need not equal the steps asked for in Setup.
                ++mStepsShown;
                // Asked again after the tick so that no wait follows the last pass.
                if (!mEffect->IsFinished()) QTEffectWaitForNextTick();
            }
            mEffect->Stop();
        }
    }
    white.reset();
    mEffect.reset();
    // Each port is closed only if it was opened, in the reverse order of opening.
    if (canvas) dcEndGWorld(mCanvasPort);
    if (screen) dcEndGWorld(mScreenPort);
}

} // namespace Pictorion

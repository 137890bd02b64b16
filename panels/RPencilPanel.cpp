/*
 * Turns the panel's messages into the tool that draws. Opening loads pictures and buttons, then
 * replays the saved size, pencil and shape as messages to the panel itself, so ListenToMessage
 * carries out restored choices like any others. The pencil lives in mTool and an optional shape in
 * mModifier, which is given a plain pointer to the pencil. Broadcasts tell the tool manager when a
 * tool goes, arrives or changes, and a tool has to outlive the broadcast that takes it back.
 */
#include "panels/RPencilPanel.h"

#include "paintzone/PaintZoneServices.h"

#include "painting/manager/RToolMgr.h"
#include "painting/shapes/RCurve.h"
#include "painting/shapes/RFilledPoly.h"
#include "painting/shapes/RLine.h"
#include "painting/shapes/ROCircle.h"
#include "painting/shapes/ROPoly.h"
#include "painting/shapes/ROSquare.h"
#include "interface/pickers/PaintColour.h"
#include "platform/core/Log.h"
#include "interface/hotspots/RSpriteLinks.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

namespace Pictorion {

namespace {
// Over what the panel has shown so far.
constexpr uint32_t kCoverFlags = 0x800000;
} // namespace

// ---- RTrayPanelArt ----------------------------------------------------------------------

RTrayPanelArt::~RTrayPanelArt() {
    if (mOwn) vdAnimUnload(kAnimation);
    if (mSizes) vdAnimUnload(kSizeAnimation);
}

void RTrayPanelArt::Load(bool withSizes) {
    // Each flag is set only by a load that worked, so the destructor unloads just what this object
    // loaded. After a failed load the flag stays false and a later Load tries again.
    if (!mOwn) mOwn = vdAnimLoad(kAnimation, kImageCount, 0, false, -1) >= 0;
    if (withSizes && !mSizes)
        mSizes = vdAnimLoad(kSizeAnimation, kSizeImageCount, 0, false, -1) >= 0;
}

// ---- RPanelCover ------------------------------------------------------------------------

void RPanelCover::Show(int16_t image) {
    if (mSprite && mImage == image) return;
    Hide();
    mSprite = voCreate(kCoverFlags, image, nullptr);
    // A sprite that could not be made is stored as 0, so the next Show of the same image tries
    // again instead of stopping at the early return.
    if (!LiveSprite(mSprite)) mSprite = 0;
    mImage = image;
}

void RPanelCover::Hide() {
    DeleteSprite(&mSprite);
    mSprite = 0;
}

// ---- RPencilPanel -----------------------------------------------------------------------

namespace {

// The help modes of the four pencils.
constexpr int16_t kHelpPanel = 827;
constexpr int16_t kPencilHelp[] = {828, 829, 830, 831};
// The canvas's cursors of the four pencils: the pencil, chalk, crayon,
// marker.
constexpr int16_t kPencilCursor[] = {3, 0, 1, 2};

std::unique_ptr<RToolModifier> makeShape(uint32_t button, CListener* owner) {
    switch (button) {
    case 18450: return std::make_unique<RLine>(owner);
    case 18451: return std::make_unique<RCurve>(owner);
    case 18452: return std::make_unique<ROSquare>(owner);
    case 18453: return std::make_unique<RFilledSquare>(owner);
    case 18454: return std::make_unique<ROCircle>(owner);
    case 18455: return std::make_unique<RFilledCircle>(owner);
    case 18456: return std::make_unique<ROPoly>(owner);
    case 18457: return std::make_unique<RFilledPoly>(owner);
    default: return nullptr;
    }
}

} // namespace

RPencilPanel::RPencilPanel(IEaselView* easel) : RToolPanel(easel), mState(Defaults()) {
    SetName(kContentFile);
}

RPencilPanel::~RPencilPanel() {
    SaveSettings();
    // The shape goes before the pencil because SetInnerTool gave it a plain pointer to that
    // pencil. The manager is told while the shape still exists.
    if (mModifier) {
        Broadcast(RToolMgr::kKildMessage, nullptr);
        mModifier.reset();
    }
    DisposeTool();
    mSizeButtons.clear();
    DestroyButtons(Buttons());
}

int16_t RPencilPanel::Open() {
    RToolPanel::Open();
    ShowCard(kBoard, true);
    mArt.Load(true);
    LoadButtons(kMainButtons);
    LoadButtonsInto(kSizeButtons, &mSizeButtons, &mSizeButtonCount);
    RestoreSettings();
    return 0;
}

int16_t RPencilPanel::RestoreSettings() {
    if (RPanel::RestoreSettings() != 0) return 1;
    tPencilPanelSaveData loaded = Defaults();
    if (LoadPanelChoices(kSection, loaded)) mState = loaded;
    // Values out of their range (an edited file) fall back to the defaults'.
    const tPencilPanelSaveData d = Defaults();
    if (mState.pencil < 0 || mState.pencil > 3) mState.pencil = d.pencil;
    if (mState.sizeIndex < 0 || mState.sizeIndex > 2) mState.sizeIndex = d.sizeIndex;
    if (mState.shapeButton < int16_t(kFirstShape) || mState.shapeButton > int16_t(kNoShape))
        mState.shapeButton = d.shapeButton;
    // The pencil message is posted before the shape message so that ChooseShape finds a pencil in
    // mTool to wrap. Sizes travel as 1 to 3: a stored index of 1 is posted as 2, and
    // ListenToMessage takes the 1 off again.
    PostToListener(this, kSizeMessage, nullptr, int16_t(mState.sizeIndex + 1));
    PressPanelButton(mSizeButtons, size_t(mState.sizeIndex));
    PostToListener(this, kPencilMessage, nullptr, mState.pencil);
    PressPanelButton(Buttons(), size_t(mState.pencil));
    PostToListener(this, uint32_t(mState.shapeButton), nullptr, 0);
    // The shape buttons follow the four pencils in the same array: 18450 gives index 4 and 18458
    // gives index 12.
    PressPanelButton(Buttons(), size_t(mState.shapeButton - 18446));
    return 0;
}

int16_t RPencilPanel::SaveSettings() {
    if (RPanel::SaveSettings() != 0) return 1;
    SavePanelChoices(kSection, mState);
    return 0;
}

// The tool is tied to the canvas before the manager hears of it. The options go last, so the new
// tool gets the current colour together with the size left in mToolOptions by the last size
// message.
void RPencilPanel::announce(RTool* tool) {
    tool->BeginUseRect(StageCanvasPort(), -1, CanvasRect());
    Broadcast(RToolMgr::kBornMessage, tool);
    Broadcast(RToolMgr::kEnableMessage, nullptr);
    mToolOptions.color = GetCurrentColour();
    Broadcast(RToolMgr::kChangeMessage, &mToolOptions);
    const char* name = RTool::ToolName(tool->ToolId());
    plat::logf(plat::LogLevel::Info, "panel: %s handed over (%u)", name ? name : "",
               unsigned(tool->ToolId()));
}

void RPencilPanel::ChoosePencil(int16_t n) {
    if (n < 0 || n > 3) return;
    mState.pencil = n;
    // The old pencil is held until the end, since the manager or a shape may refer to it until the
    // handover below is done.
    std::unique_ptr<RTool> old = std::move(mTool);
    mTool = MakeTool(int16_t(kFirstPencilId + n));
    if (mTool) {
        if (RPaintZoneServices* services = GetPaintZoneServices())
            services->SetHelpPanelIds(kHelpPanel, kPencilHelp[n]);
        Broadcast(kSetCanvasCursor, nullptr, kPencilCursor[n]);
        if (mModifier) {
            // The shape stays the tool; it draws with the new pencil.
            mTool->BeginUseRect(StageCanvasPort(), -1, CanvasRect());
            mModifier->SetInnerTool(mTool.get());
            const char* name = RTool::ToolName(mTool->ToolId());
            plat::logf(plat::LogLevel::Info, "panel: %s handed over (%u) under the shape",
                       name ? name : "", unsigned(mTool->ToolId()));
        } else {
            if (old) Broadcast(RToolMgr::kKildMessage, nullptr);
            announce(mTool.get());
        }
    }
    old.reset();
}

void RPencilPanel::ChooseShape(uint32_t button) {
    // No shape after none: the pencil is the tool already.
    if (button == kNoShape && !mModifier) return;
    // Sent before the assignment below destroys the current shape, which is the tool the manager
    // was given.
    if (mModifier || mTool) Broadcast(RToolMgr::kKildMessage, nullptr);
    mModifier = makeShape(button, this);
    // Button 18458 has no case in makeShape and gives null. The pencil stayed in mTool under the
    // shape, so it can be announced again as the tool.
    if (!mModifier) {
        if (mTool) announce(mTool.get());
        return;
    }
    mModifier->SetInnerTool(mTool.get());
    announce(mModifier.get());
}

void RPencilPanel::ListenToMessage(RMessage& message, int value) {
    const uint32_t id = message.messageId;
    if (id == kSizeMessage) {
        // Other values are dropped before state or options change. The selector stays in
        // mToolOptions, so a size that arrives before there is a tool is still passed on later by
        // announce.
        if (message.value < 1 || message.value > 3) return;
        mState.sizeIndex = int16_t(message.value - 1);
        mToolOptions.sizeSelector = float(message.value);
        Broadcast(RToolMgr::kChangeMessage, &mToolOptions);
        plat::logf(plat::LogLevel::Info, "panel: size %d", int(message.value));
        return;
    }
    if (id == kPencilMessage) {
        ChoosePencil(int16_t(message.value));
        return;
    }
    if (id >= kFirstShape && id <= kNoShape) {
        mState.shapeButton = int16_t(id);
        ChooseShape(id);
        return;
    }
    RToolPanel::ListenToMessage(message, value);
}

} // namespace Pictorion

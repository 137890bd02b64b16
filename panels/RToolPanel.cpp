#include "panels/RToolPanel.h"

#include "paintzone/PaintZoneServices.h"
#include "paintzone/easel/RStandInToolPanel.h"

#include "framework/memory/memory.h"
#include "interface/hotspots/RSpriteLinks.h"
#include "interface/pickers/PaintColour.h"
#include "interface/scrollers/RBitmapScroller.h"
#include "painting/brushes/BrushMaker.h"
#include "painting/brushes/RDrippy.h"
#include "painting/fill/RPatternFill.h"
#include "painting/gl/GLDragTools.h"
#include "painting/gl/RDoor.h"
#include "painting/gl/RGradientFill.h"
#include "painting/gl/RParticle.h"
#include "painting/gl/RTriSpin.h"
#include "painting/gl/RWhispyCircle.h"
#include "painting/manager/RToolMgr.h"
#include "painting/pens/R8WayMirror.h"
#include "painting/pens/RDotToDot.h"
#include "painting/pens/RMadonna.h"
#include "painting/pens/RPenEffects.h"
#include "painting/pens/RRoundPenTools.h"
#include "painting/stamps/RABC.h"
#include "painting/stamps/RAlignedStamp.h"
#include "painting/stamps/RSprayGun.h"
#include "painting/tools/RCircle.h"
#include "painting/tools/REraserTool.h"
#include "painting/wacky/WackyMaker.h"
#include "platform/core/Log.h"
#include "vdriver/vObject.h"

namespace Pictorion {

std::unique_ptr<RTool> MakeToolOfId(int16_t toolId) {
    // The real-media family: brushes 0-19, the drippy brush, the voice and
    // hands-free brushes, the mixer's brushes, chalk, crayon and marker.
    if (std::unique_ptr<RTool> brush = MakeRealMediaBrush(toolId)) return brush;
    // The mixer's picture effects and effect brushes.
    if (std::unique_ptr<RTool> effect = MakeWackyTool(toolId)) return effect;
    switch (toolId) {
    case 20: return std::make_unique<RMadonna>();
    case 22: return std::make_unique<RSpiral>();
    case 23: return std::make_unique<RPoly>();
    case 24: return std::make_unique<RTriSpin>();
    case 25: return std::make_unique<RWhispyCircle>();
    case 26: return std::make_unique<RParticle>();
    case 27: return std::make_unique<RGarland>();
    case 28: return std::make_unique<RLeakyPen>();
    case 29: return std::make_unique<RScratchyPen>();
    case 30:
    case 31: return std::make_unique<RLoopingLine>(uint32_t(toolId));
    case 32: return std::make_unique<RBricks>();
    case 33: return std::make_unique<RLog>();
    case 34: return std::make_unique<RWindow>();
    case 35: return std::make_unique<RDoor>();
    case 36: return std::make_unique<RDoorPlain>();
    case 37: return std::make_unique<RRoof>();
    case 38: return std::make_unique<RDotToDot>();
    case 39: return std::make_unique<RABC>();
    case 40: return std::make_unique<RRainbow>();
    case 41: return std::make_unique<RColorTile>();
    case 42: return std::make_unique<R8WayMirror>();
    case 43: return std::make_unique<RSplat>();
    case 44: return std::make_unique<RTree>();
    case 99: return std::make_unique<RCircle>();
    case 115: return std::make_unique<REraserTool>();
    case 116: return std::make_unique<RSolidFill>();
    case 117: return std::make_unique<RPatternFill>();
    case 118: return std::make_unique<RGradientFill>();
    case 119: return std::make_unique<RSprayGun>();
    case 122: return std::make_unique<RMarchingAnts>();
    default: return nullptr;
    }
}

PageDigits PageNumberDigits(int page) {
    if (page < 0) page = 0;
    while (page >= 100)
        page /= 10;
    return {page / 10, page % 10};
}

// ---- RToolPanel -------------------------------------------------------------------------

RToolPanel::RToolPanel(IEaselView* easel, uint32_t senderId) : RPanel(easel, senderId) {
    mToolOptions.sizeSelector = 1.0f;
    SetCanvasRect(PaintZoneCanvasRect());
}

RToolPanel::~RToolPanel() {
    DisposeTool();
    mSubPanel.reset();
    DeleteSprite(&mCard);
}

void RToolPanel::SetCanvasRect(const dcRect& rect) {
    RPanel::SetCanvasRect(rect);
    if (mSubPanel) mSubPanel->SetCanvasRect(rect);
}

int16_t RToolPanel::Open() {
    return RPanel::Open();
}

void RToolPanel::ShowCard() {
    DeleteSprite(&mCard);
    mCard = voCreate(0x800030, RScrollToolPanel::kCardImage, nullptr);
    if (!LiveSprite(mCard)) mCard = 0;
}

void RToolPanel::Broadcast(uint32_t id, void* data, int16_t value) {
    RMessage message(id, data, value);
    message.sender = this;
    BroadcastMessage(message, 0);
}

void RToolPanel::DisposeTool() {
    if (!mTool) return;
    Broadcast(RToolMgr::kKildMessage, nullptr);
    mTool.reset();
}

bool RToolPanel::ChooseTool(int16_t toolId) {
    DisposeTool();
    mTool = MakeTool(toolId);
    if (!mTool) return false;
    AnnounceTool();
    return true;
}

void RToolPanel::AnnounceTool() {
    if (!mTool) return;
    mTool->BeginUseRect(StageCanvasPort(), -1, CanvasRect());
    Broadcast(RToolMgr::kBornMessage, mTool.get());
    Broadcast(RToolMgr::kEnableMessage, nullptr);
    mToolOptions.color = GetCurrentColour();
    Broadcast(RToolMgr::kChangeMessage, &mToolOptions);
    const char* name = RTool::ToolName(mTool->ToolId());
    plat::logf(plat::LogLevel::Info, "panel: %s handed over (%u)", name ? name : "",
               unsigned(mTool->ToolId()));
}

void RToolPanel::ListenToMessage(RMessage& message, int value) {
    if (message.messageId == kColourChanged) {
        if (mTool) {
            if (message.data) mToolOptions.color = *static_cast<const dcColor*>(message.data);
            Broadcast(RToolMgr::kChangeMessage, &mToolOptions);
        }
        if (mSubPanel) mSubPanel->ListenToMessage(message, value);
        return;
    }
    RPanel::ListenToMessage(message, value);
}

// ---- RScrollToolPanel -------------------------------------------------------------------

RScrollToolPanel::RScrollToolPanel(IEaselView* easel, CListener* owner)
    : RToolPanel(easel), mOwner(owner) {
    if (!owner) SetName(kContentFile);
}

RScrollToolPanel::~RScrollToolPanel() {
    mScroller.reset();
    releasePictures();
}

void RScrollToolPanel::releasePictures() {
    for (void* picture : mPictures)
        if (picture) DisposeBitmapData(picture);
    mPictures.clear();
}

void RScrollToolPanel::FillScroller() {
    releasePictures();
    for (int16_t id = FirstToolID(); id < EndToolID(); ++id) {
        std::unique_ptr<RTool> tool = MakeTool(id);
        const int16_t icon = tool ? tool->GetIconResourceID() : 0;
        void* loaded = icon > 0 ? LoadBitmapResource(uint16_t(icon)) : nullptr;
        void* shrunk = loaded ? RStandInToolPanel::ShrunkPicture(loaded, kCellSide) : nullptr;
        DisposeBitmapData(loaded);
        mPictures.push_back(shrunk);
    }
}

int16_t RScrollToolPanel::OpenScroller(int16_t select) {
    if (!IsOpened()) Open();
    FillScroller();
    mScroller = std::make_unique<RDblClckBitmapScroller>(this, 0, kStripFlags);
    mScroller->SetupWithBitmaps(kLayoutImage, kArrowImages, kCellImages, mPictures);
    mScroller->SetMarkerImageBase(kMarkerImages);
    mScroller->SetPageStep();
    mScroller->ScrollToItem(0);
    mPage = 1;
    if (select >= 0) SelectItem(select);
    return 0;
}

void RScrollToolPanel::SelectItem(int16_t index) {
    if (!mScroller || index < 0 || size_t(index) >= mPictures.size()) return;
    mScroller->ScrollToItem(index);
    mScroller->SelectItem(index, true);
}

void RScrollToolPanel::ListenToMessage(RMessage& message, int value) {
    if (message.messageId == kSelectItem) {
        SelectItem(int16_t(message.value));
        return;
    }
    if (mScroller && message.sender == mScroller.get()) {
        if (message.messageId == RScroller::kScrolled) {
            mPage = int(message.value) + 1;
            return;
        }
        if ((message.messageId & ~RScroller::kDoubleClickBit) == RScroller::kItemPicked) {
            HandleChoice(int16_t(message.value));
            return;
        }
    }
    RToolPanel::ListenToMessage(message, value);
}

} // namespace Pictorion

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
#include "painting/tools/ToolServices.h"
#include "painting/wacky/WackyMaker.h"
#include "platform/core/Log.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"
#include "interface/buttons/RButton.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/global/globals.h"

#include <algorithm>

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

dcRect ToolButtonColourArea(const dcRect& first, const dcRect& second) {
    const int16_t dx = std::max<int16_t>(0, int16_t(second.left - first.left));
    const int16_t dy = std::max<int16_t>(0, int16_t(second.top - first.top));
    const int16_t width = std::min<int16_t>(int16_t(first.right - first.left),
                                            int16_t(second.right - second.left));
    const int16_t height = std::min<int16_t>(int16_t(first.bottom - first.top),
                                             int16_t(second.bottom - second.top));
    const int16_t left = int16_t(first.left + dx), top = int16_t(first.top + dy);
    return {left, top, int16_t(left + std::max<int16_t>(0, width)),
            int16_t(top + std::max<int16_t>(0, height))};
}

namespace {

// A frame's rectangle when drawn at an image entry's place; empty without
// the frame.
dcRect frameRect(const uint8_t* block, uint32_t size, const voImageEntry& e) {
    const uint8_t* record = vdFrameRecord(block, size, e.frame, nullptr);
    if (!record) return {};
    const bmHeader h = bmReadHeader(record);
    return {e.x, e.y, int16_t(e.x + h.width), int16_t(e.y + h.height)};
}

} // namespace

void DrawToolButton(vObject* sprite) {
    vdState* s = vdGetState();
    if (!s || !sprite || sprite->hidden || sprite->slot < 0 || sprite->slot >= kvdSlotCount)
        return;
    voImageEntry& second = sprite->images[1];
    if (sprite->images[0].frame == 0 || second.frame == 0) {
        voDrawImages(sprite);
        return;
    }
    // The pictures without the coloured part, then the part in the colour.
    const voImageEntry part = second;
    second.frame = -1;
    voDrawImages(sprite);
    second = part;
    const uint8_t* block = s->frames[sprite->slot];
    const uint32_t size = s->frameSizes[sprite->slot];
    const uint8_t* record = vdFrameRecord(block, size, part.frame, nullptr);
    if (!record) return;
    const dcRect area =
        ToolButtonColourArea(frameRect(block, size, sprite->images[0]), frameRect(block, size, part));
    DrawBitmapData(part.x, part.y, record, ToolCurrentColor(), 9, &area);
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

int16_t RToolPanel::LoadButtons(int16_t id) {
    const int16_t result = RPanel::LoadButtons(id);
    const int16_t first = FirstToolButton(), last = LastToolButton();
    if (first < 0) return result;
    for (int16_t i = first; i <= last && i < ButtonCount(); ++i) {
        RButton* button = Button(i);
        if (!button) continue;
        button->SetDrawCallbacks(nullptr, DrawToolButton, nullptr, false);
        button->SetUserData(this, false);
        button->Draw();
    }
    return result;
}

void RToolPanel::RefreshToolButtons() {
    const int16_t first = FirstToolButton(), last = LastToolButton();
    if (first < 0) return;
    for (int16_t i = first; i <= last && i < ButtonCount(); ++i)
        if (RButton* button = Button(i))
            if (vObject* sprite = button->Sprite()) voSetImage(sprite, 0, nullptr, true);
}

void RToolPanel::ShowCard(int16_t image, bool behind) {
    // Another board at the back keeps its place there: made anew it would
    // lie over the buttons made since.
    if (vObject* card = LiveSprite(mCard); card && behind && mCardBehind) {
        if (card->imageId != image) voSetImage(card, image, nullptr, false);
        return;
    }
    DeleteSprite(&mCard);
    // A panel's own board lies at the back, under its buttons and strip.
    mCard = voCreate(behind ? 0x808030 : 0x800030, image, nullptr);
    if (!LiveSprite(mCard)) mCard = 0;
    mCardBehind = behind;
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
        RefreshToolButtons();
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
    DeleteSprite(&mPageNumber);
    mScroller.reset();
    releasePictures();
}

// The page number's step: its image as the script shows it (both parts
// the digit 0), then the tens and the units of the stored number added to
// the parts' frames. The first frame of the script is kept in user2, so
// that a step that does not run the script leaves the digits as they are.
static void PageNumberStep(vObject* o, memObject* dirty) {
    voUpdate(o, dirty);
    if (o->images[0].frame <= 0 || o->images[1].frame <= 0) return;
    if (o->user2 == 0) o->user2 = o->images[0].frame;
    const PageDigits d = PageNumberDigits(o->user1);
    o->images[0].frame = int16_t(o->user2 + d.tens);
    o->images[1].frame = int16_t(o->user2 + d.units);
}

int16_t CreatePageNumberSprite() {
    const int16_t id = voCreateWithCallback(RScrollToolPanel::kPageNumberFlags,
                                            RScrollToolPanel::kPageNumberImage, nullptr, nullptr,
                                            PageNumberStep, nullptr);
    vObject* o = id > 0 ? voFindById(id) : nullptr;
    if (!o) return 0;
    voSetAutoHelpId(o, RScrollToolPanel::kPageNumberHelp);
    voSetExtendedHelpId(o, RScrollToolPanel::kPageNumberHelp);
    return id;
}

void ShowPageNumberOn(int16_t sprite, int n) {
    vObject* o = sprite ? voFindById(sprite) : nullptr;
    if (!o) return;
    o->user1 = n;
    voSetImage(o, 0, nullptr, true);
}

void RScrollToolPanel::ShowPageNumber(int n) {
    mPage = n;
    ShowPageNumberOn(mPageNumber, n);
}

void RScrollToolPanel::releasePictures() {
    for (void* picture : mPictures)
        if (picture) DisposeBitmapData(picture);
    mPictures.clear();
}

void RScrollToolPanel::FillScrollerWithBitmaps(const std::vector<int16_t>& ids) {
    releasePictures();
    for (int16_t id : ids) {
        void* loaded = LoadBitmapResource(uint16_t(id));
        void* shrunk = loaded ? RStandInToolPanel::ShrunkPicture(loaded, kCellSide) : nullptr;
        DisposeBitmapData(loaded);
        mPictures.push_back(shrunk);
    }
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
    return OpenScroller(kLayoutImage, select);
}

int16_t RScrollToolPanel::OpenScroller(int16_t layout, int16_t select) {
    if (!IsOpened()) Open();
    FillScroller();
    makeScroller(layout);
    if (select >= 0) SelectItem(select);
    return 0;
}

void RScrollToolPanel::makeScroller(int16_t layout) {
    mScroller = std::make_unique<RDblClckBitmapScroller>(this, 0, kStripFlags);
    // Its choices come to the panel as its owner, its pages as a listener.
    mScroller->AddListener(this);
    if (layout == kLayoutImage) {
        mScroller->SetupWithBitmaps(kLayoutImage, kArrowImages, kCellImages, mPictures);
        mScroller->SetMarkerImageBase(kMarkerImages);
    } else {
        // The cells' hovers and markers follow from the layout's cell count.
        dcRect cells[16];
        const int16_t n = vdGetImageRects(layout, cells, 16);
        mScroller->SetupWithBitmaps(layout, kSixCellArrows, int16_t(kCellImageBase - n), mPictures);
        mScroller->SetMarkerImageBase(int16_t(kMarkerImageBase - n));
    }
    mScroller->SetPageStep();
    mScroller->ScrollToItem(0);
    mScroller->SetCellHelp(ItemHelpID(), ItemHelpID(), 0, true);
    mScroller->SetArrowAutoHelp(kBackArrowHelp, kForwardArrowHelp);
    mScroller->SetArrowExtendedHelp(kBackArrowMoreHelp, kForwardArrowMoreHelp);
    DeleteSprite(&mPageNumber);
    mPageNumber = CreatePageNumberSprite();
    ShowPageNumber(1);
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
            ShowPageNumber(int(message.value) + 1);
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

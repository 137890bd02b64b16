#include "paintzone/easel/RStandInToolPanel.h"
#include "paintzone/frames/REditFrameMaker.h"

#include "paintzone/PaintZoneServices.h"

#include "framework/bitmaps/bmRecord.h"
#include "framework/global/globals.h"
#include "framework/memory/memory.h"
#include "interface/hotspots/RSpriteLinks.h"
#include "interface/pickers/PaintColour.h"
#include "interface/pickers/RColorPicker.h"
#include "interface/scrollers/RBitmapScroller.h"
#include "painting/brushes/BrushMaker.h"
#include "painting/brushes/RDrippy.h"
#include "painting/effects/RDFirecracker.h"
#include "painting/effects/RFullCutEraser.h"
#include "painting/effects/RQuickTimeEraser.h"
#include "painting/fill/RPatternFill.h"
#include "painting/manager/RToolMgr.h"
#include "painting/manager/ToolUndo.h"
#include "painting/tools/RCircle.h"
#include "painting/tools/REraserTool.h"
#include "painting/tools/RTool.h"
#include "painting/tools/ToolServices.h"
#include "painting/wacky/RWackyEffect.h"
#include "painting/wacky/WackyMaker.h"
#include "platform/core/Log.h"
#include "audio/VoiceInputMonitor.h"
#include "framework/global/NeighbourServices.h"
#include "vdriver/vdCore.h"

#include <algorithm>
#include <cmath>

namespace Pictorion {

namespace {

constexpr uint32_t kPencilButton = 232;
constexpr uint32_t kEraserButton = 228;
constexpr uint32_t kFillButton = 234;
constexpr uint32_t kWackyButton = 230;
constexpr uint32_t kBrushesButton = 233;
constexpr uint32_t kMixerButton = 237;

// The round pencil's tool id.
constexpr int16_t kPencilTool = 99;
// The eraser of the tool palette.
constexpr int16_t kEraserTool = 115;
// What the canvas is told after a picture effect: its kept background copy
// is out of date.
constexpr uint32_t kMsgDropKeptBackground = 6665;

} // namespace

// Each pixel is the average of the source's area under it (the pixels are
// premultiplied, so their channels average alike).
void* RStandInToolPanel::ShrunkPicture(const void* record, int side) {
    const bmHeader h = bmReadHeader(record);
    if (bmDepthCode(h.format) != bmDepth32 || h.width == 0 || h.height == 0) return nullptr;
    const uint32_t rowBytes = uint32_t(side) * 4;
    auto* out = static_cast<uint8_t*>(memAllocLockedPtr(bmHeaderSize + rowBytes * uint32_t(side)));
    if (!out) return nullptr;
    bmWriteHeader(out, {uint16_t(side), uint16_t(side), uint16_t(rowBytes), bmDepth32});
    const auto* pixels = static_cast<const uint8_t*>(record) + bmHeaderSize;
    const double sx = double(h.width) / side, sy = double(h.height) / side;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            double sum[4] = {0, 0, 0, 0}, area = 0;
            const double x0 = x * sx, x1 = x0 + sx, y0 = y * sy, y1 = y0 + sy;
            for (int v = int(y0); v < int(std::ceil(y1)) && v < h.height; ++v) {
                const double wy = std::min<double>(v + 1, y1) - std::max<double>(v, y0);
                for (int u = int(x0); u < int(std::ceil(x1)) && u < h.width; ++u) {
                    const double w = wy * (std::min<double>(u + 1, x1) - std::max<double>(u, x0));
                    const uint8_t* p = pixels + size_t(v) * h.rowBytes + size_t(u) * 4;
                    for (int c = 0; c < 4; ++c)
                        sum[c] += w * p[c];
                    area += w;
                }
            }
            uint8_t* q = out + bmHeaderSize + size_t(y) * rowBytes + size_t(x) * 4;
            for (int c = 0; c < 4; ++c)
                q[c] = uint8_t(area > 0 ? std::lround(sum[c] / area) : 0);
        }
    return out;
}

namespace {

std::vector<RStandInItem> toolRange(int16_t first, int16_t last) {
    std::vector<RStandInItem> list;
    for (int16_t id = first; id <= last; ++id)
        list.push_back({id, 0});
    return list;
}

// The brushes, then the voice brushes (45-54) and the hands-free brushes
// (55-64).
std::vector<RStandInItem> brushes() {
    std::vector<RStandInItem> list = toolRange(0, 19);
    const std::vector<RStandInItem> voice = toolRange(45, 64);
    list.insert(list.end(), voice.begin(), voice.end());
    return list;
}

// A brush that paints by itself: chosen, it paints until it goes.
bool paintsByItself(const RTool* tool) {
    return tool && tool->ToolId() >= 55 && tool->ToolId() <= 64;
}

// The voice and hands-free brushes paint with the microphone.
bool listens(const RTool* tool) {
    return tool && tool->ToolId() >= 45 && tool->ToolId() <= 64;
}

// Whether the run has told of the missing microphone.
bool gToldNoMicrophone = false;

} // namespace

void RStandInToolPanel::TellWhenNoMicrophone() {
    if (gToldNoMicrophone || VoiceInputMonitor::CanListen()) return;
    gToldNoMicrophone = true;
    plat::logf(plat::LogLevel::Warning, "stand-in: no microphone for the voice brushes");
    tString text;
    GetLocalizedString(text, "General", "NoMicrophone");
    constexpr int16_t kAlertKindOK = 4, kAlertMovable = 1, kAlertDefaultButton = 1;
    VDriverRunAlert(text, kAlertKindOK, 0, nullptr, kAlertMovable, kAlertDefaultButton);
}

void RStandInToolPanel::ForgetMicrophoneNotice() {
    gToldNoMicrophone = false;
}

const std::vector<RStandInItem>& RStandInToolPanel::ItemsOf(uint32_t toolButton) {
    // The pencils show pictures of themselves, the brushes what they paint.
    static const std::vector<RStandInItem> pencils = {
        {kPencilTool, 3490}, {100, 3491}, {101, 3492}, {102, 3493}};
    static const std::vector<RStandInItem> brushList = brushes();
    // The mixer's picture effects (65-86), then its brushes: smear, blur,
    // greyscale and colorize, and the effect brushes (87-98).
    static const std::vector<RStandInItem> mixers = toolRange(kFirstPictureEffect, kLastEffectBrush);
    static const std::vector<RStandInItem> erasers = [] {
        // The round and square erasers, the firecracker, the transitions
        // and Vanish.
        std::vector<RStandInItem> list = {{kEraserTool, 3494, REraserTool::kCircle},
                                          {kEraserTool, 3495, REraserTool::kSquare},
                                          {RDFirecracker::kToolId, 0}};
        for (int16_t id = RQuickTimeEraser::kFirstToolId; id <= RQuickTimeEraser::kLastToolId; ++id)
            list.push_back({id, 0});
        list.push_back({RFullCutEraser::kToolId, 0});
        return list;
    }();
    static const std::vector<RStandInItem> none;
    switch (toolButton) {
    case kPencilButton:
        return pencils;
    case kBrushesButton:
        return brushList;
    case kMixerButton:
        return mixers;
    case kEraserButton:
        return erasers;
    default:
        return none;
    }
}

std::unique_ptr<RTool> RStandInToolPanel::MakeListedTool(int16_t toolId, int16_t shape) {
    if (toolId == kPencilTool) return std::make_unique<RCircle>();
    if (toolId == kEraserTool) {
        auto eraser = std::make_unique<REraserTool>();
        eraser->SetShape(shape ? shape : REraserTool::kCircle);
        return eraser;
    }
    if (std::unique_ptr<RTool> tool = MakeWackyTool(toolId)) return tool;
    return MakeRealMediaBrush(toolId);
}

std::unique_ptr<REraser> RStandInToolPanel::MakeWholeCanvasEraser(int16_t toolId,
                                                                   CListener* owner) {
    if (toolId == RDFirecracker::kToolId) return std::make_unique<RDFirecracker>(owner);
    if (toolId >= RQuickTimeEraser::kFirstToolId && toolId <= RQuickTimeEraser::kLastToolId)
        return std::make_unique<RQuickTimeEraser>(toolId, owner);
    if (toolId == RFullCutEraser::kToolId) return std::make_unique<RFullCutEraser>(toolId, owner);
    return nullptr;
}

std::unique_ptr<RTool> RStandInToolPanel::MakeTool(uint32_t toolButton) {
    const std::vector<RStandInItem>& items = ItemsOf(toolButton);
    if (!items.empty()) return MakeListedTool(items.front().toolId, items.front().shape);
    switch (toolButton) {
    case kWackyButton:
        return std::make_unique<RDrippy>();
    case kFillButton: {
        auto fill = std::make_unique<RSolidFill>();
        fill->SetFillResource(kSolidFillTile);
        return fill;
    }
    default:
        return nullptr;
    }
}

RToolPanelKind RStandInToolPanel::KindOf(uint32_t toolButton) {
    switch (toolButton) {
    case kPencilButton:
        return RToolPanelKind::Pencil;
    case kEraserButton:
        return RToolPanelKind::Eraser;
    case kFillButton:
        return RToolPanelKind::Fill;
    case kBrushesButton:
        return RToolPanelKind::RealMedia;
    case kWackyButton:
        return RToolPanelKind::Wacky;
    case kMixerButton:
        return RToolPanelKind::Mixer;
    default:
        return RToolPanelKind::None;
    }
}

RStandInToolPanel::RStandInToolPanel(IEaselView* easel, RToolMgr* manager, uint32_t toolButton)
    : RPanel(easel, kSenderId), manager_(manager), tool_(MakeTool(toolButton)),
      toolButton_(toolButton), kind_(KindOf(toolButton)), items_(ItemsOf(toolButton)) {
    if (tool_ && !items_.empty()) chosen_ = 0;
    // The fill pours the tool panels' tiles; the strips show their icons,
    // the drippy brush lets their drops fall.
    if (toolButton == kFillButton || toolButton == kWackyButton || !items_.empty())
        SetName(kToolPanelsContent);
}

RStandInToolPanel::RStandInToolPanel(RToolMgr* manager, std::unique_ptr<RTool> tool,
                                     uint16_t canvasPort, const dcRect& canvasRect,
                                     float sizeSelector)
    : RPanel(nullptr, kSenderId), manager_(manager), tool_(std::move(tool)) {
    if (!tool_) return;
    if (manager_) AddListener(manager_);
    params_.sizeSelector = sizeSelector;
    handOver(canvasPort, canvasRect);
}

RStandInToolPanel::~RStandInToolPanel() {
    // The manager leaves the panel's listeners when it goes first.
    if (tool_ && manager_ && IndexOfListener(manager_) >= 0 &&
        manager_->CurrentTool() == tool_.get())
        broadcast(RToolMgr::kKildMessage, nullptr);
    eraser_.reset();
    dropTool();
    strip_.reset();
    DeleteSprite(&card_);
    releasePictures();
}

void RStandInToolPanel::releasePictures() {
    for (void* picture : pictures_)
        if (picture) DisposeBitmapData(picture);
    pictures_.clear();
}

int16_t RStandInToolPanel::Open() {
    // No buttons of its own: the content file its tools draw from and, for
    // a list, the strip.
    if (!Name().isEmpty()) ScreenOpenContent(Name().cString());
    if (!items_.empty()) showStrip();
    if (!tool_) return 0;
    params_.sizeSelector = kStartSize;
    handOver(StageCanvasPort(), CanvasRect());
    return 0;
}

void RStandInToolPanel::showStrip() {
    if (strip_) return;
    releasePictures();
    for (const RStandInItem& item : items_) {
        int16_t picture = item.picture;
        if (picture == 0) {
            if (std::unique_ptr<REraser> eraser = MakeWholeCanvasEraser(item.toolId, nullptr))
                picture = eraser->IconId();
            else if (std::unique_ptr<RTool> tool = MakeListedTool(item.toolId, item.shape))
                picture = tool->GetIconResourceID();
        }
        void* loaded = picture > 0 ? LoadBitmapResource(uint16_t(picture)) : nullptr;
        void* shrunk = loaded ? ShrunkPicture(loaded, kCellSide) : nullptr;
        DisposeBitmapData(loaded);
        pictures_.push_back(shrunk);
    }

    DeleteSprite(&card_);
    card_ = voCreate(kCardFlags, kCardImage, nullptr);
    if (!LiveSprite(card_)) card_ = 0;
    strip_ = std::make_unique<RDblClckBitmapScroller>(this, 0, kStripFlags);
    strip_->SetupWithBitmaps(kLayoutImage, kArrowImages, kCellImages, pictures_);
    strip_->SetMarkerImageBase(kMarkerImages);
    strip_->SetPageStep();
    strip_->ScrollToItem(0);
    strip_->SelectItem(chosen_ < 0 ? 0 : chosen_, false);
}

void RStandInToolPanel::Choose(int16_t n) {
    if (n < 0 || size_t(n) >= items_.size()) return;
    if (tool_ && manager_ && IndexOfListener(manager_) >= 0 &&
        manager_->CurrentTool() == tool_.get())
        broadcast(RToolMgr::kKildMessage, nullptr);
    dropTool();
    eraser_.reset();
    const RStandInItem& item = items_[size_t(n)];
    chosen_ = n;
    // A whole-canvas eraser: the panel is its owner, the canvas its
    // rectangle; the tool manager has no tool, and a press on the canvas
    // starts the eraser.
    eraser_ = MakeWholeCanvasEraser(item.toolId, this);
    if (eraser_) {
        eraser_->SetEraseRect(CanvasRect());
        const char* name = RTool::ToolName(uint32_t(item.toolId));
        plat::logf(plat::LogLevel::Info, "stand-in: %s handed over (%d)", name ? name : "",
                   int(item.toolId));
        return;
    }
    tool_ = MakeListedTool(item.toolId, item.shape);
    if (!tool_) return;
    handOver(StageCanvasPort(), CanvasRect());
}

void RStandInToolPanel::dropTool() {
    const bool byItself = paintsByItself(tool_.get());
    tool_.reset();
    if (byItself) ToolTellApplication(kMsgInteractionEnded);
}

void RStandInToolPanel::handOver(uint16_t canvasPort, const dcRect& canvasRect) {
    if (paintsByItself(tool_.get())) {
        // One undo takes back all it paints; the application keeps its
        // hints quiet while it runs.
        PushToolUndoRecord(this, canvasRect, nullptr);
        ToolTellApplication(kMsgInteractionBegins);
    }
    tool_->BeginUseRect(canvasPort, -1, canvasRect);
    // A picture effect says when it has changed the picture.
    if (auto* effect = dynamic_cast<RWackyEffect*>(tool_.get())) effect->AddListener(this);
    broadcast(RToolMgr::kBornMessage, tool_.get());
    broadcast(RToolMgr::kEnableMessage, nullptr);
    params_.color = GetCurrentColour();
    broadcast(RToolMgr::kChangeMessage, &params_);
    const char* name = RTool::ToolName(tool_->ToolId());
    plat::logf(plat::LogLevel::Info, "stand-in: %s handed over (%u)", name ? name : "",
               unsigned(tool_->ToolId()));
    if (listens(tool_.get())) TellWhenNoMicrophone();
}

void RStandInToolPanel::broadcast(uint32_t id, void* data) {
    RMessage message(id, data, 0);
    message.sender = this;
    BroadcastMessage(message, 0);
}

void RStandInToolPanel::ListenToMessage(RMessage& message, int value) {
    // A cell of the strip, clicked once or twice.
    if (strip_ && message.sender == strip_.get() &&
        (message.messageId & ~RScroller::kDoubleClickBit) == RScroller::kItemPicked) {
        if (message.value != chosen_) Choose(message.value);
        // A double click on a picture effect applies it at once at the
        // tool's centre; on a brush it only chooses it.
        if ((message.messageId & RScroller::kDoubleClickBit) && tool_ && chosen_ == message.value &&
            IsPictureEffect(int16_t(tool_->ToolId())))
            broadcast(RToolMgr::kApplyOnceMessage, nullptr);
        return;
    }
    if (message.messageId == RWackyEffect::kEffectDoneMessage) {
        broadcast(kMsgDropKeptBackground, nullptr);
        return;
    }
    if (message.messageId == RColorPicker::kColourSet && tool_) {
        if (message.data) params_.color = *static_cast<const dcColor*>(message.data);
        broadcast(RToolMgr::kChangeMessage, &params_);
        return;
    }
    // The flatten dialog's answers are the frame maker's.
    if (message.messageId == FrameMakerMessages::kFlattenEdited ||
        message.messageId == FrameMakerMessages::kFlattenKinds) {
        if (auto* maker = dynamic_cast<CListener*>(FrameMaker()))
            maker->ListenToMessage(message, value);
        return;
    }
    RPanel::ListenToMessage(message, value);
}

} // namespace Pictorion

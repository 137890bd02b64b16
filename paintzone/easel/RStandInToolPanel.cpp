/*
 * Owns one painting tool and lends it to the tool manager for as long as the panel lives. The
 * constructor connects the manager, and handOver then broadcasts the tool's birth, its enabling
 * and its first parameters, in that order; the destructor announces the end before the tool is
 * freed. In between, ListenToMessage turns a new colour into a parameter change and a finished
 * picture effect into a message for the canvas, and passes flatten answers on to the frame maker.
 * Apart from that life stand a routine that scales a picture to a square and a microphone notice
 * whose program-wide flag keeps it from being repeated.
 */
#include "paintzone/easel/RStandInToolPanel.h"
#include "paintzone/frames/REditFrameMaker.h"

#include "paintzone/PaintZoneServices.h"

#include "framework/bitmaps/bmRecord.h"
#include "framework/global/globals.h"
#include "framework/memory/memory.h"
#include "interface/pickers/PaintColour.h"
#include "interface/pickers/RColorPicker.h"
#include "painting/manager/RToolMgr.h"
#include "painting/manager/ToolUndo.h"
#include "painting/tools/RTool.h"
#include "painting/tools/ToolServices.h"
#include "painting/wacky/RWackyEffect.h"
#include "platform/core/Log.h"
#include "audio/VoiceInputMonitor.h"
#include "framework/global/NeighbourServices.h"
#include "vdriver/vdCore.h"

#include <algorithm>
#include <cmath>

namespace Pictorion {

namespace {

// What the canvas is told after a picture effect: its kept background copy
// is out of date.
constexpr uint32_t kMsgDropKeptBackground = 6665;

} // namespace

// Each pixel is the average of the source's area under it (the pixels are
// premultiplied, so their channels average alike).
void* RStandInToolPanel::ShrunkPicture(const void* record, int side) {
    // The caller owns the returned block. Null means that the picture is not 32-bit, is empty, or
    // that there was no memory. The side must be above zero, and at most 16383 for its row bytes
    // to fit the header's 16 bits.
    const bmHeader h = bmReadHeader(record);
    if (bmDepthCode(h.format) != bmDepth32 || h.width == 0 || h.height == 0) return nullptr;
    const uint32_t rowBytes = uint32_t(side) * 4;
    auto* out = static_cast<uint8_t*>(memAllocLockedPtr(bmHeaderSize + rowBytes * uint32_t(side)));
    if (!out) return nullptr;
    bmWriteHeader(out, {uint16_t(side), uint16_t(side), uint16_t(rowBytes), bmDepth32});
    const auto* pixels = static_cast<const uint8_t*>(record) + bmHeaderSize;
    // The axes are scaled separately, so an oblong picture is squeezed into the square. A width of
    // 100 with side 40 gives 2.5: output column 1 covers 2.5 to 5, half of source column 2 and all
    // of columns 3 and 4.
    const double sx = double(h.width) / side, sy = double(h.height) / side;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            double sum[4] = {0, 0, 0, 0}, area = 0;
            const double x0 = x * sx, x1 = x0 + sx, y0 = y * sy, y1 = y0 + sy;
            // The bound on the height keeps a rounding error in y1 from reading a row past the
            // end; the columns below are held in the same way.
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
            // Divides by the area really gathered, so a pixel cut short at the edge does not come
            // out darker.
            for (int c = 0; c < 4; ++c)
                q[c] = uint8_t(area > 0 ? std::lround(sum[c] / area) : 0);
        }
    return out;
}

namespace {

// A brush that paints by itself: chosen, it paints until it goes.
bool paintsByItself(const RTool* tool) {
    return tool && tool->ToolId() >= 55 && tool->ToolId() <= 64;
}

// The voice and hands-free brushes paint with the microphone.
bool listens(const RTool* tool) {
    // The range takes in 55 to 64, so the brushes that paint by themselves listen too.
    return tool && tool->ToolId() >= 45 && tool->ToolId() <= 64;
}

// Whether the run has told of the missing microphone.
bool gToldNoMicrophone = false;

} // namespace

void RStandInToolPanel::TellWhenNoMicrophone() {
    if (gToldNoMicrophone || VoiceInputMonitor::CanListen()) return;
    // Set before the alert runs, so a call arriving while it is up does not raise a second one.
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

RStandInToolPanel::RStandInToolPanel(RToolMgr* manager, std::unique_ptr<RTool> tool,
                                     uint16_t canvasPort, const dcRect& canvasRect,
                                     float sizeSelector)
    : RPanel(nullptr, kSenderId), manager_(manager), tool_(std::move(tool)) {
    // Without a tool nothing is connected or announced, and the destructor has nothing to end.
    if (!tool_) return;
    // The manager must be listening before handOver, whose broadcasts are how it gets the tool.
    if (manager_) AddListener(manager_);
    params_.sizeSelector = sizeSelector;
    handOver(canvasPort, canvasRect);
}

// The listener list is asked before manager_ is used, since the pointer may outlive the manager.
// The end is announced only if the manager still holds this tool, so one chosen since is not ended
// by mistake.
RStandInToolPanel::~RStandInToolPanel() {
    // The manager leaves the panel's listeners when it goes first.
    if (tool_ && manager_ && IndexOfListener(manager_) >= 0 &&
        manager_->CurrentTool() == tool_.get())
        broadcast(RToolMgr::kKildMessage, nullptr);
    dropTool();
}

void RStandInToolPanel::dropTool() {
    // Read before the reset, as the tool's id is gone afterwards.
    const bool byItself = paintsByItself(tool_.get());
    tool_.reset();
    if (byItself) ToolTellApplication(kMsgInteractionEnded);
}

void RStandInToolPanel::handOver(uint16_t canvasPort, const dcRect& canvasRect) {
    // Needs a tool, which the constructor has checked. The undo record is pushed before the tool
    // begins, so that it comes ahead of all the painting.
    if (paintsByItself(tool_.get())) {
        // One undo takes back all it paints; the application keeps its
        // hints quiet while it runs.
        PushToolUndoRecord(this, canvasRect, nullptr);
        ToolTellApplication(kMsgInteractionBegins);
    }
    // Comes before the birth message, so the manager receives a tool that already has its port and
    // rectangle.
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
    if (message.messageId == RWackyEffect::kEffectDoneMessage) {
        broadcast(kMsgDropKeptBackground, nullptr);
        return;
    }
    if (message.messageId == RColorPicker::kColourSet && tool_) {
        // Without a colour in the message the earlier one stays, and the parameters are sent all
        // the same.
        if (message.data) params_.color = *static_cast<const dcColor*>(message.data);
        broadcast(RToolMgr::kChangeMessage, &params_);
        return;
    }
    if (PassFlattenAnswer(*this, message, value)) return;
    RPanel::ListenToMessage(message, value);
}

bool RStandInToolPanel::PassFlattenAnswer(RPanel& panel, RMessage& message, int value) {
    if (message.messageId != FrameMakerMessages::kFlattenEdited &&
        message.messageId != FrameMakerMessages::kFlattenKinds)
        return false;
    if (auto* maker = dynamic_cast<CListener*>(panel.FrameMaker()))
        maker->ListenToMessage(message, value);
    // The message counts as dealt with even when there is no frame maker to take it, so it does
    // not go on to the base panel.
    return true;
}

} // namespace Pictorion

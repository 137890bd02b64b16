// The skinned alert: construction, content, painting, the hover of its
// buttons and reading aloud. Its layout is in VDriverAlert_Layout.cpp, the
// variants in VDriverAlert_Variants.cpp.

#include "shell/alerts/VDriverAlert.h"
#include "shell/RStartupNotices.h"
#include "shell/alerts/RAlertSeams.h"
#include "shell/controls/PushButton.h"
#include "shell/controls/RSkin.h"

#include "audio/RAppleSpeechHandler.h"
#include "framework/cursors/dcCursor.h"
#include "frameworks/widgetry/ImageUtilities.h"
#include "platform/hitoolbox/CustomWindows.h"

namespace Pictorion {

namespace {

using namespace plat;

constexpr const char* kReadAloudAlerts = "Read Aloud Alerts";
constexpr int16_t kTitleSize = 18;
constexpr int16_t kMessageSize = 14;
constexpr Widgetry::RGBColor kTextBackground{0x6D6D, 0x8989, 0xBBBB};
constexpr Widgetry::RGBColor kTextWhite{0xFFFF, 0xFFFF, 0xFFFF};

// The record of the alert being built, borrowed and never owned; null means the default record.
// The constructor sets it and the later building steps read it through CurrentParams, so a
// caller's record must outlive them.
const RAlertParams* gCurrent = nullptr;

// Built at first use and kept at one address, which the destructor compares with to tell this
// record from a caller's.
const RAlertParams& defaultParams() {
    static const RAlertParams params;
    return params;
}

// Null for a null control, for one without a linked object and for an object of another type, so
// callers need just one check.
template <class T> T* objectOf(HIControlRef c) {
    if (!c) return nullptr;
    Widgetry::CustomControl* object = nullptr;
    Widgetry::GetObjectLink(*c, &object);
    return dynamic_cast<T*>(object);
}

// Turns a rectangle with y down into one with y up, measured from the port's bottom-left corner.
// In a port 200 high with its top at 0, a rectangle from 10 to 40 gets the origin y 160 and the
// height 30.
CGRect cgRectOf(const GraphicsPort& port, const Rect& r) {
    const Rect p = port.portRect();
    return {{double(r.left - p.left), double(p.bottom - r.bottom)},
            {double(r.width()), double(r.height())}};
}

// A button's label: none hides it, the standard one is the word's text.
std::optional<std::string> labelOf(const RAlertLabel& label, const char* standard) {
    if (label.kind == RAlertLabel::Kind::None) return std::nullopt;
    if (label.kind == RAlertLabel::Kind::Standard) return NoticeText(standard);
    return label.text;
}

} // namespace

// The four corner pictures must be present, and so must each edge picture that has room, because
// their sizes are read without a check. onPaint calls this only with the full skin.
std::array<Rect, kSkinParts> SkinTileRects(const std::array<CGImageRef, kSkinParts>& s, int w,
                                           int h) {
    std::array<Rect, kSkinParts> r{};
    auto size = [&](int part) { return std::pair{s[part]->width, s[part]->height}; };
    const auto [tlW, tlH] = size(kTopLeft);
    const auto [trW, trH] = size(kTopRight);
    const auto [blW, blH] = size(kBottomLeft);
    const auto [brW, brH] = size(kBottomRight);
    // The corners at their own sizes.
    r[kTopLeft] = {0, 0, tlW, tlH};
    r[kTopRight] = {w - trW, 0, w, trH};
    r[kBottomLeft] = {0, h - blH, blW, h};
    r[kBottomRight] = {w - brW, h - brH, w, h};
    // The edges between them, at their own thickness, where there is room.
    if (w - brW > blW) r[kBottomMiddle] = {blW, h - s[kBottomMiddle]->height, w - brW, h};
    if (h - blH > tlH) r[kLeftMiddle] = {0, tlH, s[kLeftMiddle]->width, h - blH};
    if (w - trW > tlW) r[kTopMiddle] = {tlW, 0, w - trW, s[kTopMiddle]->height};
    if (h - brH > trH) r[kRightMiddle] = {w - s[kRightMiddle]->width, trH, w, h - brH};
    // The middle from the bottom-left corner, as wide and high as the wider
    // and higher of the spans between the corners.
    const int across = std::max(w - blW - brW, w - tlW - trW);
    const int down = std::max(h - blH - tlH, h - brH - trH);
    if (down > 0) r[kMiddle] = {blW, h - blH - down, blW + across, h - blH};
    return r;
}

const RAlertParams& VDriverAlert::CurrentParams() {
    return gCurrent ? *gCurrent : defaultParams();
}

VDriverAlert::VDriverAlert(std::string title, std::optional<std::string> message,
                           const RAlertParams* params, int16_t pictureID)
    : VDriverDialog(pictureID), title_(std::move(title)), message_(std::move(message)) {
    // Read aloud when the user asked for it and a voice is there.
    const std::optional<int64_t> readAloud = AlertSeams().userNumber(kReadAloudAlerts);
    const bool voice = AlertSeams().speechAvailable && AlertSeams().speechAvailable();
    // An unset preference and a stored 0 both mean silence. The text is put together here, once,
    // so a preference changed later does not affect this alert.
    if (readAloud && *readAloud != 0 && voice) {
        readAloud_ = true;
        speech_ = title_;
        if (message_) speech_ += ". " + *message_;
    }
    // The skin: the bottom row as stored, the others premultiplied.
    const std::filesystem::path folder = SkinFolder();
    // Starts true and is cleared by the first picture that fails to load; from then on the alert
    // paints its plain frame, even if the other pictures are there.
    fullSkin_ = true;
    for (int part = 0; part < kSkinParts; ++part) {
        const std::string path = (folder / kSkinFiles[part]).string();
        // Relies on SkinPart listing the bottom row first; kSkinFiles has to keep the same order.
        const bool bottom = part <= kBottomRight;
        skin_[part] = bottom ? Widgetry::CGImageCreateWithPath(path)
                             : Widgetry::CGImageCreatePremultipliedWithPath(path);
        fullSkin_ = fullSkin_ && skin_[part];
    }
    if (fullSkin_) {
        // The starting size is just enough for the corners to meet: bottom corners 60 and 70 wide
        // give a width of 130.
        SizeCustomWindow(int16_t(skin_[kBottomLeft]->width + skin_[kBottomRight]->width),
                         int16_t(skin_[kBottomLeft]->height + skin_[kTopLeft]->height));
    }
    gCurrent = params ? params : &defaultParams();
}

VDriverAlert::~VDriverAlert() {
    // Lets go of a caller's record, which may not live longer than the alert; CurrentParams then
    // answers the default record.
    if (gCurrent && gCurrent != &defaultParams()) gCurrent = nullptr;
}

OSStatus VDriverAlert::CreateAlertWindow() {
    const WindowClass cls = CurrentParams().movable ? WindowClass::MovableAlert : WindowClass::Alert;
    return Create(cls, 0, kCenterOnMainScreen, kInterfaceFileName, WindowName());
}

OSStatus VDriverAlert::Create(WindowClass windowClass, uint32_t attributes, int16_t positionMethod,
                              const char* fileName, const char* windowName) {
    // The base class makes the window first, since the layout needs its controls. Centering comes
    // after the layout because the frame may have grown.
    const OSStatus err =
        VDriverDialog::Create(windowClass, attributes, positionMethod, fileName, windowName);
    if (err != 0 || !Live()) return err;
    LayoutControls();
    Center();
    // The tracking region follows the grown frame.
    if (TrackingRegion()) changeMouseTrackingRegion(TrackingRegion(), Region(Frame()));
    return 0;
}

OSStatus VDriverAlert::LoadContent(const char* fileName, const char* windowName) {
    if (OSStatus err = VDriverDialog::LoadContent(fileName, windowName)) return err;
    const RAlertParams& p = CurrentParams();
    // Button n: its label, and whether it is the default or cancel button.
    const RAlertLabel* labels[3] = {&p.defaultText, &p.cancelText, &p.otherText};
    const char* standard[3] = {"OK", "Cancel", "Don't Save"};
    for (int n = 1; n <= 3; ++n) {
        HIControlRef control = FindControl(n);
        PushButton* button = PushButton::Of(control);
        // Cleared before any early exit, so a missing or hidden button stays null and EachButton
        // and Button() pass it by.
        buttons_[n - 1] = nullptr;
        if (!button) continue;
        std::optional<std::string> label = labelOf(*labels[n - 1], standard[n - 1]);
        // Button 1 always shows: with no label it says "OK".
        if (n == 1 && !label) label = NoticeText("OK");
        if (!label) {
            setCustomControlVisible(control, false);
            continue;
        }
        button->SetLabel(*label);
        // Default and cancel are marked only on buttons that show. With the default record button
        // 1 says "OK" and 2 and 3 are hidden, so cancelButton 2 marks nothing.
        if (p.defaultButton == n) button->SetDefault(true);
        if (p.cancelButton == n) button->SetCancel(true);
        buttons_[n - 1] = button;
    }
    titleText_ = objectOf<Widgetry::StaticText>(FindControl(kTitleTextID));
    if (titleText_) {
        titleText_->SetText(title_);
        titleText_->SetTextFontSize(kTitleSize);
    }
    messageText_ = objectOf<Widgetry::StaticText>(FindControl(kMessageTextID));
    if (messageText_ && message_) {
        messageText_->SetText(*message_);
        messageText_->SetTextFontSize(kMessageSize);
    } else if (messageText_) {
        setCustomControlVisible(messageText_->GetControlRef(), false);
        // Forgetting the hidden control keeps the colour step below, and users of MessageText(),
        // away from it.
        messageText_ = nullptr;
    }
    for (Widgetry::StaticText* text : {titleText_, messageText_}) {
        if (!text) continue;
        text->SetBackgroundColor(kTextBackground);
        text->SetTextFontColor(kTextWhite);
    }
    return 0;
}

void VDriverAlert::EachButton(const std::function<void(PushButton&)>& step) const {
    for (PushButton* b : buttons_)
        if (b) step(*b);
}

OSStatus VDriverAlert::onGetRegion(uint16_t code, Region* region) {
    // Only the opaque region of a fully skinned window is answered here; everything else goes to
    // the base class.
    if (code != kWindowOpaqueRgn || !fullSkin_ || !region)
        return VDriverDialog::onGetRegion(code, region);
    const Rect& f = Frame();
    // The insets are ordered top, left, bottom, right. A frame of 400 by 300 at the origin gives a
    // body from x 57 to 345 and y 30 to 251; a width of 112 or less leaves nothing opaque.
    const Rect body{f.left + kSkinOpaqueInset[1], f.top + kSkinOpaqueInset[0],
                    f.right - kSkinOpaqueInset[3], f.bottom - kSkinOpaqueInset[2]};
    if (body.empty()) {
        region->setEmpty();
    } else {
        region->setRect(body);
    }
    return 0;
}

// The nine pictures over a cleared frame; without them the plain frame.
OSStatus VDriverAlert::onPaint() {
    if (!fullSkin_) {
        ClearFrame();
        PaintPlainFrame();
        return 0;
    }
    ClearFrame();
    GraphicsPort& port = Live()->port();
    auto cg = DrawContext::begin(port);
    if (!cg) return kParamErr;
    const Rect& f = Frame();
    const std::array<Rect, kSkinParts> tiles = SkinTileRects(skin_, f.width(), f.height());
    // The pictures are drawn in SkinPart order, so where two overlap the later one lies on top:
    // the right edge and the top row cover the middle.
    for (int part = 0; part < kSkinParts; ++part)
        if (!tiles[part].empty()) cg->drawImage(cgRectOf(port, tiles[part]), *skin_[part]);
    cg->synchronize();
    return 0;
}

OSStatus VDriverAlert::onWindowShown() {
    if (readAloud_ && !speech_.empty())
        RAppleSpeechHandler::Get()->Speak(speech_.c_str(), int32_t(speech_.size()), 1, 0, 1, 1,
                                          nullptr);
    return 0;
}

OSStatus VDriverAlert::onWindowHidden() {
    // Stops whatever the shared handler is speaking, whether or not this alert started it.
    if (RAppleSpeechHandler::Exists() && RAppleSpeechHandler::Get()->IsSpeaking())
        RAppleSpeechHandler::Get()->StopSpeaking();
    return 0;
}

// The button under the mouse shows its hover look; the others are normal.
void VDriverAlert::TrackMouseMovement(Point local) {
    WindowRef w = Live();
    if (!w) return;
    if (Frame().contains(local.h, local.v)) {
        int16_t part = 0;
        HIControlRef under = findControlUnderMouse(w, local, &part);
        if (PushButton* hovered = PushButton::Of(under)) {
            // The other buttons go back to normal first, so moving straight from one button to the
            // next leaves a single one highlighted.
            EachButton([&](PushButton& b) {
                if (&b != hovered) b.SetState(PushButton::kNormal, false);
            });
            hovered->SetState(PushButton::kHover, false);
            // Returns only when the control has set its own cursor. Otherwise the steps below
            // restore the arrow and send onMouseExited to all buttons, the hovered one included.
            if (handleCustomControlSetCursor(under, local, 0)) return;
        }
    }
    dcSetCursor(dcCursorNumber(dcCursorArrow), nullptr, nullptr, 0);
    EachButton([](PushButton& b) { b.onMouseExited(); });
}

void VDriverAlert::MouseEntered(Point local) {
    TrackMouseMovement(local);
}

void VDriverAlert::MouseExited(Point) {
    EachButton([](PushButton& b) { b.SetState(PushButton::kNormal, false); });
    dcSetCursor(dcCursorNumber(dcCursorArrow), nullptr, nullptr, 0);
}

OSStatus VDriverAlert::HandleCommand(uint32_t commandID) {
    if (commandID != kCommandClose) return VDriverDialog::HandleCommand(commandID);
    // Closing the window answers like button 3. The result is set before the modal state ends, so
    // it is in place when the caller reads it.
    SetResult(3);
    EndModal();
    return 0;
}

} // namespace Pictorion

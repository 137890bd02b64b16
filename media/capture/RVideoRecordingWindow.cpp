/*
 * Paints the window in two layers and turns clicks and keys into calls on the controller.
 * stateKey() condenses the controller's state into one line; while that line stays the same, the
 * fixed parts are reused from chrome_ and compose() renews only the preview box in frame_. A
 * change reaches the screen through contentChanged(), which marks an area as out of date, and
 * drawContent(), which composes and copies that area to the port. The recording's own state stays
 * in the controller, so whatever renderChrome() shows of it must also be in stateKey(), or it goes
 * stale on the screen.
 */
#include "media/capture/RVideoRecordingWindow.h"
#include "media/capture/CaptureArt.h"
#include "media/capture/CaptureWindows.h"
#include "media/capture/RVideoRecordingWindowController.h"

#include "framework/keys/wkxKeyInfo.h"

#include "platform/gfx/GraphicsPort.h"
#include "platform/image/ImageScale.h"
#include "platform/toolbox/WindowServer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Pictorion {

namespace {

constexpr uint32_t kBackground = 0xFFF6E0;
constexpr uint32_t kPurple = 0x9B5DE5;
constexpr uint32_t kInk = 0x2B2250;
constexpr uint32_t kStrip = 0xE9DDFB;
constexpr uint32_t kGreen = 0x4CB82A;
constexpr uint32_t kOrange = 0xFF8C42;
constexpr uint32_t kDimmed = 0xC9CED6;
constexpr uint32_t kWhite = 0xFFFFFF;
// The countdown's dimmed digits.
constexpr uint32_t kCountDownDim = 0xE35A5A;

plat::Rect toRect(const dcRect& r) { return {r.left, r.top, r.right, r.bottom}; }

// Minutes are not carried into hours: 75 gives 1:15 and 3600 gives 60:00.
std::string clockText(int64_t seconds) {
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld", (long long)(seconds / 60), (long long)(seconds % 60));
    return text;
}

} // namespace

std::unique_ptr<RVideoRecordingWindow> RVideoRecordingWindow::create(
    RVideoRecordingWindowController& controller) {
    auto window = std::make_unique<RVideoRecordingWindow>(controller);
    // When the window cannot be opened it is destroyed here, and performRunModal() gets null and
    // reports that there is no window.
    return OpenCentred(*window, kWidth, kHeight) ? std::move(window) : nullptr;
}

RVideoRecordingWindow::RVideoRecordingWindow(RVideoRecordingWindowController& controller)
    : RCocoaModalWindow(nullptr), controller_(controller) {}

RVideoRecordingWindow::~RVideoRecordingWindow() = default;

// True as soon as one of the asked flags belongs to the modal style; it does not require all of
// them.
bool RVideoRecordingWindow::hasStyle(uint32_t flags) const { return (flags & kwkxModalStyle) != 0; }

void RVideoRecordingWindow::contentChanged() {
    // Nothing can be invalidated without a port. No change is lost by that, because compose()
    // compares the key again itself.
    if (!port()) return;
    // A new camera picture redraws the box only; anything else all of it.
    if (chrome_ && stateKey() == chromeKey_) invalidateRect(kPreviewBox);
    else invalidateRect({0, 0, kWidth, kHeight});
}

void RVideoRecordingWindow::drawContent(const dcRect& area) {
    plat::GraphicsPort* p = port();
    // compose() prepares the whole picture whatever the area is; only the copy is limited to it.
    // When composing fails the port is left as it was.
    if (!p || !compose()) return;
    CopyIntoPort(*frame_, *p, toRect(area));
}

// What changes with the controller's state, as one line.
std::string RVideoRecordingWindow::stateKey() const {
    // Everything renderChrome() reads from the controller has to be in this key. The box's picture
    // and the oval are not in it, because compose() lays them over the chrome on each call.
    const RVideoRecordingWindowController& c = controller_;
    const RCountDownViewController* countDown = c.countDown();
    std::string key;
    for (bool flag : {c.recordEnabled(), c.recordShowsStop(), c.playbackEnabled(), c.playbackShowsStop(),
                      c.importEnabled(), c.videoPopupEnabled(), c.audioPopupEnabled(), c.guidelineEnabled(),
                      c.guidelineOn(), countDown && countDown->view() != nullptr})
        key += flag ? '1' : '0';
    // The times go in as the same numbers the strip shows, so the ticks between two changes leave
    // the key alone and redraw only the box.
    key += std::to_string(int(c.boxContent())) + "|" + std::to_string(countDown ? countDown->litDigit() : 0) +
           "|" + std::to_string(c.recordedSeconds()) + "|" + std::to_string(c.playedSeconds()) + "|" +
           c.placeholderText();
    // An empty menu has no item to look up by its selection, so it adds nothing.
    for (const CaptureMenu* menu : {&c.videoMenu(), &c.audioMenu()})
        if (!menu->items.empty()) key += "|" + menu->items[size_t(menu->selected)].title;
    return key;
}

bool RVideoRecordingWindow::compose() {
    const std::string key = stateKey();
    // Worked out before chromeKey_ is overwritten below. Afterwards the change could no longer be
    // seen, and the strip and popups in frame_ would keep their old look.
    const bool whole = !chrome_ || key != chromeKey_ || !frame_;
    if (!chrome_ || key != chromeKey_) {
        chrome_ = plat::Surface::create(kWidth, kHeight, 32);
        // chrome_ is null now, so the next call tries again whatever chromeKey_ still holds.
        if (!chrome_) return false;
        renderChrome(*chrome_);
        chromeKey_ = key;
    }
    if (!frame_) frame_ = plat::Surface::create(kWidth, kHeight, 32);
    if (!frame_) return false;
    const dcRect box = kPreviewBox;
    if (whole) {
        // Both surfaces are made with the same size and depth, so one copy does for all rows.
        std::memcpy(frame_->data(), chrome_->data(), chrome_->rowBytes() * size_t(kHeight));
    } else {
        // Only the box, at 4 bytes a pixel: 480 pixels from x 20 are 1920 bytes from byte 80, in
        // rows 60 to 419. This wipes the last picture and oval; without it the oval would be
        // blended over itself whenever no picture covers the box.
        for (int y = box.top; y < box.bottom; ++y)
            std::memcpy(frame_->row(y) + size_t(box.left) * 4, chrome_->row(y) + size_t(box.left) * 4,
                        size_t(box.right - box.left) * 4);
    }
    const plat::Rect r{box.left, box.top, box.right, box.bottom};
    // Null for the placeholder and until a first picture has come; the box then stays as the
    // chrome has it.
    if (plat::SurfaceRef picture = controller_.boxPicture()) {
        plat::ScaleOptions replace;
        // The picture replaces what is in the box instead of being blended with it.
        replace.over = false;
        plat::drawScaled(*picture, *frame_, r, r, replace);
    }
    if (controller_.guidelineShown()) {
        if (oval_.empty()) {
            // Drawn once on a clear picture of the box's size; its inked
            // pixels laid over the box each time.
            plat::SurfaceRef clear = plat::Surface::create(r.width(), r.height(), 32);
            // Without memory oval_ stays empty: there is no oval this time, and the next call
            // tries again.
            if (clear) {
                // Cleared to zero, because the loop below takes each nonzero pixel as part of the
                // oval.
                std::memset(clear->data(), 0, clear->rowBytes() * size_t(r.height()));
                DrawDashedOval(*clear, clear->bounds(), 0.6125, 0.975, 3, 13, kWhite);
                for (int y = 0; y < r.height(); ++y)
                    for (int x = 0; x < r.width(); ++x)
                        if (const uint32_t v = clear->pixel(x, y)) oval_.push_back({x, y, v});
            }
        }
        for (const OvalPixel& o : oval_) {
            uint8_t* d = frame_->row(r.top + o.y) + size_t(r.left + o.x) * 4;
            const uint32_t a = o.value >> 24;
            // Premultiplied source over the picture (A, R, G, B bytes).
            d[0] = uint8_t(a + d[0] * (255 - a) / 255);
            // c from 1 to 3 shifts by 16, 8 and 0. With alpha 128, a source byte of 128 over a
            // picture byte of 100 gives 128 + 100 * 127 / 255 = 177. A premultiplied byte is not
            // above its alpha, so the sum cannot pass 255.
            for (int c = 1; c < 4; ++c)
                d[c] = uint8_t(((o.value >> (24 - 8 * c)) & 0xFF) + d[c] * (255 - a) / 255);
        }
    }
    return true;
}

// Hands out a copy, since the next compose() paints over frame_. Null when composing fails or the
// copy cannot be made.
plat::SurfaceRef RVideoRecordingWindow::render() {
    if (!compose()) return nullptr;
    plat::SurfaceRef copy = plat::Surface::create(kWidth, kHeight, 32);
    if (copy) std::memcpy(copy->data(), frame_->data(), frame_->rowBytes() * size_t(kHeight));
    return copy;
}

// Later shapes cover earlier ones, so the order of the calls is the order of the layers.
void RVideoRecordingWindow::renderChrome(plat::Surface& s) {
    const RVideoRecordingWindowController& c = controller_;
    FillRoundRect(s, {0, 0, kWidth, kHeight}, 0, kBackground);
    drawText(s, VideoRecordingText("Heading"), {20, 14, 500, 52}, 26, kPurple, false);

    // The preview box.
    const dcRect box = kPreviewBox;
    // The border is a larger rectangle drawn first, of which 6 pixels stay visible all round the
    // box.
    FillRoundRect(s, {box.left - 6, box.top - 6, box.right + 6, box.bottom + 6}, 16, kPurple);
    FillRoundRect(s, {box.left, box.top, box.right, box.bottom}, 10, 0x1C1433);
    if (c.boxContent() == RVideoRecordingWindowController::Box::placeholder) {
        FillRoundRect(s, {box.left, box.top, box.right, box.bottom}, 10, 0xFFFDF5);
        // 100 pixels square and centred in the box's 480: 190 are left on either side.
        drawImage(s, "CameraFace", {box.left + 190, box.top + 80, box.left + 290, box.top + 180}, true);
        drawText(s, c.placeholderText(), {box.left + 30, box.top + 200, box.right - 30, box.bottom - 20}, 22,
                 kInk, true);
    }

    // The strip of Record and Play, where the countdown shows.
    const dcRect strip = kControlStrip;
    FillRoundRect(s, {strip.left, strip.top, strip.right, strip.bottom}, 18, kStrip);
    const RCountDownViewController* countDown = c.countDown();
    // The controller keeps the countdown object after its first run, so having one is not enough:
    // only one with a view takes over the strip.
    if (countDown && countDown->view()) {
        drawCountDown(s);
    } else {
        drawImage(s, c.recordShowsStop() ? "RecordOn" : "Record", toRect(kRecordButton), c.recordEnabled());
        drawImage(s, c.playbackShowsStop() ? "Stop" : "Play", toRect(kPlayButton), c.playbackEnabled());
        drawText(s, clockText(c.recordedSeconds()), {strip.left + 20, strip.top + 28, 160, strip.bottom - 20},
                 28, kInk, true);
        if (c.boxContent() == RVideoRecordingWindowController::Box::playback)
            drawText(s, clockText(c.playedSeconds()), {360, strip.top + 28, strip.right - 20, strip.bottom - 20},
                     28, kInk, true);
    }

    // The column of choices.
    const std::string videoTitle =
        c.videoMenu().items.empty() ? std::string() : c.videoMenu().items[size_t(c.videoMenu().selected)].title;
    const std::string audioTitle =
        c.audioMenu().items.empty() ? std::string() : c.audioMenu().items[size_t(c.audioMenu().selected)].title;
    drawPopup(s, kVideoPopup, VideoRecordingText("Camera"), videoTitle, c.videoPopupEnabled());
    drawPopup(s, kAudioPopup, VideoRecordingText("Microphone"), audioTitle, c.audioPopupEnabled());
    const dcRect g = kGuidelineBox;
    const uint32_t boxColour = c.guidelineEnabled() ? kPurple : kDimmed;
    // Nested rectangles make the tick box: 32 pixels outside, 24 of white inside, and a mark of 14
    // when the guideline is on.
    FillRoundRect(s, {g.left, g.top + 2, g.left + 32, g.top + 34}, 8, boxColour);
    FillRoundRect(s, {g.left + 4, g.top + 6, g.left + 28, g.top + 30}, 5, kWhite);
    if (c.guidelineOn()) FillRoundRect(s, {g.left + 9, g.top + 11, g.left + 23, g.top + 25}, 4, boxColour);
    drawText(s, VideoRecordingText("ShowGuideline"), {g.left + 42, g.top + 4, g.right, g.bottom}, 18,
             c.guidelineEnabled() ? kInk : kDimmed, false);
    drawButton(s, kImportButton, VideoRecordingText("Import"), kGreen, c.importEnabled());
    drawButton(s, kCloseButton, VideoRecordingText("Close"), kOrange, true);
}

// Called only when the countdown exists and has a view, so the pointer is not checked again here.
void RVideoRecordingWindow::drawCountDown(plat::Surface& s) {
    const RCountDownViewController& countDown = *controller_.countDown();
    const dcRect strip = kControlStrip;
    // 480 / 3 = 160 pixels a digit: 3 goes in column 0 from x 20, 2 in column 1 from x 180 and 1
    // in column 2 from x 340.
    const int cell = (strip.right - strip.left) / 3;
    for (int digit = 3; digit >= 1; --digit) {
        const int column = 3 - digit;
        const uint32_t colour = countDown.litDigit() == digit ? kWhite : kCountDownDim;
        const plat::Rect r{strip.left + column * cell, strip.top + 4, strip.left + (column + 1) * cell,
                           strip.bottom - 4};
        // The plate goes under the lit digit, so it must be filled before the text is drawn.
        if (countDown.litDigit() == digit)
            FillRoundRect(s, {r.left + 30, r.top + 2, r.right - 30, r.bottom - 2}, 36, kCountDownDim);
        drawText(s, std::to_string(digit), {r.left, r.top - 8, r.right, r.bottom}, 64, colour, true);
    }
}

void RVideoRecordingWindow::drawButton(plat::Surface& s, const dcRect& r, const std::string& text,
                                       uint32_t fill, bool enabled) {
    const uint32_t face = enabled ? fill : kDimmed;
    // This lies 4 pixels lower than the face, which covers all of it but a lower edge.
    FillRoundRect(s, {r.left, r.top + 4, r.right, r.bottom}, 20, 0x8A919C);
    FillRoundRect(s, {r.left, r.top, r.right, r.bottom - 4}, 20, face);
    drawText(s, text, {r.left + 8, r.top + 14, r.right - 8, r.bottom - 4}, 22, kWhite, true);
}

void RVideoRecordingWindow::drawPopup(plat::Surface& s, const dcRect& r, const std::string& label,
                                      const std::string& title, bool enabled) {
    drawText(s, label, {r.left, r.top - 26, r.right, r.top - 2}, 18, kInk, false);
    FillRoundRect(s, {r.left, r.top, r.right, r.bottom}, 12, enabled ? kPurple : kDimmed);
    // Filling white 3 pixels further in leaves the first colour as a border.
    FillRoundRect(s, {r.left + 3, r.top + 3, r.right - 3, r.bottom - 3}, 10, kWhite);
    // The title's rectangle ends 34 pixels before the right edge, which leaves room for the arrow
    // placed at 28.
    drawText(s, title, {r.left + 14, r.top + 9, r.right - 34, r.bottom - 4}, 18, enabled ? kInk : kDimmed,
             false);
    // The popup's arrow.
    FillTriangleDown(s, r.right - 28, r.top + 16, 14, enabled ? kPurple : kDimmed);
}

void RVideoRecordingWindow::drawText(plat::Surface& s, const std::string& text, const plat::Rect& r, int size,
                                     uint32_t colour, bool centred) {
    DrawFriendlyText(s, text, r, size, colour, centred);
}

void RVideoRecordingWindow::drawImage(plat::Surface& s, const char* name, const plat::Rect& r, bool enabled) {
    DrawCaptureImage(s, name, r, enabled);
}

namespace {
// The left and top edges belong to the rectangle, the right and bottom ones do not, so two
// rectangles that touch share no point.
bool inside(const dcRect& r, dcPoint p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The next item of a popup that can be chosen after the selected one.
int nextChoice(const CaptureMenu& menu) {
    const int n = int(menu.items.size());
    // Wraps round the end and tries the selected item last: with 3 items and item 2 selected the
    // order is 0, 1, 2. A menu with a single usable item gives that one again. An empty menu skips
    // the loop, so there is no division by zero.
    for (int step = 1; step <= n; ++step) {
        const int i = (menu.selected + step) % n;
        if (menu.items[size_t(i)].enabled) return i;
    }
    // The controller's two methods for a changed device ignore a negative index.
    return -1;
}
} // namespace

void RVideoRecordingWindow::contentClick(bool, dcPoint local, bool, int32_t) {
    RVideoRecordingWindowController& c = controller_;
    // The countdown is drawn in place of Record and Play, so clicks on them count for nothing
    // while it shows.
    const bool counting = c.countDown() && c.countDown()->view();
    // The first match wins. The guideline and Import are not tested for being enabled here,
    // because the controller's methods return early themselves.
    if (!counting && inside(kRecordButton, local) && c.recordEnabled()) c.toggleRecord();
    else if (!counting && inside(kPlayButton, local) && c.playbackEnabled()) c.togglePlayback();
    else if (inside(kVideoPopup, local) && c.videoPopupEnabled()) c.videoCaptureDeviceDidChange(nextChoice(c.videoMenu()));
    else if (inside(kAudioPopup, local) && c.audioPopupEnabled()) c.audioCaptureDeviceDidChange(nextChoice(c.audioMenu()));
    else if (inside(kGuidelineBox, local)) c.toggleCostumeFrameGuideline();
    else if (inside(kImportButton, local)) c.import();
    else if (inside(kCloseButton, local)) c.cancel();
    // The window still exists here even after Close or Import: they end the modal session, and
    // performRunModal() destroys the window only once that session has returned.
    contentChanged();
}

int16_t RVideoRecordingWindow::keyDown(const wkxKeyInfo& key) {
    // Return relies on import() doing nothing while there is no recording to hand over. The space
    // bar is held back by recordEnabled(), which is off during the countdown.
    if (key.character == kwkxKeyEscape) controller_.cancel();
    else if (key.character == kwkxKeyReturn) controller_.import();
    else if (key.character == ' ' && controller_.recordEnabled()) controller_.toggleRecord();
    return 1;
}

} // namespace Pictorion

/*
 * Ties a control to its window and gives control drawing a common set-up and clean-up. A control
 * joins the window's list when built and leaves it when destroyed, and notify sends its notices
 * there through the virtual postNotice. Hiding is done with the virtual setBounds alone. The theme
 * tests at the end help wkxControlDrawing choose its colours.
 */
#include "framework/controls/wkxControl.h"
#include "framework/graphics/wkxRegion.h"

#include "platform/gfx/GraphicsPort.h"
#include "platform/toolbox/System.h"
#include "platform/toolbox/WindowServer.h"

wkxControl::wkxControl(wkxWindow* window, uint16_t id) : window_(window), id_(id) {
    if (window_) window_->addControl(this);
}

wkxControl::~wkxControl() {
    if (window_) window_->removeControl(this);
}

bool wkxControl::isKindOf(const wkxClassRecord& record) const {
    return wkxClassIsKindOf(wkxControlClass, record);
}

int16_t wkxControl::notify(int32_t code) {
    wkxControlNotice notice;
    notice.code = code;
    notice.id = getId();
    notice.data = 0;
    return postNotice(notice);
}

int16_t wkxControl::postNotice(wkxControlNotice& notice) {
    return window_ ? window_->postControlNotice(notice) : 0;
}

void wkxControl::focusChanged(int16_t focused) {
    // Stored before the notice, so a handler that asks focusFlag gets the new state.
    focus_ = focused;
    notify(focused ? kwkxNoticeFocusGained : kwkxNoticeFocusLost);
}

// Hiding moves the control by its own size less 16000 on each axis, far out
// of every window; showing puts it back where it was.
void wkxControl::setVisible(uint16_t visible) {
    // A second hide must stop here: it would save the far-away bounds over the real ones, and
    // showing could not bring the control back.
    if (visible == visible_) return;
    visible_ = visible;
    if (visible == 1) {
        setBounds({saved_.left, saved_.top}, {saved_.right, saved_.bottom});
        return;
    }
    const dcRect b = getBounds();
    saved_ = wkxToQD(b);
    // A control 80 wide at left 100 gets dx = 80 - 16000 = -15920, so it runs from -15820 to
    // -15740 and keeps its width.
    const int dx = (b.right - b.left) - kwkxHidingOffset;
    const int dy = (b.bottom - b.top) - kwkxHidingOffset;
    setBounds({int16_t(b.left + dx), int16_t(b.top + dy)},
              {int16_t(b.right + dx), int16_t(b.bottom + dy)});
}

// ---- the common drawing frame ----

wkxControlDrawing::wkxControlDrawing(wkxWindow& window, Colours colours)
    : window_(window), previous_(plat::currentPort()), port_(window.port()) {
    // With no port nothing is changed, and the destructor makes the same test, so it undoes
    // nothing.
    if (!port_) return;
    plat::setCurrentPort(port_);
    clip_ = std::make_unique<wkxRegion>(window.contentRect());
    const bool plain = colours == Colours::Plain ||
                       (colours == Colours::PlainUnlessAppearance && !wkxAppearanceUsable());
    if (plain) {
        const wkxRGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
        window.setColours(&black, &white);
    } else {
        window.setColours(nullptr, nullptr);
    }
}

wkxControlDrawing::~wkxControlDrawing() {
    if (!port_) return;
    window_.setColours(nullptr, nullptr);
    // The clip goes while this window's port is still current, as it was when the clip was made.
    clip_.reset();
    // What was drawn outside an update reaches the screen.
    plat::windowServer().flushPort(window_.windowRef());
    plat::setCurrentPort(previous_);
}

// ---- theme tests ----

bool wkxAppearanceExists() {
    int32_t answer = 0;
    return plat::gestalt(plat::osType("appr"), &answer) == plat::kNoErr && (answer & 1);
}

bool wkxAppearanceUsable() {
    if (wkxAppearanceExists()) return true;
    // A version that cannot be read counts as unusable.
    int32_t version = 0;
    return plat::gestalt(plat::osType("apvr"), &version) == plat::kNoErr && version <= 0x0110;
}

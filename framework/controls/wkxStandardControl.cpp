/*
 * Holds one toolbox control from create to destruction and translates the framework's rectangles,
 * points and texts for it. The control handle is null until create succeeds, and the methods here
 * that read or track the control test for that first.
 */
#include "framework/controls/wkxStandardControl.h"

#include "framework/events/wkxXcept.h"

#include <cstring>
#include <span>

wkxStandardControl::~wkxStandardControl() {
    plat::disposeControl(control_);
    control_ = nullptr;
}

void wkxStandardControl::create(wkxWindow* window, const wkxQDRect& r, const char* title,
                                bool visible, int16_t value, int16_t minimum, int16_t maximum,
                                wkxControl* owner) {
    // Reads at most 255 bytes, so a title of 300 keeps its first 255. The cut counts bytes, not
    // characters. NULL gives an empty title.
    const std::string text = title ? std::string(title, strnlen(title, 255)) : std::string();
    control_ = plat::newControl(window ? window->windowRef() : nullptr,
                                plat::Rect{r.left, r.top, r.right, r.bottom}, text, visible, value,
                                minimum, maximum, definition_, reinterpret_cast<intptr_t>(owner));
    if (!control_) throw wkxXcept(4);
}

dcRect wkxStandardControl::getBounds() const {
    if (!control_) return dcRect{};
    const plat::Rect b = control_->bounds();
    return dcRect{int16_t(b.left), int16_t(b.top), int16_t(b.right), int16_t(b.bottom)};
}

tString wkxStandardControl::getTitle() const {
    if (!control_ || control_->title().empty()) return tString();
    return tString(control_->title().data(), control_->title().size());
}

void wkxStandardControl::setTitle(const char* utf8) {
    // Unlike in create, NULL leaves the present title alone.
    if (utf8) plat::setControlTitle(control_, std::string(utf8, strnlen(utf8, 255)));
}

// The answer is a part code, 0 when no part was hit.
int16_t wkxStandardControl::test(dcPoint local) const {
    return control_ ? plat::testControl(control_, plat::Point{local.y, local.x}) : 0;
}

int16_t wkxStandardControl::track(dcPoint local, const plat::ControlAction* action,
                                  bool ownAction) {
    return control_ ? plat::trackControl(control_, plat::Point{local.y, local.x}, action, ownAction)
                    : 0;
}

void wkxAppearanceButton::setData(uint32_t tag, size_t size, const void* data) {
    // Only the default-ring tag is passed on; other tags, a null pointer or a zero size are
    // ignored without a report.
    if (tag != plat::kControlPushButtonDefaultTag || !data || size == 0) return;
    plat::setControlData(control_, 0, tag,
                         std::span<const uint8_t>(static_cast<const uint8_t*>(data), size));
}

void wkxAppearanceButton::getData(uint32_t tag, size_t bufferSize, void* buffer,
                                  size_t* actualSize) {
    if (tag != plat::kControlPushButtonDefaultTag) {
        if (actualSize) *actualSize = 0;
        return;
    }
    // The size is read as well as written: a caller must put a nonzero value there first, or the
    // buffer stays untouched. The span made from bufferSize carries the room available.
    if (!buffer || !actualSize || *actualSize == 0) return;
    plat::getControlData(control_, 0, tag,
                         std::span<uint8_t>(static_cast<uint8_t*>(buffer), bufferSize), actualSize);
}

/*
 * Forwards the event loop's cursor requests to the graphics layer and the image-cursor manager,
 * and keeps no state of its own.
 */
#include "framework/cursors/wkxCursorServices.h"

#include "framework/cursors/CMCursorManager.h"
#include "framework/cursors/dcCursor.h"

namespace {

void setArrow() {
    dcSetCursor(dcCursorNumber(dcCursorArrow), nullptr, nullptr, kCMContentRegion);
}

} // namespace

bool wkxCursorServices::imageCursorShown() const {
    return CMIsImageCursorActive();
}

void wkxCursorServices::showStandardArrow() {
    const CMCursor arrow;
    CMSetCursor(&arrow);
}

wkxCursorRef wkxCursorServices::currentCursor() const {
    return dcGetCursor();
}

bool wkxCursorServices::arrowIsCurrent() const {
    // dcCursorArrow is 0, so this compares with a null reference, which is also what
    // dcCursorState::current starts as.
    return dcGetCursor() == dcCursorNumber(dcCursorArrow);
}

// The options of the loop's cursor swap change nothing here.
void wkxCursorServices::setArrowCursor(uint16_t) {
    setArrow();
}

void wkxCursorServices::setCursor(wkxCursorRef cursor, uint16_t) {
    dcSetCursor(cursor, nullptr, nullptr, kCMContentRegion);
}

void wkxCursorServices::resetCursor() {
    setArrow();
}

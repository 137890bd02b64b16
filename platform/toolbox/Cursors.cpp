/*
 * Decides which cursor is on screen and who draws it, the display's backend or this code. The
 * setters store the new state and end in update(), which offers the chosen cursor to the backend
 * and notes in drawn_ any picture the backend refused. drawsOnScreen() and composite() go by
 * drawn_, so they hold good only after update() has run for the latest state. composite() then
 * blends the refused picture onto a copy of the screen, and the repaint callback tells the owner
 * when a new frame is needed.
 */
#include "platform/toolbox/Cursors.h"

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;

// Column 0 is the top bit: x = 0 shifts by 15, x = 15 by 0. The caller must keep x within 0 to 15,
// as a negative shift is undefined.
bool bitAt(uint16_t row, int x) {
    return (row >> (15 - x)) & 1;
}

// The standard shapes as black-and-white cursors: black strokes with a white
// edge one pixel wide.
BitCursor shapeCursor(SystemCursor shape) {
    BitCursor c;
    // Points off the 16 x 16 grid are dropped, and 0x8000 >> x sets the bit that bitAt reads for
    // the same x.
    auto set = [&](int x, int y) {
        if (x >= 0 && x < 16 && y >= 0 && y < 16) c.data[y] |= uint16_t(0x8000 >> x);
    };
    switch (shape) {
    case SystemCursor::Arrow:
        // A solid arrow head with a short tail.
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x <= std::min(y, 6); ++x)
                set(x, y);
        // Rows 8 to 10 fall inside the head, so the visible tail is rows 11 to 13, at columns 4, 5
        // and 5.
        for (int y = 8; y < 14; ++y)
            set(3 + (y - 8) / 2, y);
        c.hotSpot = {0, 0};
        break;
    case SystemCursor::Cross:
        for (int i = 1; i < 14; ++i) {
            set(7, i);
            set(i, 7);
        }
        c.hotSpot = {7, 7};
        break;
    case SystemCursor::IBeam:
        for (int y = 1; y < 14; ++y)
            set(7, y);
        for (int x = 5; x < 10; ++x) {
            set(x, 0);
            set(x, 14);
        }
        c.hotSpot = {7, 7};
        break;
    case SystemCursor::Watch:
        // A ring with two hands.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // Squared distance from the centre (7, 7), which avoids a square root. On row 7
                // the ring takes columns 1 and 13 (6 * 6 = 36); 5 * 5 = 25 is too near and 7 * 7 =
                // 49 too far.
                const int d = (x - 7) * (x - 7) + (y - 7) * (y - 7);
                if (d >= 30 && d <= 45) set(x, y);
            }
        for (int i = 3; i <= 7; ++i)
            set(7, i);
        for (int i = 7; i <= 10; ++i)
            set(i, 7);
        c.hotSpot = {7, 7};
        break;
    }
    // The mask: every stroke pixel and its neighbours.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // The search includes the pixel itself, so the mask covers all the data and no pixel
            // of these shapes is of the inverting kind. It stops at the first hit.
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    // The range tests must come before bitAt, which cannot take a column or row
                    // outside the grid.
                    near = nx >= 0 && nx < 16 && ny >= 0 && ny < 16 && bitAt(c.data[ny], nx);
                }
            if (near) c.mask[y] |= uint16_t(0x8000 >> x);
        }
    return c;
}

// Premultiplied "over": each destination byte keeps (255 - source alpha)
// of itself and adds the source byte.
void blendOver(Surface& dst, const Surface& src, int left, int top) {
    const Rect area = Rect{left, top, left + src.width(), top + src.height()};
    // Clips the picture to the destination. With left = -3, x0 is 0 and each source row starts at
    // its pixel 3; a picture wholly outside gives an empty range and nothing is drawn.
    const int x0 = std::max(area.left, 0), x1 = std::min(area.right, dst.width());
    const int y0 = std::max(area.top, 0), y1 = std::min(area.bottom, dst.height());
    for (int y = y0; y < y1; ++y) {
        const uint8_t* s = src.row(y - top) + size_t(x0 - left) * 4;
        uint8_t* d = dst.row(y) + size_t(x0) * 4;
        for (int x = x0; x < x1; ++x, s += 4, d += 4) {
            // Byte 0 is alpha. It is read before the inner loop because that loop blends the alpha
            // byte as well as the colours.
            const uint32_t keep = 255 - s[0];
            // Adding 127 rounds the division to the nearest value: a source byte of 128 with alpha
            // 128 over 255 gives 128 + (255 * 127 + 127) / 255 = 128 + 127 = 255. The sum fits a
            // byte as long as no source colour exceeds its alpha, which is what premultiplied
            // means.
            for (int i = 0; i < 4; ++i)
                d[i] = uint8_t(s[i] + (d[i] * keep + 127) / 255);
        }
    }
}

// blendOver steps four bytes a pixel, so a picture of another depth must not get into the state.
bool usable(const CursorImage& image) {
    return image.pixels && image.pixels->depth() == 32;
}

std::unique_ptr<Cursors>& instance() {
    static std::unique_ptr<Cursors> c;
    return c;
}

} // namespace

CursorImage imageOfBitCursor(const BitCursor& cursor) {
    CursorImage image{Surface::create(16, 16, 32), cursor.hotSpot};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Data decides first: it gives black with or without the mask. Mask alone gives white,
            // and with neither bit the pixel stays as the surface was created.
            const bool data = bitAt(cursor.data[y], x), mask = bitAt(cursor.mask[y], x);
            if (mask || data) image.pixels->setPixel(x, y, data ? kOpaqueBlack : kOpaqueWhite);
        }
    return image;
}

CursorImage imageOfSystemCursor(SystemCursor shape) {
    return imageOfBitCursor(shapeCursor(shape));
}

// Answering true keeps drawn_ at None, so composite adds nothing for a standard shape.
bool HeadlessCursorBackend::showSystem(SystemCursor s) {
    ++calls;
    last = Last::System;
    shape = s;
    return true;
}

// Answering false makes update() hand the picture to composite.
bool HeadlessCursorBackend::showImage(const CursorImage&) {
    ++calls;
    last = Last::Image;
    return false;
}

Cursors::Cursors() : backend_(&headless_) {}

void Cursors::setSystemCursor(SystemCursor shape) {
    systemIsImage_ = false;
    shape_ = shape;
    systemImage_ = {};
    update();
}

// An unusable picture is ignored and the present cursor stays, unlike setOverlayImage, where it
// clears the overlay.
void Cursors::setCursorImage(CursorImage image) {
    if (!usable(image)) return;
    systemIsImage_ = true;
    systemImage_ = std::move(image);
    update();
}

// Hides nest: two of them take the level from 0 to -2, and it takes two shows before update() lets
// the cursor appear again.
bool Cursors::hideSystemCursor() {
    --level_;
    update();
    return true;
}

void Cursors::showSystemCursor() {
    ++level_;
    update();
}

bool Cursors::systemShape(SystemCursor* out) const {
    if (systemIsImage_) return false;
    if (out) *out = shape_;
    return true;
}

void Cursors::setOverlayImage(CursorImage image) {
    overlay_ = usable(image) ? std::move(image) : CursorImage{};
    update();
}

// The position has no part in choosing the cursor, so update() is not needed; a repaint is due
// only while composite is the one drawing the overlay.
void Cursors::moveOverlay(Point topLeft) {
    if (overlayAt_ == topLeft) return;
    overlayAt_ = topLeft;
    if (overlayVisible_ && drawn_ == Drawn::Overlay && repaint_) repaint_();
}

void Cursors::showOverlay() {
    overlayVisible_ = true;
    update();
}

void Cursors::hideOverlay() {
    overlayVisible_ = false;
    update();
}

// Without a picture the result is an empty rectangle at the overlay's position.
Rect Cursors::overlayBounds() const {
    if (!overlay_.pixels) return {overlayAt_.h, overlayAt_.v, overlayAt_.h, overlayAt_.v};
    return {overlayAt_.h, overlayAt_.v, overlayAt_.h + overlay_.pixels->width(),
            overlayAt_.v + overlay_.pixels->height()};
}

// The pointer is kept but not owned, so a backend must outlive its use here or be replaced first.
// update() runs again because the new backend may refuse what the old one showed, or the reverse.
void Cursors::setBackend(CursorBackend* backend) {
    backend_ = backend ? backend : &headless_;
    update();
}

// The overlay wins while it is shown; else the system cursor while its level
// allows; else no cursor. What the backend cannot show, composite draws.
void Cursors::update() {
    const Drawn before = drawn_;
    drawn_ = Drawn::None;
    if (overlayVisible_ && overlay_.pixels) {
        if (!backend_->showImage(overlay_)) drawn_ = Drawn::Overlay;
    } else if (overlayVisible_ || level_ < 0) {
        // Reached for a level below 0, and also for a visible overlay without a picture, which
        // hides the system cursor whatever its level.
        backend_->hide();
    } else if (systemIsImage_) {
        if (!backend_->showImage(systemImage_)) drawn_ = Drawn::System;
    } else {
        backend_->showSystem(shape_);
    }
    // The earlier state counts too: when drawn_ goes from Overlay to None, one more frame is
    // needed to remove the picture from the screen.
    if ((before != Drawn::None || drawn_ != Drawn::None) && repaint_) repaint_();
}

bool Cursors::drawsOnScreen(Point mouse, Rect* where) const {
    const CursorImage* image = nullptr;
    Rect r;
    if (drawn_ == Drawn::Overlay) {
        image = &overlay_;
        r = overlayBounds();
    } else if (drawn_ == Drawn::System) {
        image = &systemImage_;
        // The hot spot lands on the mouse: with hot spot (7, 7) and the mouse at (100, 50) the
        // picture starts at (93, 43). The overlay is placed by its corner and ignores its hot
        // spot.
        const int left = mouse.h - systemImage_.hotSpot.x, top = mouse.v - systemImage_.hotSpot.y;
        r = {left, top, left + image->pixels->width(), top + image->pixels->height()};
    }
    if (!image || !image->pixels) return false;
    if (where) *where = r;
    return true;
}

// The result refers to either the caller's screen or shown_, which the next call may overwrite or
// replace, so use it before calling again.
const Surface& Cursors::composite(const Surface& screen, Point mouse) {
    Rect where;
    if (screen.depth() != 32 || !drawsOnScreen(mouse, &where)) return screen;
    // The copy is kept between frames and made anew only when the screen's size changes.
    if (!shown_ || shown_->width() != screen.width() || shown_->height() != screen.height())
        shown_ = Surface::create(screen.width(), screen.height(), 32);
    if (!shown_) return screen;
    for (int y = 0; y < screen.height(); ++y)
        std::memcpy(shown_->row(y), screen.row(y), size_t(screen.width()) * 4);
    const CursorImage& image = drawn_ == Drawn::Overlay ? overlay_ : systemImage_;
    blendOver(*shown_, *image.pixels, where.left, where.top);
    return *shown_;
}

Cursors& cursors() {
    if (!instance()) instance() = std::make_unique<Cursors>();
    return *instance();
}

// Destroys the old service, so references from cursors() become invalid, and the backend and
// repaint callback must be set again.
void resetCursors() {
    instance() = std::make_unique<Cursors>();
}

} // namespace plat

// The theme's window frames: document windows with a title bar and its
// boxes, dialog frames with a coloured ring, movable dialogs, plain outlines
// and floating windows with a small title bar. Colours and sizes come from
// Theme.h.

#include "platform/toolbox/Theme.h"
#include "platform/toolbox/ThemeText.h"
#include "platform/toolbox/Window.h"

namespace plat {

namespace {

enum class Frame { Document, Dialog, MovableDialog, Plain, Floating };

// Works out every part from the window's content rectangle and attributes at each call. The
// drawing and partRegion share boxRect, textRect and growRect, so what is seen and what answers a
// click stay in the same place.
class ThemeFrame final : public WindowDefinition {
  public:
    explicit ThemeFrame(Frame kind) : kind_(kind) {}

    Rect structureFor(const Window&, const Rect& c) const override {
        switch (kind_) {
        case Frame::Dialog: {
            const int d = theme::kFrameWidth + theme::kDialogRing;
            return {c.left - d, c.top - d, c.right + d, c.bottom + d};
        }
        case Frame::Plain:
            return {c.left - 1, c.top - 1, c.right + 1, c.bottom + 1};
        default:
            // These kinds have a title bar, whose height counts the outline's top row and the line
            // above the content. The other three sides get one pixel of outline.
            return {c.left - 1, c.top - titleHeight(), c.right + 1, c.bottom + 1};
        }
    }

    // Window::region passes on the codes it doesn't answer itself, so asking the window for such a
    // region from here would recurse without end.
    Region partRegion(const Window& w, WindowRegionCode code) const override {
        const Rect c = w.contentBounds();
        const Rect s = structureFor(w, c);
        const bool titled = titleHeight() > 0;
        switch (code) {
        case kWindowTitleBarRgn:
            return titled ? Region(Rect{s.left, s.top, s.right, c.top}) : Region();
        case kWindowTitleTextRgn:
            return titled ? Region(textRect(w)) : Region();
        case kWindowCloseBoxRgn:
            return hasClose(w) ? Region(boxRect(w, false)) : Region();
        case kWindowZoomBoxRgn:
            return hasZoom(w) ? Region(boxRect(w, true)) : Region();
        case kWindowDragRgn: {
            if (!titled) return Region();
            Region r(Rect{s.left, s.top, s.right, c.top});
            // The boxes are cut out so that the region holds only what drags the window.
            if (hasClose(w)) r.diffRect(boxRect(w, false));
            if (hasZoom(w)) r.diffRect(boxRect(w, true));
            return r;
        }
        case kWindowGrowRgn:
            return hasGrow(w) ? Region(growRect(c)) : Region();
        // Collapse box and proxy icon end here with an empty region, which makes hitTest go on to
        // its next part.
        default:
            return Region();
        }
    }

    void drawFrame(const Window& w, GraphicsPort& port) const override {
        const Rect c = w.contentBounds();
        const Rect s = structureFor(w, c);
        const bool active = w.isHilited();
        port.penNormal();
        port.setForeColor(theme::kFrame);
        port.frameRect(s);
        if (kind_ == Frame::Dialog) {
            // The ring between the outline and the content.
            Region ring(Rect{s.left + 1, s.top + 1, s.right - 1, s.bottom - 1});
            // Outline and content removed, a band d - 1 pixels wide is left on each side, d being
            // the margin in structureFor: 5 pixels for a d of 6.
            ring.diffRect(c);
            port.setForeColor(active ? theme::kTitleActive : theme::kTitleInactive);
            port.paintRegion(ring, TransferMode::SrcCopy);
            return;
        }
        // Only the plain outline leaves here, as the ringed dialog has returned above.
        if (titleHeight() == 0) return;
        // The title bar, with a line between it and the content.
        port.setForeColor(active ? theme::kTitleActive : theme::kTitleInactive);
        // The fill stays inside the outline and stops a row short of the content, leaving c.top -
        // 1 for the separating line.
        port.paintRect({s.left + 1, s.top + 1, s.right - 1, c.top - 1}, TransferMode::SrcCopy);
        port.setForeColor(theme::kFrame);
        port.paintRect({s.left, c.top - 1, s.right, c.top}, TransferMode::SrcCopy);
        if (hasClose(w)) {
            // The pressed colour shows on an active window only; an inactive one keeps the
            // inactive colour even while its box is held.
            const bool pressed = w.pressedPart() == kInGoAway;
            drawBox(port, boxRect(w, false),
                    !active ? theme::kBoxInactive
                            : (pressed ? theme::kCloseBoxPressed : theme::kCloseBox));
        }
        if (hasZoom(w))
            drawBox(port, boxRect(w, true), active ? theme::kZoomBox : theme::kBoxInactive);
        drawTitle(w, port, active);
    }

    // The grow box lies inside the content, so it can't be part of drawFrame and has to be drawn
    // after the content, or the content would cover it.
    void drawOverContent(const Window& w, GraphicsPort& port) const override {
        if (!hasGrow(w)) return;
        theme::drawGrowIcon(port, growRect(w.contentBounds()));
    }

  private:
    // Zero means no title bar; partRegion and drawFrame test for it before they use the title's
    // geometry.
    int titleHeight() const {
        switch (kind_) {
        case Frame::Document:
        case Frame::MovableDialog:
            return theme::kTitleBarHeight;
        case Frame::Floating:
            return theme::kSmallTitleBarHeight;
        default:
            return 0;
        }
    }
    int boxSize() const {
        return kind_ == Frame::Floating ? theme::kSmallBoxSize : theme::kBoxSize;
    }
    // A movable dialog has a title bar but gets no boxes, whatever its attributes say.
    bool hasClose(const Window& w) const {
        return (kind_ == Frame::Document || kind_ == Frame::Floating) &&
               (w.attributes() & kWindowCloseBoxAttribute);
    }
    bool hasZoom(const Window& w) const {
        // The mask holds two bits and either one is enough: a window with only horizontal zoom has
        // the box too.
        return kind_ == Frame::Document && (w.attributes() & kWindowFullZoomAttribute);
    }
    bool hasGrow(const Window& w) const {
        return kind_ == Frame::Document && (w.attributes() & kWindowResizableAttribute);
    }
    static Rect growRect(const Rect& c) {
        return {c.right - theme::kGrowBoxSize, c.bottom - theme::kGrowBoxSize, c.right, c.bottom};
    }
    // The close box at the left end of the title bar, the zoom box at the
    // right end, both centred in its height.
    Rect boxRect(const Window& w, bool right) const {
        const Rect c = w.contentBounds();
        const Rect s = structureFor(w, c);
        const int size = boxSize();
        // The 2 stands for the outline row and the separating line. A title height of 22 and a box
        // of 12 leave (22 - 2 - 12) / 2 = 4 free rows above the box and 4 below.
        const int top = s.top + 1 + (titleHeight() - 2 - size) / 2;
        const int left =
            right ? s.right - 1 - theme::kBoxInset - size : s.left + 1 + theme::kBoxInset;
        return {left, top, left + size, top + size};
    }
    Rect textRect(const Window& w) const {
        const Rect c = w.contentBounds();
        const Rect s = structureFor(w, c);
        // Outline, inset, box and inset again: 1 + 2 * 4 + 12 = 21 for an inset of 4 and a box of
        // 12. Both sides give up this much even where a box is absent, so the title stays centred
        // on the window and never runs under a box.
        const int side = 1 + theme::kBoxInset * 2 + boxSize();
        return {s.left + side, s.top + 1, s.right - side, c.top - 1};
    }
    static void drawBox(GraphicsPort& port, const Rect& r, RGB fill) {
        port.setForeColor(fill);
        port.paintRect(r, TransferMode::SrcCopy);
        port.setForeColor(theme::kFrame);
        port.frameRect(r);
    }
    void drawTitle(const Window& w, GraphicsPort& port, bool active) const {
        const RGB ink = active ? theme::kTitleTextActive : theme::kTitleTextInactive;
        drawThemeLine(port, textRect(w), w.title(), ink, theme::kTitleFont, ThemeTextAlign::Center);
    }

    Frame kind_;
};

} // namespace

// A frame keeps nothing about a window, so all windows of one kind share a single instance. The
// statics hold their own reference, and the frames outlive the windows using them.
std::shared_ptr<WindowDefinition> themeWindowDefinition(int16_t procID) {
    static const auto document = std::make_shared<ThemeFrame>(Frame::Document);
    static const auto dialog = std::make_shared<ThemeFrame>(Frame::Dialog);
    static const auto movable = std::make_shared<ThemeFrame>(Frame::MovableDialog);
    static const auto plain = std::make_shared<ThemeFrame>(Frame::Plain);
    static const auto floating = std::make_shared<ThemeFrame>(Frame::Floating);
    switch (procID) {
    case kWindowModalDialogProc:
        return dialog;
    case kWindowMovableModalDialogProc:
        return movable;
    case kWindowPlainDialogProc:
        return plain;
    case kWindowFloatProc:
        return floating;
    default:
        return document;
    }
}

void theme::drawGrowIcon(GraphicsPort& port, const Rect& box) {
    port.penNormal();
    port.setForeColor(kGrowMarks);
    for (int i = 0; i < 3; ++i) {
        // The diagonals reach 4, 8 and 12 pixels from the corner. In a box ending at (100, 100)
        // the first runs from (94, 98) to (98, 94). The box must measure at least 14 each way to
        // hold the third.
        const int d = 4 + i * 4;
        port.moveTo(box.right - 2 - d, box.bottom - 2);
        port.lineTo(box.right - 2, box.bottom - 2 - d);
    }
}

} // namespace plat

/*
 * Draws a small preview of a photo lying on a page, inside one control of a window. The page
 * picture and the photo arrive as images or as URLs; a URL whose picture is not wanted yet is only
 * stored, and its file is read once SetShowPageImage or SetPreviewOn turns it on. Invalidating the
 * control brings a draw event, which HandleEvent passes to Draw. Draw paints white, then the page
 * picture, then the photo where PlacePhoto puts it.
 */
#include "plugins/photopane/XIconPreview.h"

#include "plugins/photopane/PhotopaneDrawing.h"

#include "frameworks/albumport/XWindow.h"

#include "platform/toolbox/Theme.h"
#include "platform/toolbox/WindowServer.h"

#include <algorithm>
#include <cmath>

namespace {

// Compares the text, so two URL objects for one file match; two nulls match too.
bool sameURL(const CFURLRef& a, const CFURLRef& b) {
    if (!a || !b) return !a && !b;
    return a->string() == b->string();
}

} // namespace

XIconPreview::XIconPreview(XWindow* window, UInt32 signature, UInt32 id)
    : XControl(window, signature, id) {
    const EventTypeSpec draw{plat::kClassControl, plat::kControlKindDraw};
    WantEventTypes(&MacControl()->target(), 1, &draw);
}

XIconPreview::~XIconPreview() = default;

bool XIconPreview::HandleEvent(EventRef event) {
    if (!event->is(plat::kClassControl, plat::kControlKindDraw)) return false;
    // The control draws on its window's port.
    Draw(nullptr);
    return true;
}

plat::CGImageRef XIconPreview::Load(const CFURLRef& url) const {
    if (!url) return nullptr;
    // Without alpha: a photo covers what lies under it.
    return plat::loadImageFile(url->path(), plat::CGImageAlphaInfo::NoneSkipFirst);
}

// Asks for no redraw: the new size counts from the next Draw.
void XIconPreview::SetEaselSize(float width, float height) {
    mEaselWidth = width;
    mEaselHeight = height;
}

void XIconPreview::SetPageImage(plat::CGImageRef image) {
    if (image == mPageImage) return;
    mPageImage = std::move(image);
    // With the old URL kept, SetPageImageURL would take a later request for that file as already
    // met and leave this image in place.
    mPageImageURL = nullptr;
    if (mPreviewOn) Invalidate(true);
}

void XIconPreview::SetPhotoImage(plat::CGImageRef image) {
    if (image == mPhoto) return;
    mPhoto = std::move(image);
    mPhotoURL = nullptr;
    if (mPreviewOn) Invalidate(true);
}

void XIconPreview::SetPageImageURL(CFURLRef url) {
    // The stored URL may be the one passed in: it is kept alive by `url`.
    if (url && sameURL(url, mPageImageURL) && mPageImage) return;
    // SetPageImage clears the stored URL when the image changes, so the URL is stored after it. It
    // is stored even when nothing was loaded, which lets a later switch try again.
    SetPageImage(mShowPage ? Load(url) : nullptr);
    mPageImageURL = std::move(url);
}

void XIconPreview::SetPhotoURL(CFURLRef url) {
    if (url && sameURL(url, mPhotoURL) && mPhoto) return;
    SetPhotoImage(mPreviewOn ? Load(url) : nullptr);
    mPhotoURL = std::move(url);
}

void XIconPreview::SetPageImagePath(const std::string& path) {
    if (path.empty()) return;
    SetPageImageURL(plat::FileURL::fromPath(path));
}

void XIconPreview::SetShowPageImage(bool show) {
    if (show == mShowPage) return;
    // Set before the reload, since SetPageImageURL reads the flag to decide whether to load.
    // Hiding keeps a loaded picture for the next showing.
    mShowPage = show;
    if (mPageImageURL && !mPageImage) SetPageImageURL(mPageImageURL);
    Invalidate(true);
}

void XIconPreview::SetPreviewOn(bool on) {
    if (on == mPreviewOn) return;
    mPreviewOn = on;
    if (mPhotoURL && !mPhoto) SetPhotoURL(mPhotoURL);
    if (mPageImageURL && !mPageImage) SetPageImageURL(mPageImageURL);
    Invalidate(true);
}

void XIconPreview::SetImportHow(SInt32 mode) {
    if (mode == mImportHow) return;
    mImportHow = mode;
    if (mPreviewOn) Invalidate(true);
}

void XIconPreview::Invalidate(bool invalidate) {
    WindowRef window = MacControl()->window();
    plat::WindowServer& server = plat::windowServer();
    if (!server.isWindow(window)) return;
    if (invalidate)
        server.invalidate(window, MacControl()->bounds());
    else
        server.validate(window, MacControl()->bounds());
}

// Works in box coordinates with (0, 0) at the top left; W and H must be above 0. With W 200 and a
// page 800 wide, sx is 4.05, so a photo 800 wide becomes about 197.5 and, centred, starts near
// 1.2.
XIconPreview::Placement XIconPreview::PlacePhoto(SInt32 mode, double W, double H, float easelWidth,
                                                 float easelHeight, int w0, int h0) {
    // The page's pixels per box pixel, a little more so that a photo the
    // page's size shows a margin.
    const float sx = float(double(easelWidth / float(W)) + 0.05);
    const float sy = float(double(easelHeight / float(H)) + 0.05);
    const double w = w0 / double(sx), h = h0 / double(sy);
    Placement p;
    const plat::CGRect box{{0, 0}, {W, H}};
    const auto fitted = [&] {
        // The smaller ratio keeps the whole photo inside, enlarging small ones too: 400 by 100 in
        // a box of 200 by 100 gives 0.5, so 200 by 50 at (0, 25).
        const double s = std::min(W / w, H / h);
        return plat::CGRect{{(W - w * s) * 0.5, (H - h * s) * 0.5}, {w * s, h * s}};
    };
    switch (mode) {
    case 1:
        p.rect = box;
        break;
    case 2:
        p.rect = fitted();
        break;
    case 4: {
        double scaleX = 1 / double(sx), scaleY = 1 / double(sy);
        // One side over 200 pixels quarters both. With sx and sy at 2, a 300 by 200 photo gets
        // scales of 0.125 and a tile of 37.5 by 25.
        if (w0 > 200 || h0 > 200) scaleX *= 0.25, scaleY *= 0.25;
        p.tiled = true;
        p.rect = box;
        p.tile = {w0 * scaleX, h0 * scaleY};
        // One photo pixel less than the tile, so neighbours overlap and no seam shows.
        p.step = {(w0 - 1) * scaleX, (h0 - 1) * scaleY};
        break;
    }
    default: // 3, and any value it does not know
        if (w > W || h > H)
            p.rect = fitted();
        else
            p.rect = {{(W - w) * 0.5, (H - h) * 0.5}, {w, h}};
        break;
    }
    // Rounds outwards to whole pixels, so 1.2 to 198.8 becomes 1 to 199; tile and step stay
    // fractional.
    p.rect = CGRectIntegral(p.rect);
    return p;
}

void XIconPreview::Draw(plat::GraphicsPort* given) {
    ControlRef control = MacControl();
    plat::GraphicsPort& port = given ? *given : control->window()->port();
    StClipSaver clip(port);
    const Rect bounds = control->bounds();
    IntersectClipRect(port, bounds);
    port.eraseRect(bounds);
    plat::theme::drawListBoxFrame(port, bounds, control->isActive());
    if (!mPreviewOn) return;

    // One pixel in on each side, so the picture leaves the frame uncovered.
    const Rect box{bounds.left + 1, bounds.top + 1, bounds.right - 1, bounds.bottom - 1};
    if (box.empty()) return;
    IntersectClipRect(port, box);
    std::unique_ptr<plat::DrawContext> cg = plat::DrawContext::begin(port);
    if (!cg) return;
    SetContextToPortCoordinates(*cg, port);
    // Puts the box's corner at (0, 0), the origin PlacePhoto counts from.
    cg->translate(box.left, box.top);
    const double W = box.width(), H = box.height();
    const plat::CGRect R{{0, 0}, {W, H}};
    {
        StCGStateSaver state(*cg);
        cg->clipToRect(R);
        cg->setFillColor(1, 1, 1, 1);
        cg->fillRect(R);
        if (mShowPage && mPageImage) DrawImageFlipped(*cg, R, *mPageImage);
        if (mPhoto) {
            const Placement p = PlacePhoto(mImportHow, W, H, mEaselWidth, mEaselHeight,
                                           mPhoto->width, mPhoto->height);
            if (!p.tiled) {
                DrawImageFlipped(*cg, p.rect, *mPhoto);
            } else if (p.step.width > 0 && p.step.height > 0) {
                // A photo one pixel wide or high has a step of 0, with which these loops would
                // never end; the condition above keeps it out.
                for (double y = 0; y < H; y += p.step.height)
                    for (double x = 0; x < W; x += p.step.width)
                        DrawImageFlipped(*cg, {{x, y}, p.tile}, *mPhoto);
            }
        }
    }
    cg->synchronize();
}

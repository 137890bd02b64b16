/*
 * Shows a star at random moments in the areas around the design rectangle. Start loads the images,
 * lays out the areas and starts the timer; each time-out may call ShowStar, which picks image,
 * area and place. The star's end comes back through the static starEvent, which finds its owner in
 * gShowing and frees it to show the next one.
 */
#include "painting/effects/RStarsDraw.h"

#include "painting/tools/ToolHelpers.h"
#include "painting/tools/ToolServices.h"

#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include <algorithm>

namespace Pictorion {

namespace {

// The stars showing a star (one at a time).
RStarsDraw* gShowing = nullptr;

bool inside(const dcRect& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The largest frame of the image's animation; false without one.
bool starSize(int16_t imageId, int16_t* w, int16_t* h) {
    int16_t slot = -1;
    if (vdFindRange(imageId, nullptr, &slot) < 0 || slot < 0) return false;
    *w = *h = 0;
    // Width and height are taken separately, so frames of 10 x 30 and 20 x 15 give 20 x 30.
    for (int n = 1;; ++n) {
        int16_t fw = 0, fh = 0;
        if (!vdFrameSize(slot, n, &fw, &fh)) break;
        *w = std::max(*w, fw);
        *h = std::max(*h, fh);
    }
    return *w > 0 && *h > 0;
}

} // namespace

RStarsDraw::RStarsDraw(std::function<bool()> busy)
    : mTimer(this, kTimeOut, nullptr, 0), mBusy(std::move(busy)) {}

RStarsDraw::~RStarsDraw() {
    // Cleared before the delete, so an event from the dying star finds no owner to write to.
    if (gShowing == this) gShowing = nullptr;
    if (mStar) voDelete(&mStar);
    mTimer.Stop();
    if (mImageIds[0] && vdGetState()) vdAnimUnload(kAnimation);
    if (!mContentName.empty()) ToolCloseContentFile(mContentName.c_str());
}

int16_t RStarsDraw::Start(const char* name, const dcRect& screen, const dcRect& design) {
    mContentName = name ? name : "";
    ToolOpenContentFile(name, 1);
    vdAnimLoad(kAnimation, -1, 0, true, -1);
    // A nonzero first id also marks the animation as loaded; ShowStar and the destructor test it.
    mImageIds = {kAnimation, int16_t(kAnimation + 1)};
    ComputeAreas(screen, design);
    mTimer.StartRandom(kLeastMs, kGreatestMs, kTimeOut, nullptr, 0);
    return 1;
}

void RStarsDraw::ComputeAreas(const dcRect& o, const dcRect& i) {
    mDesign = i;
    // With a screen of 0, 0, 800, 600 and a design of 80, 60, 720, 540, the first area is 0, 0,
    // 80, 60 and the fourth 720, 60, 800, 540. A design touching a screen edge gives areas without
    // width or height, which PlaceStar refuses.
    mAreas = {dcRect{o.left, o.top, i.left, i.top},     dcRect{i.left, o.top, i.right, i.top},
              dcRect{i.right, o.top, o.right, i.top},   dcRect{i.right, i.top, o.right, i.bottom},
              dcRect{i.right, i.bottom, o.right, o.bottom}, dcRect{i.left, i.bottom, i.right, o.bottom},
              dcRect{o.left, i.bottom, i.left, o.bottom}, dcRect{o.left, i.top, i.left, i.bottom}};
}

void RStarsDraw::ListenToMessage(RMessage& message, int) {
    if (message.messageId != kTimeOut) return;
    // A turn that falls while a star shows or the owner is busy is skipped, not saved up. An empty
    // mBusy counts as not busy.
    if (!mShowing && !(mBusy && mBusy())) ShowStar();
    mTimer.StartRandom(kLeastMs, kGreatestMs, kTimeOut, nullptr, 0);
}

bool RStarsDraw::PlaceStar(const dcRect& a, int16_t w, int16_t h, dcRect* place) const {
    // The area must be at least three stars wide and high. For w = 20, an area from 0 to 60 passes
    // and x is drawn between 20 and 40; one from 0 to 59 fails.
    if ((a.right - w) - (a.left + w) < w || (a.bottom - h) - (a.top + h) < h) return false;
    const int16_t x = RandomShort(int16_t(a.left + w), int16_t(a.right - w));
    const int16_t y = RandomShort(int16_t(a.top + h), int16_t(a.bottom - h));
    if (inside(mDesign, x, y) || inside(mDesign, x + w, y + h)) return false;
    *place = {x, y, int16_t(x + w), int16_t(y + h)};
    return true;
}

int16_t RStarsDraw::ShowStar() {
    if (!mImageIds[0]) return 0;
    const int16_t id = RandomShort(mImageIds[0], mImageIds[1]);
    const dcRect& area = mAreas[size_t(RandomShort(0, 7))];
    int16_t w = 0, h = 0;
    dcRect place;
    // One try per call: when the chosen area is too small, the next time-out draws again.
    if (!starSize(id, &w, &h) || !PlaceStar(area, w, h, &place)) {
        mShowing = 0;
        return 0;
    }
    if (mStar) voDelete(&mStar);
    const dcPoint at{place.left, place.top};
    mStar = voCreate(kSpriteFlags, id, &at);
    vObject* star = mStar > 0 ? voFindById(mStar) : nullptr;
    if (!star) {
        mStar = 0;
        return 0;
    }
    voSetEventCallbacks(star, starEvent, nullptr);
    voMoveRelativeById(mStar, true, kNeighbour);
    // The callback receives just the object, so this is its way back to the owner.
    gShowing = this;
    mShowing = 1;
    return 1;
}

void RStarsDraw::starEvent(vObject* object, int16_t code) {
    if (code != -2) return;
    RStarsDraw* stars = gShowing;
    // The id must match, so a late event from an earlier star doesn't clear the state of the
    // present one; the object itself is removed either way.
    if (stars && stars->mStar == object->id) {
        stars->mShowing = 0;
        stars->mStar = 0;
        gShowing = nullptr;
    }
    voRemove(object, true, true);
}

} // namespace Pictorion

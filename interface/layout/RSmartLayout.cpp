/*
 * Computes where the stage, the design and the canvas lie for a given screen, and keeps the
 * driver's view in step. The constructor fixes the largest and design rectangles from the mode
 * sizes; SetScreenSize then derives everything that depends on the screen, and may be called
 * again. LoadCanvasRect moves only the canvas and discards the zones, which GetZones rebuilds on
 * demand. One layout at a time can be installed globally, by a pointer that does not own it, and
 * its view and zone adapter go to the driver with it.
 */
#include "interface/layout/RSmartLayout.h"

#include "framework/config/profile.h"
#include "framework/files/filePath.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/display/DisplayModes.h"

#include <algorithm>
#include <cmath>

namespace Pictorion {

namespace {

constexpr const char* kConfigurationName = "DBSX.ini";

int16_t rounded(float v) {
    // Halves go up, also below zero: -0.5 gives 0, whereas RDocumentTransformer::Round gives -1.
    return int16_t(std::floor(v + 0.5f));
}

int16_t width(const dcRect& r) {
    return int16_t(r.right - r.left);
}
int16_t height(const dcRect& r) {
    return int16_t(r.bottom - r.top);
}

// An inner size centred in an outer rectangle, the halves truncated.
dcRect centred(const dcRect& outer, int16_t w, int16_t h) {
    // An inner size larger than the outer one gives a negative offset, which is how a stage taller
    // than the screen comes to start above it.
    const auto left = int16_t(outer.left + (width(outer) - w) / 2);
    const auto top = int16_t(outer.top + (height(outer) - h) / 2);
    return {left, top, int16_t(left + w), int16_t(top + h)};
}

dcRect offset(const dcRect& r, int dx, int dy) {
    return {int16_t(r.left + dx), int16_t(r.top + dy), int16_t(r.right + dx),
            int16_t(r.bottom + dy)};
}

std::vector<RSmartLayout::ModeSize> offeredModes() {
    std::vector<RSmartLayout::ModeSize> sizes;
    for (const plat::DisplayMode& m : plat::displayModes().modes())
        sizes.push_back({m.width, m.height});
    return sizes;
}

RSmartLayout* gLayout = nullptr;

} // namespace

RFittedSize RSmartLayout::Fit(float W, float H, float w, float h, float Wm, float Hm) {
    // A screen without an area has no proportions to keep, so the design size stands in, held to
    // the maximum.
    if (W <= 0 || H <= 0) return {std::min(Wm, w), std::min(Hm, h)};
    // The design must fit the screen...
    const float f = std::max(h / H, w / W);
    if (f > 1) {
        W *= f;
        H *= f;
    }
    // ...which never grows beyond the largest allowed.
    const float g = std::min(Wm / W, Hm / H);
    // With a 640 x 480 design and a 1024 x 768 maximum, a 1920 x 1080 screen needs no growth and
    // shrinks by 0.533 to 1024 x 576.
    if (g < 1) {
        W *= g;
        H *= g;
    }
    // Shrinking can push one side below the design again, and this lifts it at the cost of the
    // proportions: 3840 x 1080 shrinks to 1024 x 288 and ends as 1024 x 480. The maximum is
    // applied last, so it wins over a larger design.
    return {std::min(Wm, std::max(w, W)), std::min(Hm, std::max(h, H))};
}

RSmartLayout::RSmartLayout(int16_t designWidth, int16_t designHeight, int16_t maxWidth,
                           int16_t maxHeight)
    : RSmartLayout(designWidth, designHeight, maxWidth, maxHeight, offeredModes()) {}

RSmartLayout::RSmartLayout(int16_t designWidth, int16_t designHeight, int16_t maxWidth,
                           int16_t maxHeight, const std::vector<ModeSize>& modes)
    : designWidth_(designWidth), designHeight_(designHeight), maxWidth_(maxWidth),
      maxHeight_(maxHeight) {
    RFittedSize greatest = Fit(designWidth, designHeight, designWidth, designHeight, maxWidth,
                               maxHeight);
    // The fitted design size serves only when there are no modes; otherwise the maximum starts
    // from zero.
    if (!modes.empty()) greatest = {};
    for (const ModeSize& m : modes) {
        const RFittedSize f =
            Fit(float(m.width), float(m.height), designWidth, designHeight, maxWidth, maxHeight);
        // Width and height are maximised separately, so the stage may match no single mode. Under
        // the limits above, 1920 x 1080 fits to 1024 x 576 and 1280 x 1024 to 960 x 768, which
        // makes a stage of 1024 x 768.
        greatest.width = std::max(greatest.width, f.width);
        greatest.height = std::max(greatest.height, f.height);
    }
    largest_ = {0, 0, rounded(greatest.width), rounded(greatest.height)};
    design_ = centred(largest_, designWidth, designHeight);
    // The canvas is empty until LoadCanvasRect runs. It has to be set before SetScreenSize, which
    // copies it into the driver's view.
    canvas_ = {design_.left, design_.top, design_.left, design_.top};
    SetScreenSize(width(largest_), height(largest_));
}

RSmartLayout::~RSmartLayout() {
    // The driver was given addresses inside this object, so an installed layout withdraws them
    // before it goes away.
    if (gLayout == this) SetSmartLayout(nullptr);
}

void RSmartLayout::SetScreenSize(int16_t W, int16_t H) {
    screen_ = {0, 0, W, H};
    const RFittedSize fitted = Fit(W, H, designWidth_, designHeight_, maxWidth_, maxHeight_);
    const int16_t fw = rounded(fitted.width), fh = rounded(fitted.height);
    // This rectangle is in stage coordinates: the part of the stage that the fitted size covers.
    centre_ = centred(largest_, fw, fh);
    oneToOne_ = W == fw && H == fh;
    if (oneToOne_) {
        displayed_ = screen_;
        stage_ = largest_;
    } else {
        // The smaller ratio keeps the whole fitted area on the screen. For 1920 x 1080 and a 1024
        // x 768 stage the scale is 1.875, so the stage becomes 1920 x 1440 with its top at -180,
        // and the intersection below cuts it to the screen.
        const float s = std::min(float(W) / fitted.width, float(H) / fitted.height);
        stage_ = centred(screen_, rounded(float(width(largest_)) * s),
                         rounded(float(height(largest_)) * s));
        displayed_ = stage_;
        rectSect(displayed_, screen_);
    }
    fillDriverView();
}

// The driver's window is the displayed part of the screen. At 1:1 it shows
// the centre of the stage; scaled, the whole stage lands on the stage
// rectangle, of which the window shows what the screen holds.
void RSmartLayout::fillDriverView() {
    view_.windowRect = displayed_;
    if (oneToOne_) {
        view_.visibleStageRect = centre_;
        view_.pictureRect = offset(largest_, -centre_.left, -centre_.top);
    } else {
        // The picture rectangle is relative to the window, whose origin is the displayed
        // rectangle's corner.
        view_.pictureRect = offset(stage_, -displayed_.left, -displayed_.top);
        // These factors lead from screen pixels back to stage units. A screen side of 0 scales the
        // stage to nothing, hence the divisor of at least 1.
        const float sx = float(width(largest_)) / float(std::max<int16_t>(1, width(stage_)));
        const float sy = float(height(largest_)) / float(std::max<int16_t>(1, height(stage_)));
        // In the 1920 x 1080 example the factor is 0.533, so the visible stage runs from 180 *
        // 0.533 = 96 to 1260 * 0.533 = 672, the same rows as the centre rectangle.
        view_.visibleStageRect = {
            rounded(float(largest_.left) + float(displayed_.left - stage_.left) * sx),
            rounded(float(largest_.top) + float(displayed_.top - stage_.top) * sy),
            rounded(float(largest_.left) + float(displayed_.right - stage_.left) * sx),
            rounded(float(largest_.top) + float(displayed_.bottom - stage_.top) * sy)};
    }
    view_.layoutRect = design_;
    view_.displayRect = largest_;
    view_.canvasRect = canvas_;
}

void RSmartLayout::LoadCanvasRect(const fileSpec& configuration, const char* section) {
    profileGetShort(&configuration, section, "canvasLeft", &canvasLeft_, INT16_MIN, INT16_MAX);
    profileGetShort(&configuration, section, "canvasTop", &canvasTop_, INT16_MIN, INT16_MAX);
    profileGetShort(&configuration, section, "canvasWidth", &canvasWidth_, INT16_MIN, INT16_MAX);
    profileGetShort(&configuration, section, "canvasHeight", &canvasHeight_, INT16_MIN,
                    INT16_MAX);
    profileGetUShort(&configuration, section, "layoutResID", &layoutResId_, 0, UINT16_MAX);
    // The keys count from the design's corner, so the design's place in the stage is added: with a
    // 640-wide design in a 1024-wide stage, canvasLeft 112 becomes 304.
    const auto left = int16_t(canvasLeft_ + design_.left);
    const auto top = int16_t(canvasTop_ + design_.top);
    canvas_ = {left, top, int16_t(left + canvasWidth_), int16_t(top + canvasHeight_)};
    view_.canvasRect = canvas_;
    // The zones were built from the earlier layoutResID. References from GetZones end here, while
    // the driver's adapter asks for the table at each point and stays usable.
    DropZones();
}

void RSmartLayout::LoadCanvasRect(const char* section) {
    const std::string path = (plat::Bundle::main()->resourcesPath() / kConfigurationName).string();
    LoadCanvasRect(fileSpec(path.c_str(), 0), section);
}

const RLayoutZoneTable& RSmartLayout::GetZones() {
    if (!zones_) zones_ = std::make_unique<RLayoutZoneTable>(layoutResId_, design_, largest_);
    return *zones_;
}

RSmartLayout& GetSmartLayout() {
    // The fallback is built only when first needed, and this function does not hand its view to
    // the driver.
    if (gLayout) return *gLayout;
    static RSmartLayout stage(640, 480, 640, 480, {{640, 480}});
    return stage;
}

void SetSmartLayout(RSmartLayout* layout) {
    gLayout = layout;
    // The layout must stay alive while installed, since the driver receives addresses of its
    // members; with none, both pointers are null.
    SetDriverLayout(layout ? &layout->GetDriverView() : nullptr);
    SetLayoutZones(layout ? &layout->GetDriverZones() : nullptr);
}

} // namespace Pictorion

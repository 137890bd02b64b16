/*
 * Draws a track image and, over it, the share of a fill image that matches the control's value.
 * Both images are read from the main bundle on construction and can be replaced with SetImages.
 * onInitialize sets the range, FilledFraction turns the value into a share, and onDraw clips the
 * fill to it.
 */
#include "frameworks/widgetry/ProgressBar.h"

#include "platform/core/bundle/Bundle.h"

namespace Widgetry {
namespace {

using namespace plat;

CGImageRef bundleImage(const char* name) {
    auto bundle = Bundle::main();
    if (!bundle) return nullptr;
    return loadImageFile(bundle->resourcesPath() / "AlertBgImages" / "ProgressIndicatorDlg" / name,
                         CGImageAlphaInfo::PremultipliedFirst);
}

} // namespace

ProgressBar::ProgressBar(HIControlRef control)
    : ToolboxClass(control), track_(bundleImage("ProgressBar(White).tiff")),
      fill_(bundleImage("ProgressBar(Green).tiff")) {}

void ProgressBar::onInitialize() {
    CustomControl::onInitialize();
    // The bar starts empty, with a value that reads as a percentage until the range is changed.
    setCustomControlMinimum(GetControlRef(), 0);
    setCustomControlMaximum(GetControlRef(), 100);
    setCustomControlValue(GetControlRef(), 0);
}

// Does not redraw. With either image null, onDraw returns kParamErr.
void ProgressBar::SetImages(CGImageRef track, CGImageRef fill) {
    track_ = std::move(track);
    fill_ = std::move(fill);
}

// (value - minimum) / (maximum - minimum), within 0..1.
double ProgressBar::FilledFraction() const {
    HIControlRef c = GetControlRef();
    // Subtracted as doubles, so widely spaced limits cannot overflow.
    double range = double(c->maximum()) - double(c->minimum());
    if (range <= 0) return 0;
    return std::clamp((double(c->value()) - c->minimum()) / range, 0.0, 1.0);
}

OSStatus ProgressBar::onDraw() {
    if (!track_ || !fill_) return kParamErr;
    auto cg = DrawContext::begin(Port());
    if (!cg) return kParamErr;
    CGRect r = ControlCGRect();
    cg->saveGState();
    cg->drawImage(r, *track_);
    CGRect filled = r;
    filled.size.width = r.size.width * FilledFraction();
    if (filled.size.width > 0) {
        // The fill is clipped, not squeezed: it is drawn at full size in r. At 25 of 0..100, a bar
        // 200 wide shows its first 50 units.
        cg->clipToRect(filled);
        cg->drawImage(r, *fill_);
    }
    cg->restoreGState();
    cg->synchronize();
    return 0;
}

OSStatus ProgressBar::HandleEventEntry(EventHandlerCall&, CarbonEvent& event, void*) {
    HIControlRef control = nullptr;
    bool made = false;
    OSStatus s = MakeObjectOnInitialize<ProgressBar>(event, &control, &made);
    if (!made && s == eventNotHandledErr &&
        event.is(kClassControl, kControlKindValueFieldChanged)) {
        CustomControl* object = nullptr;
        GetObjectLink(*control, &object);
        if (auto* bar = dynamic_cast<ProgressBar*>(object)) bar->onValueChanged();
    }
    // After onValueChanged the status is still eventNotHandledErr, so the change is not claimed as
    // handled here.
    return s;
}

} // namespace Widgetry

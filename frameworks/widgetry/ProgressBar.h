#pragma once
// A progress bar drawn from two images: the track, and the fill over the
// part of it that the value has reached.

#include "frameworks/widgetry/CustomControl.h"

namespace Widgetry {

class ProgressBar : public ToolboxClass<ProgressBar, CustomControl> {
  public:
    explicit ProgressBar(HIControlRef control);
    void onInitialize() override;
    OSStatus onDraw() override;
    virtual void onValueChanged() {}
    // Replaces the images read from the bundle.
    void SetImages(plat::CGImageRef track, plat::CGImageRef fill);
    // The filled share of the track, 0..1; 0 for an empty range.
    double FilledFraction() const;

    static const char* GetClassID() { return "com.TSY.Pictorion.ProgressBar"; }
    static constexpr plat::EventTypeSpec kHandledEvents[] = {
        kInitializeEvent, {plat::kClassControl, plat::kControlKindValueFieldChanged}};
    static OSStatus HandleEventEntry(plat::EventHandlerCall& next, plat::CarbonEvent& event,
                                     void* userData);

  private:
    plat::CGImageRef track_;
    plat::CGImageRef fill_;
};

} // namespace Widgetry

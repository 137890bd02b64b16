#pragma once
// A control that shows an image scaled into its bounds.

#include "frameworks/widgetry/CustomControl.h"

#include <string>

namespace Widgetry {

constexpr uint32_t kPictureImageTag = plat::osType("CImg"); // buffer: a CGImageRef
constexpr uint32_t kPictureURLTag = plat::osType("IUrl");   // buffer: a std::string file URL

class PictureControl : public ToolboxClass<PictureControl, CustomControl> {
  public:
    using ToolboxClass::ToolboxClass;
    const plat::CGImageRef& GetImage() const { return image_; }
    OSStatus onSetData(int16_t part, uint32_t tag, int32_t size, void* buffer) override;
    void DrawInContext(DrawContext& cg, const CGRect& r) override;

    static const char* GetClassID() { return "com.TSY.Pictorion.PictureControl"; }
    static constexpr plat::EventTypeSpec kHandledEvents[] = {kInitializeEvent};
    static OSStatus HandleEventEntry(plat::EventHandlerCall& next, plat::CarbonEvent& event,
                                     void* userData);

  private:
    plat::CGImageRef image_;
};

} // namespace Widgetry

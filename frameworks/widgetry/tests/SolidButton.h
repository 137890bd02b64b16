#pragma once
// A push button of the application's kind for the tests, one solid colour
// per state; `Self` is the button's own class (with its GetClassID()).

#include "frameworks/widgetry/PushButton.h"
#include "frameworks/widgetry/tests/SolidImage.h"

namespace Widgetry::testing {

template <class Self> class SolidButton : public ToolboxClass<Self, PushButtonBase> {
  public:
    using ToolboxClass<Self, PushButtonBase>::ToolboxClass;
    plat::CGImageRef GetNormalBackgroundImageForSize(plat::CGSize) override {
        return solidImage(200, 214, 240);
    }
    plat::CGImageRef GetDisabledBackgroundImageForSize(plat::CGSize) override {
        return solidImage(216, 218, 224);
    }
    plat::CGImageRef GetPressedBackgroundImageForSize(plat::CGSize) override {
        return solidImage(255, 206, 84);
    }
};

} // namespace Widgetry::testing

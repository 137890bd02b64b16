#pragma once
// The tests' setting: a fresh window server with one window, Widgetry's
// classes registered, the bundle's fonts as the shared font library, and a
// look at a control's pixels against a golden image.

#include "frameworks/widgetry/CustomControl.h"
#include "platform/display/tests/GoldenImage.h"
#include "platform/text/FontLibrary.h"
#include "platform/toolbox/WindowServer.h"

#include <gtest/gtest.h>

#include <string>

namespace Widgetry::testing {

inline std::shared_ptr<plat::FontLibrary> bundleFonts() {
    static auto library =
        plat::FontLibrary::create({.fontFolders = {DAUBERY_TEST_FONTS}, .systemFonts = false});
    return library;
}

// A window of 100 x 60 at (20, 40), its content white.
class WindowFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::resetWindowServer();
        plat::FontLibrary::setShared(bundleFonts());
        plat::WindowSpec spec;
        spec.content = {20, 40, 120, 100};
        window = plat::windowServer().createWindow(spec);
        ASSERT_TRUE(window);
        window->port().eraseRect({0, 0, 100, 60});
    }
    void TearDown() override {
        plat::disposeCustomControls(window);
        plat::setMouseTracker(nullptr);
    }
    template <class T> T* objectOf(plat::HIControlRef c) {
        CustomControl* o = nullptr;
        GetObjectLink(*c, &o);
        return dynamic_cast<T*>(o);
    }
    // The pixels of a local rectangle of the window.
    plat::SurfaceRef pixels(const plat::Rect& r) {
        auto s = plat::Surface::create(r.width(), r.height(), 32);
        for (int y = 0; y < r.height(); ++y)
            for (int x = 0; x < r.width(); ++x)
                s->setPixel(x, y, plat::packARGB(window->port().getPixel(r.left + x, r.top + y)));
        return s;
    }
    ::testing::AssertionResult looksLike(const plat::Rect& r, const std::string& name) {
        return plat::testing::matchesGolden(*pixels(r), std::string(DAUBERY_TEST_FIXTURES) +
                                                            "/golden/" + name + ".png");
    }
    plat::WindowRef window = nullptr;
};

// Registers a class for the life of the test program.
template <class T> plat::ToolboxObjectClassRef registered() {
    static ToolboxObjectRegistrator registrator;
    if (!T::GetClassReference()) RegisterToolboxObject<T>(registrator);
    return T::GetClassReference();
}

} // namespace Widgetry::testing

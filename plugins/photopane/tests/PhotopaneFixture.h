/*
 * Gives each test a fresh run loop on a virtual clock, an empty event state and a 1024 x 768
 * window server, then opens the panel's description and shows its window. Tests derive from the
 * fixture, write two-coloured photos into its folder and read back pixels of the window to see
 * what was drawn.
 */
#pragma once
// The photo panel's window from its own description, on a headless window
// server, with a folder for the tests' pictures.

#include "plugins/photopane/Photopane.h"
#include "plugins/photopane/PhotopaneButton.h"

#include "frameworks/albumport/XWindow.h"

#include "platform/core/runloop/RunLoop.h"
#include "platform/core/tests/TempFolder.h"
#include "platform/hitoolbox/DataBrowser.h"
#include "platform/hitoolbox/InterfaceFile.h"
#include "platform/hitoolbox/PopupButton.h"
#include "platform/hitoolbox/Slider.h"
#include "platform/hitoolbox/StandardControls.h"
#include "platform/image/ImagePixels.h"
#include "platform/image/PngCodec.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/WindowServer.h"

#include <gtest/gtest.h>

#include <fstream>

namespace photopane_test {

// Alpha is the top byte, then red, green and blue. All are opaque, so they compare directly with
// what pixel returns.
inline constexpr uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu;

class PanelWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::RunLoop::resetMain(clock);
        plat::resetEvents();
        plat::resetWindowServer(1024, 768);
        // The control classes are registered before the window is built from the description that
        // uses them. A failed ASSERT leaves SetUp at once, so window may still be null in
        // TearDown, where resetting it does no harm.
        ASSERT_TRUE(plat::registerStandardControlClasses());
        ASSERT_TRUE(plat::registerPopupButtonClass());
        ASSERT_TRUE(plat::registerDataBrowserClass());
        ASSERT_TRUE(plat::registerSliderClass());
        ASSERT_TRUE(registerPhotopaneButtonClass());
        ASSERT_EQ(plat::InterfaceFile::open(std::filesystem::path(DAUBERY_PHOTOPANE_BUNDLE) /
                                                "Contents/Resources/MainWindow.plist",
                                            nib),
                  noErr);
        window = std::make_unique<XWindow>(nullptr, nib.get(), kPhotoMainWindow);
        window->Show(true);
    }
    void TearDown() override {
        // The window goes before the server it lives on is reset.
        window.reset();
        plat::resetWindowServer();
    }
    // A w x h PNG, its top half red and bottom half blue.
    std::string writePhoto(const std::string& name, int w, int h) {
        plat::SurfaceRef s = plat::newImageSurface(uint64_t(w), uint64_t(h));
        // With an odd height the middle row is blue: for h = 5, rows 0 and 1 are red and 2 to 4
        // blue.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) s->setPixel(x, y, y < h / 2 ? kRed : kBlue);
        std::vector<uint8_t> bytes;
        EXPECT_EQ(plat::encodePng(*s, {}, &bytes), plat::kStatusOK);
        const std::string path = (folder / name).string();
        // The temporary stream closes at the end of this statement, so the file is complete when
        // its path is returned.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    // The window's pixel at a local point, opaque.
    uint32_t pixel(int x, int y) {
        plat::GraphicsPort& port = window->MacWindow()->port();
        const plat::Rect r = port.portRect();
        // The surface counts from 0, so the port's own left and top are taken off first.
        return port.surface().pixel(x - r.left, y - r.top) | 0xFF000000u;
    }

    std::shared_ptr<plat::VirtualClock> clock = std::make_shared<plat::VirtualClock>();
    plat::testing::TempFolder folder;
    std::unique_ptr<plat::InterfaceFile> nib;
    std::unique_ptr<XWindow> window;
};

} // namespace photopane_test

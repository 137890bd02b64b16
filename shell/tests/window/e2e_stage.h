#pragma once
// What the end-to-end programs on the real main window's stage share: a
// host in which screen, stage and canvas are one 640 x 480 space and no
// screen is current, and the stage built as the application builds it (a
// window port over the main window, an off-screen picture, the display's
// stage renderer).

#include "archive/resArchive.h"
#include "framework/drawing/dcDraw.h"
#include "framework/events/wkxToolbox.h"
#include "framework/global/globals.h"
#include "framework/graphics/dcStartup.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memory.h"
#include "framework/windows/wkxPacked.h"
#include "interface/buttons/RButtonScreenParts.h"
#include "interface/hotspots/HotSpotServices.h"
#include "shell/window/RDisplayWindow.h"
#include "vdriver/vdBlit.h"
#include "vdriver/vdCore.h"

#include "platform/display/Display.h"
#include "platform/display/SDLCursors.h"
#include "platform/display/StageRenderer.h"
#include "platform/toolbox/EventManager.h"

#include <memory>
#include <string>

namespace e2e {

constexpr int kStageWidth = 640, kStageHeight = 480;
constexpr dcRect kStageRect{0, 0, kStageWidth, kStageHeight};

// The live pointer, packed.
inline int32_t stageMouse() {
    const plat::Point p = plat::events().mouseLocation();
    return int32_t(wkxPackPoint({p.h, p.v}));
}

class StageHost : public Pictorion::RDisplayWindowHost,
                  public Pictorion::RApplicationServices,
                  public Pictorion::RHotSpotHost {
  public:
    dcPoint ScreenToCanvas(dcPoint p) override { return p; }
    dcPoint CanvasToScreen(dcPoint p) override { return p; }
    dcRect ScreenToCanvasRect(const dcRect& r) override { return r; }
    dcRect GetDisplayRect() override { return kStageRect; }
    dcRect GetWindowRect() override { return kStageRect; }
    dcRect GetCanvasRect() override { return {}; }
    int32_t GetMouseInCanvas() override { return stageMouse(); }
    Pictorion::RFloatRect CanvasToScreenRect(const Pictorion::RFloatRect& r) override { return r; }
    Pictorion::RFloatRect ScreenToCanvasRect(const Pictorion::RFloatRect& r) override { return r; }
    Pictorion::RModule* CurrentModule() override { return nullptr; }
    Pictorion::RModuleKind CurrentModuleKind() override { return Pictorion::RModuleKind::None; }
    Pictorion::IEaselView* CurrentEasel() override { return nullptr; }
    bool HasModeRecord() override { return false; }
    bool MenuBarHiding() override { return false; }
    bool ToolSoundsOn() override { return false; }
    bool LockedInterface() override { return false; }
    void SetDockAutoHide(int16_t) override {}
    bool DebugFlag() override { return false; }
    void ToggleDebugFlag() override {}
    void SendToApplication(uint32_t, void*, int16_t) override {}
    void PlaySound(uint16_t) override {}
    void DescribeRenderer(std::string* a, std::string* b, std::string* c) override {
        *a = *b = *c = "";
    }
    Pictorion::CListener* MainWindow() override { return window; }
    bool IsMouseButtonDown() override { return plat::events().isButtonDown(); }
    Pictorion::IEaselView* CurrentPaintScreen() override { return nullptr; }
    Pictorion::RHotSpotList* PaintScreenHotSpots(Pictorion::IEaselView*) override {
        return nullptr;
    }
    Pictorion::RHotSpotItem* CanvasHotSpotItem(Pictorion::IEaselView*) override { return nullptr; }
    bool IsTextPanel(Pictorion::CListener*) override { return false; }
    void NotifyApplication(uint32_t) override {}

    Pictorion::RDisplayWindow* window = nullptr; // deleted with the window list
};

class Stage {
  public:
    // The graphics layer for the stage's size, and the stage over the
    // window; false when either cannot be had.
    static bool startGraphics() {
        dcDisplayMode request;
        request.width = kStageWidth;
        request.height = kStageHeight;
        request.depth = 32;
        return dcInitGraphics(&request, 0) == 0;
    }
    // The main window over the whole stage, with the driver's layout the
    // same space, and the stage on it; none when the stage cannot be made.
    Pictorion::RDisplayWindow* openWindow(plat::Display& display, const char* title,
                                          StageHost& host) {
        layout_ = {kStageRect, kStageRect, kStageRect, kStageRect, kStageRect, kStageRect};
        Pictorion::SetDriverLayout(&layout_);
        auto* window = new Pictorion::RDisplayWindow(title, kStageRect, &host);
        host.window = window;
        wkxSetMainWindowRef(window->windowRef());
        return make(display, *window) ? window : nullptr;
    }
    bool make(plat::Display& display, Pictorion::RDisplayWindow& window) {
        windowPort_ = dcNewWindowPort(kStageRect, window.port());
        if (!windowPort_) return false;
        dcLockPort(windowPort_);
        pixels_ = memAllocHandle(uint32_t(kStageHeight) * kStageWidth * 4);
        offscreen_ = NewOffscreenPortForRect(kStageRect, 32, pixels_, kStageWidth * 4);
        if (!offscreen_) return false;
        dcSetPort(offscreen_);
        dcFillRect(kStageRect, dcColorFromRGB(0xBF, 0xE6, 0xFF), 0);
        renderer_ = display.makeStageRenderer(kStageWidth, kStageHeight);
        vdSetStageRenderer(renderer_.get());
        state_ = std::make_unique<vdState>();
        vdSetState(state_.get());
        return vdStartup(state_.get(), windowPort_, kStageRect, offscreen_, kStageRect,
                         kStageHeight) != nullptr;
    }
    // Ends the stage, its renderer and the graphics layer.
    void end() {
        if (state_) {
            vdShutdown(state_.get());
            vdSetState(nullptr);
        }
        vdSetStageRenderer(nullptr);
        renderer_.reset();
    }

  private:
    Pictorion::RDriverLayout layout_{};
    uint16_t windowPort_ = 0, offscreen_ = 0;
    memObject* pixels_ = nullptr;
    std::unique_ptr<plat::StageRenderer> renderer_;
    std::unique_ptr<vdState> state_;
};

// The stage over the real main window with a test archive open in front
// of the program's: the cursors, the graphics layer, the archive (bitmaps
// are loaded from the open archives, as once the archive layer has started
// in the program), the window shown, and the host serving the application,
// the hot spots and the buttons' screen parts.
class ArchiveStage {
  public:
    // 0, or the program's exit status for what could not be had: 4 the
    // cursors, 5 the graphics, 6 the archive, 7 the window.
    int16_t open(plat::Display& display, const char* title, StageHost& host,
                 const char* archivePath) {
        if (!plat::installSDLCursors()) return 4;
        if (!Stage::startGraphics()) return 5;
        fileSpec path(archivePath, fileEncodingPOSIX);
        archive_ = resOpenArchive(&path, true);
        if (!archive_) return 6;
        previousSource_ = SetResourceHandleSource(resLoadDetached);
        window_ = stage_.openWindow(display, title, host);
        if (!window_) return 7;
        Pictorion::SetApplicationServices(&host);
        Pictorion::SetHotSpotHost(&host);
        Pictorion::SetScreenParts(&Pictorion::ButtonScreenParts());
        window_->showAndSelect();
        return 0;
    }
    // The hosts taken away, the stage ended, the archive closed and the
    // graphics layer shut down.
    void close() {
        Pictorion::SetHotSpotHost(nullptr);
        Pictorion::SetScreenParts(nullptr);
        Pictorion::SetApplicationServices(nullptr);
        stage_.end();
        if (archive_) resCloseArchive(archive_, false, true);
        SetResourceHandleSource(previousSource_);
        dcShutdownGraphics();
    }
    Pictorion::RDisplayWindow* window() const { return window_; }

  private:
    Stage stage_;
    resArchive archive_ = nullptr;
    ResourceHandleSource previousSource_ = nullptr;
    Pictorion::RDisplayWindow* window_ = nullptr; // deleted with the window list
};

} // namespace e2e

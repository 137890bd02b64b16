#pragma once
// Test doubles of the drawing tools' neighbours: the shell's and paint
// zone's services (they log what the tools tell them), sounds that log what
// is done with them, and a fixture with a started stage, the headless
// toolbox on the virtual clock, the profile layer over a folder of the
// test's own configuration files and the bundle's string tables.

#include "painting/manager/RToolMgr.h"
#include "painting/tools/RTool.h"
#include "painting/tools/ToolServices.h"

#include "audio/RSpatialSound.h"
#include "framework/bitmaps/bmRecord.h"
#include "documents/DocumentServices.h"
#include "framework/config/profile.h"
#include "framework/drawing/dcDraw.h"
#include "framework/events/wkxToolbox.h"
#include "framework/files/files.h"
#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"
#include "framework/graphics/regions.h"
#include "framework/tests/events/EventTestSetup.h"
#include "platform/core/tests/TempFolder.h"
#include "platform/fs/BundlePaths.h"
#include "vdriver/ShellServices.h"
#include "vdriver/packedPoint.h"
#include "vdriver/tests/StageFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace painttest {

using namespace Pictorion;
using Log = std::vector<std::string>;

inline int32_t at(int x, int y) {
    return PackPoint(int16_t(x), int16_t(y));
}

// A 'tCUR' record: the hot spot, the colour-layer flag and the bitmap
// records that follow the 24-byte header.
inline vdtest::Bytes cursorRecord(int16_t hotX, int16_t hotY, uint16_t layer,
                                  const vdtest::Bytes& image, const vdtest::Bytes& color = {}) {
    vdtest::Bytes b(24, 0);
    bmWrite16(&b[2], uint16_t(hotX));
    bmWrite16(&b[4], uint16_t(hotY));
    bmWrite16(&b[8], layer);
    bmWrite32(&b[16], 24 - 8);
    bmWrite32(&b[20], uint32_t(24 + image.size() - 8));
    b.insert(b.end(), image.begin(), image.end());
    b.insert(b.end(), color.begin(), color.end());
    return b;
}

// The shell and the paint zone as the tools see them.
class FakeToolServices : public RToolServices {
  public:
    void TellApplication(RMessage& m) override { application.push_back(m.messageId); }
    bool HasMainWindow() override { return mainWindow; }
    void TellMainWindow(RMessage& m) override { windowMessages.push_back({m.messageId, m.tag}); }
    wkxMenu* MainWindowMenuBar() override { return menuBar; }
    void SetMainWindowMenuBar(wkxMenu* menu) override {
        menuBar = menu;
        ++menuBarsSet;
    }
    void RefreshCanvasHotSpot() override { ++hotSpotRefreshes; }
    void TellHotSpotList(RMessage& m) override { hotSpotMessages.push_back(m.messageId); }
    uint16_t CanvasPort() override { return canvasPort; }
    dcColor CurrentColor() override { return color; }
    RToolSoundSetting SoundSetting() override { return sounds; }
    float DisplayScale() override { return scale; }
    void MarkPageModified() override { ++pageModified; }
    int32_t OpenContentFile(const char* name, int16_t) override {
        opened.push_back(name);
        return 0;
    }
    int32_t CloseContentFile(const char* name) override {
        closed.push_back(name);
        return 0;
    }
    bool CanvasPlacesObject() override { return placing; }
    void TellCanvas(RMessage& m) override { canvasMessages.push_back({m.messageId, uint32_t(m.value)}); }
    int16_t TextureChoice() override { return texture; }
    bool HasCurrentModule() override { return module; }
    void ResetModuleHotSpots() override { moduleLog.push_back("reset"); }
    void RestartModuleHotSpots() override { moduleLog.push_back("restart"); }
    int16_t CurrentPanelEnabled() override { return panelEnabled; }
    void SetCurrentPanelEnabled(int16_t on) override {
        panelEnabled = on;
        moduleLog.push_back(on ? "enable" : "disable");
    }
    void TellModule(uint32_t id) override { moduleLog.push_back(std::to_string(id)); }
    uint16_t ModalDepth() override { return modalDepth; }
    RPage* CurrentPage() override { return page; }

    bool module = true;
    int16_t panelEnabled = 1;
    std::vector<std::string> moduleLog;
    RPage* page = nullptr;
    std::vector<uint32_t> application;
    struct WindowMessage {
        uint32_t id;
        uint32_t tag;
    };
    std::vector<WindowMessage> windowMessages;
    bool mainWindow = true;
    wkxMenu* menuBar = nullptr;
    int menuBarsSet = 0;
    int hotSpotRefreshes = 0;
    std::vector<uint32_t> hotSpotMessages;
    uint16_t canvasPort = 0;
    dcColor color = dcColorBlack;
    RToolSoundSetting sounds = RToolSoundSetting::On;
    float scale = 1.0f;
    int pageModified = 0;
    std::vector<std::string> opened, closed;
    bool placing = false;
    std::vector<WindowMessage> canvasMessages; // id and value
    int16_t texture = 0;
    uint16_t modalDepth = 0;
};

// A sound that logs "play 7", "stop 7"; it plays until stopped or ended.
class FakeSound : public RSpatialSound {
  public:
    explicit FakeSound(int16_t id);
    ~FakeSound() override;
    void Prepare() override { log("prepare"); }
    void Play(int16_t) override {
        playing = true;
        log("play");
    }
    void Stop() override {
        playing = false;
        log("stop");
    }
    bool IsPlaying() const override { return playing; }
    // The sound played to its end.
    void End() { playing = false; }
    bool playing = false;

  private:
    void log(const char* what);
};

// Every fake sound alive, by id, and what was done with them.
struct FakeSounds {
    std::multimap<int16_t, FakeSound*> live;
    Log log;
    static FakeSounds& get() {
        static FakeSounds sounds;
        return sounds;
    }
    FakeSound* find(int16_t id) const {
        auto it = live.find(id);
        return it == live.end() ? nullptr : it->second;
    }
    // The log entries from the marked one on.
    Log since(size_t mark) const { return Log(log.begin() + long(mark), log.end()); }
};

inline FakeSound::FakeSound(int16_t id) : RSpatialSound(id, 0, nullptr, 1, nullptr) {
    FakeSounds::get().live.emplace(id, this);
}
inline FakeSound::~FakeSound() {
    auto& live = FakeSounds::get().live;
    for (auto it = live.begin(); it != live.end(); ++it)
        if (it->second == this) {
            live.erase(it);
            break;
        }
}
inline void FakeSound::log(const char* what) {
    FakeSounds::get().log.push_back(std::string(what) + " " + std::to_string(SoundId()));
}

inline std::unique_ptr<RSpatialSound> makeFakeSound(int16_t id) {
    return std::make_unique<FakeSound>(id);
}

// Drives a tool manager as the main window does: presses, idle passes with
// the mouse where the test puts it, releases and keys. While it lives it is
// the application's view of the mouse.
class ToolDriver : public RApplicationServices {
  public:
    ToolDriver() : previous_(SetApplicationServices(this)) {}
    ~ToolDriver() override { SetApplicationServices(previous_); }

    int32_t GetMouseInCanvas() override { return mouse; }
    RFloatRect CanvasToScreenRect(const RFloatRect& r) override { return r; }
    RFloatRect ScreenToCanvasRect(const RFloatRect& r) override { return r; }
    dcRect GetCanvasRect() override { return ::GetCanvasRect(); }

    void tell(uint32_t id, void* data = nullptr) {
        RMessage m(id, data, 0);
        manager.ListenToMessage(m, 0);
    }
    // Enabled over the canvas rectangle, with the tool current.
    void use(RTool* tool) {
        manager.ResetCanvasRect();
        tell(RToolMgr::kEnableMessage);
        if (tool) tell(RToolMgr::kBornMessage, tool);
    }
    int16_t press(int32_t p, int16_t doubleClick = 0) {
        mouse = p;
        return manager.MouseDown(0, p, doubleClick, 0);
    }
    void move(int32_t p) {
        mouse = p;
        manager.Idle(wkxMilliseconds());
    }
    int16_t release(int32_t p) {
        mouse = p;
        return manager.MouseUp(0, p);
    }
    int16_t key(uint8_t code) { return manager.KeyDown(code); }

    RToolMgr manager;
    int32_t mouse = 0;

  private:
    RApplicationServices* previous_;
};

// The application's view for cursor placements while it lives: the mouse
// where the test puts it, the given canvas rectangle, and a screen that
// shows the canvas twice as large, so a cursor built meanwhile gets shared
// cursor factors of one half.
class HalfScaleCursorServices : public RApplicationServices {
  public:
    explicit HalfScaleCursorServices(const dcRect& canvas)
        : canvas_(canvas), previous_(SetApplicationServices(this)) {}
    ~HalfScaleCursorServices() override { SetApplicationServices(previous_); }
    HalfScaleCursorServices(const HalfScaleCursorServices&) = delete;
    HalfScaleCursorServices& operator=(const HalfScaleCursorServices&) = delete;

    int32_t GetMouseInCanvas() override { return mouse; }
    RFloatRect CanvasToScreenRect(const RFloatRect& r) override {
        return {r.x * 2, r.y * 2, r.width * 2, r.height * 2};
    }
    RFloatRect ScreenToCanvasRect(const RFloatRect& r) override { return r; }
    dcRect GetCanvasRect() override { return canvas_; }

    int32_t mouse = 0;

  private:
    dcRect canvas_;
    RApplicationServices* previous_;
};

// A started 640 x 480 stage whose canvas is the stage's backdrop (what a
// dirty area is restored from), the toolbox on the virtual clock, the tool
// services and fake sounds installed, the bundle's string tables, and the
// profile layer reading "DBSX.ini" and "DBSX.cfg" from a folder the test
// writes.
class ToolTest : public vdtest::StageTest {
  protected:
    void SetUp() override {
        StageTest::SetUp();
        resetHeadlessToolbox(clock);
        ASSERT_EQ(wkxInitToolbox(), 0);
        plat::setMainBundleForTesting(DAUBERY_PAINTING_TEST_BUNDLE);
        fileGlobals().startCount = 0;
        ASSERT_EQ(fileStartup(), 0);
        ASSERT_EQ(profileStartup(), 0);
        fileGlobals().baseFolder = fileSpec(settings.path().c_str(), fileEncodingPOSIX);
        start();
        SetCanvasRect(vdtest::kStage);
        services.canvasPort = state.backdropPort;
        previousServices = SetToolServices(&services);
        previousMaker = RSpatialSound::SetMaker(makeFakeSound);
        FakeSounds::get().log.clear();
    }
    void TearDown() override {
        RSpatialSound::SetMaker(previousMaker);
        SetToolServices(previousServices);
        SetCanvasRect({});
        profileShutdown();
        wkxResetToolboxForTesting();
        StageTest::TearDown();
    }
    // Writes a configuration file of the base folder.
    void writeSettings(const char* name, const std::string& text) {
        std::ofstream(settings / name) << text;
    }
    void advanceMs(int ms) { clock->advance(std::chrono::milliseconds(ms)); }
    // The canvas pixel as 0xAARRGGBB.
    uint32_t canvasPixel(int x, int y) const {
        return dcPortAt(state.backdropPort)->pixMap()->pixel(x, y);
    }

    std::shared_ptr<plat::VirtualClock> clock = std::make_shared<plat::VirtualClock>();
    plat::testing::TempFolder settings;
    FakeToolServices services;
    RToolServices* previousServices = nullptr;
    RSpatialSoundMaker previousMaker = nullptr;
};

// Paints a 5-pixel dot every spacing pixels along the pointer's path and
// shows the circle cursor round a 10-pixel brush.
struct DotTool : RTool {
    DotTool() : RTool(kNoToolId) {}
    void AfterMouseDown(int32_t point, memObject* update, const tToolParams*) override {
        pen = point;
        SetToolRect({0, 0, 10, 10});
        MoveBoundsTo(point);
        BuildCursor(0);
        dot(update);
    }
    void Step(int32_t point, memObject* update) override { DrawLine(LastPoint(), point, update, 0); }
    void Draw(int32_t h, int32_t l, memObject* update) override {
        pen = PackPoint(int16_t(PackedX(pen) + h), int16_t(PackedY(pen) + l));
        dot(update);
    }
    void dot(memObject* update) {
        const int16_t x = PackedX(pen), y = PackedY(pen);
        const dcRect r{int16_t(x - 2), int16_t(y - 2), int16_t(x + 3), int16_t(y + 3)};
        dcFillOval(r, dcColorFromRGB(255, 0, 0), 0);
        rgnSetBoundsUnionRect(update, r);
        dots.push_back(pen);
    }
    int32_t pen = 0;
    std::vector<int32_t> dots;
};

} // namespace painttest

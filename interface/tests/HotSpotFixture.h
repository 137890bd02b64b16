#pragma once
// A started stage over the hot-spot test archive (built from
// fixtures/hotspots.art), with a writable archive in front of it for
// resources a test adds, the main input list, a virtual clock, the event
// layer with one window (the cursors need a main window), a bundle whose
// help lists are the fixtures', and a host whose mouse is the test's. The
// test moves time on with run(), which steps the stage, gives the timers
// their idle time and delivers the queued messages.

#include "vdriver/tests/StageFixture.h"

#include "framework/cursors/CMCursorManager.h"
#include "framework/events/CListener.h"
#include "framework/events/wkDispatcher.h"
#include "framework/events/wkxToolbox.h"
#include "interface/hotspots/HotSpotServices.h"
#include "vdriver/ShellServices.h"
#include "vdriver/packedPoint.h"

#include "platform/core/bundle/Bundle.h"
#include "platform/core/runloop/RunLoop.h"
#include "platform/toolbox/Cursors.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/WindowServer.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace hstest {

using Pictorion::PackPoint;

// A built archive file read into memory and opened in front of the open
// ones; none when it cannot be read.
inline resArchive openArchiveInMemory(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    auto bytes = std::make_shared<std::vector<uint8_t>>(std::istreambuf_iterator<char>(in),
                                                        std::istreambuf_iterator<char>());
    return resOpenStore(std::make_unique<resMemoryStore>(bytes), true);
}
// Closes it however often it was opened.
inline void closeArchiveInMemory(resArchive archive) {
    while (resCloseArchive(archive, false, true) == 0 && resArchiveStore(archive)) {
    }
}

// A listener that writes down what it hears: "id value" (an id with bit
// 31 as "id+double").
class Recorder : public Pictorion::CListener {
  public:
    void ListenToMessage(Pictorion::RMessage& m, int) override {
        std::string line = std::to_string(m.messageId & 0x7FFFFFFF);
        if (m.messageId & 0x80000000u) line += "+double";
        heard.push_back(line + " " + std::to_string(m.value));
        data.push_back(m.data);
        tags.push_back(m.tag);
    }
    // How many times the id was heard.
    int count(uint32_t id) const {
        int n = 0;
        for (const std::string& h : heard)
            if (h.rfind(std::to_string(id) + " ", 0) == 0) ++n;
        return n;
    }
    void clear() {
        heard.clear();
        data.clear();
        tags.clear();
    }
    std::vector<std::string> heard;
    std::vector<void*> data;
    std::vector<uint32_t> tags;
};

// The application's mouse and canvas, and the host's button and screens.
class TestShell : public Pictorion::RApplicationServices, public Pictorion::RHotSpotHost {
  public:
    int32_t GetMouseInCanvas() override { return mouse; }
    Pictorion::RFloatRect CanvasToScreenRect(const Pictorion::RFloatRect& r) override { return r; }
    Pictorion::RFloatRect ScreenToCanvasRect(const Pictorion::RFloatRect& r) override { return r; }
    dcRect GetCanvasRect() override { return canvas; }
    Pictorion::CListener* MainWindow() override { return mainWindow; }
    bool IsMouseButtonDown() override { return buttonDown; }
    Pictorion::IEaselView* CurrentPaintScreen() override { return paintScreen; }
    Pictorion::RHotSpotList* PaintScreenHotSpots(Pictorion::IEaselView*) override {
        return paintList;
    }
    Pictorion::RHotSpotItem* CanvasHotSpotItem(Pictorion::IEaselView*) override {
        return canvasItem;
    }
    bool IsTextPanel(Pictorion::CListener* l) override { return l && l == textPanel; }
    void NotifyApplication(uint32_t message) override { notices.push_back(message); }

    int32_t mouse = 0;
    bool buttonDown = false;
    dcRect canvas{};
    Pictorion::CListener* mainWindow = nullptr;
    Pictorion::IEaselView* paintScreen = nullptr;
    Pictorion::RHotSpotList* paintList = nullptr;
    Pictorion::RHotSpotItem* canvasItem = nullptr;
    Pictorion::CListener* textPanel = nullptr;
    std::vector<uint32_t> notices;
};

class HotSpotTest : public vdtest::StageTest {
  protected:
    void SetUp() override {
        clock = std::make_shared<plat::VirtualClock>();
        plat::RunLoop::resetMain(clock);
        plat::resetEvents();
        plat::resetWindowServer(640, 480);
        plat::resetCursors();
        CMSetCursorManagerForTesting(std::make_unique<CMCursorManager>());
        plat::WindowSpec spec;
        spec.windowClass = plat::WindowClass::Document;
        spec.content = {0, 0, 640, 480};
        window = plat::windowServer().createWindow(spec);
        ASSERT_NE(nullptr, window);
        plat::windowServer().show(window);
        wkxSetMainWindowRef(window);

        built = openArchiveInMemory(DAUBERY_HOTSPOTS_ARCHIVE);
        ASSERT_NE(built, nullptr) << DAUBERY_HOTSPOTS_ARCHIVE;
        // The stage's own archive opens in front of the built one.
        vdtest::StageTest::SetUp();
        plat::Bundle::setMainForTesting(DAUBERY_HOTSPOTS_BUNDLE);
        Pictorion::SetApplicationServices(&shell);
        Pictorion::SetHotSpotHost(&shell);
        Pictorion::SetMainInputList(&inputs);
        Pictorion::GetInteractionRecord() = {};
        Pictorion::SetCursorColor(dcColorBlack);
        start();
        ASSERT_EQ(vdAnimLoad(600, 64, 0, false, -1), 0);
    }
    void TearDown() override {
        Pictorion::wkDispatcher::DispatchPending();
        Pictorion::SetMainInputList(nullptr);
        Pictorion::SetHotSpotHost(nullptr);
        Pictorion::SetApplicationServices(nullptr);
        plat::Bundle::setMainForTesting("");
        vdtest::StageTest::TearDown();
        closeArchiveInMemory(built);
        wkxSetMainWindowRef(nullptr);
        CMSetCursorManagerForTesting(nullptr);
        plat::resetCursors();
        plat::resetWindowServer();
        plat::setWindowManager(nullptr);
    }

    static int32_t at(int x, int y) { return PackPoint(int16_t(x), int16_t(y)); }
    static uint32_t now() { return wkxMilliseconds(); }
    // Moves time on in steps of 10 ms: the stage steps its sprites, the
    // timers get their idle time and the queue is delivered.
    void run(int ms) {
        for (int t = 0; t < ms; t += 10) {
            clock->advance(std::chrono::milliseconds(10));
            vdScreenUpdate(false);
            inputs.IdleAll(now());
            Pictorion::wkDispatcher::DispatchPending();
        }
    }
    void deliver() { Pictorion::wkDispatcher::DispatchPending(); }

    std::shared_ptr<plat::VirtualClock> clock;
    plat::WindowRef window = nullptr;
    resArchive built = nullptr;
    TestShell shell;
    Pictorion::RInputObjectList inputs;
};

} // namespace hstest

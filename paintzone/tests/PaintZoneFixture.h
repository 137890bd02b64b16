#pragma once
// What the paint zone's tests share: the tools' stage fixture (a started
// stage, the headless toolbox, the tools' services, the bundle's string
// tables) with the application's paint-zone services as a fake that logs
// what it is told and holds the current page and module.

#include "paintzone/PaintZoneServices.h"
#include "paintzone/tests/easel/OneToolPanel.h"

#include "documents/pages/RPage.h"
#include "framework/events/wkxApplication.h"
#include "painting/tests/ToolTestSupport.h"
#include "platform/core/tests/TempFolder.h"

#include <filesystem>
#include <string>
#include <unistd.h>

#include <map>
#include <memory>
#include <vector>

namespace paintzonetest {

using namespace Pictorion;

struct FakePaintZone : RPaintZoneServices {
    void TellApplication(RMessage& m) override { application.push_back(m.messageId); }
    RModule* GetCurrentModule() override { return module; }
    RPage* GetCurrentPage() override { return page.get(); }
    void SetCurrentPage(std::unique_ptr<RPage> p) override {
        page = std::move(p);
        ++pagesSet;
    }
    std::unique_ptr<RPage> CreateUntitledPage() override { return nullptr; }
    uint16_t GetOffscreenPort() override { return offscreenPort; }
    dcRect GetCanvasRect() override { return canvasRect; }
    void AddMainWindowListener(CListener* l) override { windowListeners.push_back(l); }
    void RemoveMainWindowListener(CListener* l) override { std::erase(windowListeners, l); }
    int16_t ReportFileError(int32_t code, int32_t) override {
        fileErrors.push_back(code);
        return fileErrorAnswer;
    }
    void SetMenuItemEnabled(int16_t code, bool enabled) override { menus[code] = enabled; }
    bool IsSpeechAvailable() override { return speech; }
    bool IsSmallKidsMode() override { return smallKids; }

    std::vector<uint32_t> application;
    RModule* module = nullptr;
    std::unique_ptr<RPage> page;
    int pagesSet = 0;
    uint16_t offscreenPort = 0;
    dcRect canvasRect{};
    std::vector<CListener*> windowListeners;
    std::vector<int32_t> fileErrors;
    int16_t fileErrorAnswer = 0;
    std::map<int16_t, bool> menus;
    bool speech = false;
    bool smallKids = false;
};

// An application that lets the program quit.
struct QuittingApplication : wkxApplication {
    QuittingApplication() : wkxApplication("Daubery", 0) {}
    wkxEventWindow* eventWindow() override { return nullptr; }
    void getFontData(std::shared_ptr<plat::Value>*) override {}
    int16_t initialize(int32_t, int16_t, char**) override { return 0; }
    wkxEventWindow* mainWindow() override { return nullptr; }
};

// A folder of its own, empty, for a test's pictures; it goes when the test
// process ends.
inline fileSpec pictureFolder(const char* name) {
    return fileSpec(plat::testing::processFolder(name).c_str(), fileEncodingPOSIX);
}

class PaintZoneTest : public painttest::ToolTest {
  protected:
    static constexpr dcRect kCanvas{100, 50, 500, 400};

    void SetUp() override {
        ToolTest::SetUp();
        zone.canvasRect = kCanvas;
        zone.offscreenPort = dcNewMemoryPort(640, 480, 32, nullptr, 0);
        previousZone = SetPaintZoneServices(&zone);
        SetMainInputList(&inputs);
        // The drawing buttons' panels (the real ones are above the paint
        // zone).
        OneToolPanel::Install();
    }
    void TearDown() override {
        ClearToolPanelMakers();
        zone.page.reset();
        SetMainInputList(nullptr);
        SetPaintZoneServices(previousZone);
        dcDisposePort(zone.offscreenPort);
        ToolTest::TearDown();
    }

    FakePaintZone zone;
    RPaintZoneServices* previousZone = nullptr;
    RInputObjectList inputs;
};

} // namespace paintzonetest

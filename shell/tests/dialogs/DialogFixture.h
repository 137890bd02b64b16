#pragma once
// The hot-spot fixture with what the drawn dialogs stand on: a host whose
// answers and notes are fields, and content files that open the dialog
// test layouts (built from ../fixtures/*.art).

#include "interface/tests/HotSpotFixture.h"

#include "interface/hotspots/RSpriteLinks.h"
#include "interface/modules/RScreenParts.h"
#include "shell/dialogs/RDlgHost.h"

#include <algorithm>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace dlgtest {

using namespace Pictorion;

// Where the dialog's picture and buttons are (the layouts' places).
constexpr int16_t kDialogImage = 900;
inline int32_t okPoint() {
    return PackPoint(380, 294);
}
inline int32_t cancelPoint() {
    return PackPoint(260, 294);
}

class FakeDlgHost : public RDlgHost {
  public:
    void SendToApplication(uint32_t id, void*, int16_t) override { sent.push_back(id); }
    IEaselView* CurrentEasel() override { return easel; }
    void SetModalMenus(bool modal) override {
        if (modal) modalMenus = true;
        ++modalMenuCalls;
    }
    bool ModalMenus() override { return modalMenus; }
    void UpdateMenusForModule() override {
        modalMenus = false;
        ++menuUpdates;
    }
    dcRect GetDisplayRect() override { return {0, 0, 640, 480}; }
    bool AudioOutputPresent() override { return audio; }
    int count(uint32_t id) const { return int(std::count(sent.begin(), sent.end(), id)); }

    std::vector<uint32_t> sent;
    IEaselView* easel = nullptr;
    bool modalMenus = false;
    int modalMenuCalls = 0;
    int menuUpdates = 0;
    bool audio = true;
};

// Opens "NAME" as the built layout NAME.qvk of the folder, in front of the
// others.
class LayoutFiles : public RScreenHost {
  public:
    explicit LayoutFiles(std::string folder = DAUBERY_DIALOG_LAYOUTS) : folder_(std::move(folder)) {}
    int16_t OpenContentFile(const char* name, int16_t) override {
        opened.push_back(name);
        std::ifstream in(folder_ + "/" + name + ".qvk", std::ios::binary);
        if (!in) return -43;
        auto bytes = std::make_shared<std::vector<uint8_t>>(std::istreambuf_iterator<char>(in),
                                                            std::istreambuf_iterator<char>());
        resArchive archive = resOpenStore(std::make_unique<resMemoryStore>(bytes), true);
        if (!archive) return -39;
        open[name] = archive;
        return 0;
    }
    void CloseContentFile(const char* name) override {
        closed.push_back(name);
        auto it = open.find(name);
        if (it == open.end()) return;
        while (resCloseArchive(it->second, false, true) == 0 && resArchiveStore(it->second)) {
        }
        open.erase(it);
    }
    void ShowStandardAlert(int16_t) override {}
    void closeAll() {
        while (!open.empty())
            CloseContentFile(open.begin()->first.c_str());
    }
    std::map<std::string, resArchive> open;
    std::vector<std::string> opened, closed;

  private:
    std::string folder_;
};

class DialogTest : public hstest::HotSpotTest {
  protected:
    void SetUp() override {
        hstest::HotSpotTest::SetUp();
        previousHost = SetDlgHost(&host);
        previousFiles = SetScreenHost(&files);
    }
    void TearDown() override {
        SetScreenHost(previousFiles);
        SetDlgHost(previousHost);
        files.closeAll();
        hstest::HotSpotTest::TearDown();
    }
    // A click at the point through the main input list, then time for the
    // button's looks to play and the queue to be delivered.
    void click(int32_t point) {
        shell.mouse = point;
        inputs.OfferMouseDown(0, point, 0, 0);
        inputs.OfferMouseUp(0, point);
        run(400);
    }

    FakeDlgHost host;
    LayoutFiles files;
    RDlgHost* previousHost = nullptr;
    RScreenHost* previousFiles = nullptr;
};

} // namespace dlgtest

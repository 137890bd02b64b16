#pragma once
// The media host's fixture: a new page as the paint zone's current one,
// the alerts and file errors recorded, the scripted file dialogs, a folder
// of this process's to export into, and the export kinds' choices as a new
// user has them.
#include "media/CanvasMediaHost.h"

#include "documents/folders/OpenDialogStuff.h"
#include "documents/tests/pages/SavingFixture.h"
#include "framework/global/NeighbourServices.h"
#include "framework/text/RParamText.h"
#include "paintzone/PaintZoneServices.h"
#include "platform/navigation/ScriptedNav.h"

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace pagetest;
namespace fs = std::filesystem;

struct PageZone : RPaintZoneServices {
    void TellApplication(RMessage& m) override { told.push_back({m.messageId, m.value}); }
    RModule* GetCurrentModule() override { return nullptr; }
    RPage* GetCurrentPage() override { return page; }
    void SetCurrentPage(std::unique_ptr<RPage>) override {}
    std::unique_ptr<RPage> CreateUntitledPage() override { return nullptr; }
    uint16_t GetOffscreenPort() override { return 0; }
    dcRect GetCanvasRect() override { return GetAppCanvasRect(); }
    void AddMainWindowListener(CListener*) override {}
    void RemoveMainWindowListener(CListener*) override {}
    int16_t ReportFileError(int32_t code, int32_t) override {
        fileErrors.push_back(code);
        return 0;
    }
    RPage* page = nullptr;
    std::vector<int32_t> fileErrors;
    // The messages the application was told, with their values.
    std::vector<std::pair<uint32_t, int16_t>> told;
};

struct Alerts : RAlertService {
    int16_t RunAlert(const tString& text, int16_t, int32_t, const tString*, int16_t,
                     int16_t) override {
        std::string shownText = text.cfString() ? text.cfString()->utf8() : std::string();
        // The named parameters alive now fill their places, as the
        // program's alert fills them.
        for (size_t at = shownText.find('$'); at != std::string::npos;) {
            const size_t end = shownText.find('$', at + 1);
            if (end == std::string::npos) break;
            const std::string name = shownText.substr(at + 1, end - at - 1);
            const plat::StringRef value = RParamText::Find(name.c_str());
            if (!value) {
                at = shownText.find('$', end + 1);
                continue;
            }
            shownText.replace(at, end - at + 1, value->utf8());
            at = shownText.find('$', at + value->utf8().size());
        }
        shown.push_back(shownText);
        return answer;
    }
    std::vector<std::string> shown;
    int16_t answer = 1;
};

class MediaHost : public NewPageTest {
  protected:
    void SetUp() override {
        NewPageTest::SetUp();
        zone.page = page.get();
        previousZone = SetPaintZoneServices(&zone);
        previousAlerts = SetAlertService(&alerts);
        plat::setNavService(nav);
        // A folder of this process's: cases run at once in other processes.
        folder = fs::path(spec("").path()).parent_path() /
                 ("exports-" + std::to_string(::getpid()));
        // Empty, whatever an earlier process of the same number left.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The kinds' choices as a new user has them.
        for (int kind : {2, 3, 5, 6, 12, 13, 14})
            Forget(kind);
    }
    static void Forget(int kind) {
        OpenDialogStuff* stuff = OpenDialogStuff::ForKind(kind);
        stuff->formatChoice = 2;
        stuff->exportBytes[0] = stuff->exportBytes[1] = 0;
        stuff->secondOption = 0;
        stuff->fileTypeChoice = 7;
    }
    // Where a scripted press lands, on the export panel's own control.
    static plat::NavStep Press(int16_t control) {
        return plat::NavStep::mouseDown({5, 5}, int16_t(kFirstControl + control));
    }
    static constexpr int16_t kFirstControl = 1000;
    void TearDown() override {
        plat::setNavService(nullptr);
        SetAlertService(previousAlerts);
        SetPaintZoneServices(previousZone);
        // The exports go with the case.
        std::error_code ec;
        fs::remove_all(folder, ec);
        NewPageTest::TearDown();
    }
    bool Choose(std::vector<plat::NavStep> steps, fileSpec* path, ExportRequest* request,
                int16_t kind = 17) {
        nav->push(std::move(steps));
        return host.ChooseDestination(path, request, kind);
    }
    // The alerts shown with the table's text (compared up to its first
    // placeholder).
    std::vector<std::string> Shown(const char* table, const char* key) const {
        tString text;
        GetLocalizedString(text, table, key);
        const std::string wanted = text.cfString() ? text.cfString()->utf8() : std::string();
        const std::string fixed = wanted.substr(0, wanted.find_first_of("$%"));
        std::vector<std::string> found;
        for (const std::string& s : alerts.shown)
            if (s.rfind(fixed, 0) == 0) found.push_back(s);
        return found;
    }
    const plat::NavControlState& Control(int16_t control) {
        return nav->records().back()->controls[int16_t(kFirstControl + control)];
    }

    CanvasMediaHost host;
    PageZone zone;
    Alerts alerts;
    RPaintZoneServices* previousZone = nullptr;
    RAlertService* previousAlerts = nullptr;
    std::shared_ptr<plat::ScriptedNavService> nav = std::make_shared<plat::ScriptedNavService>();
    fs::path folder;
};

} // namespace

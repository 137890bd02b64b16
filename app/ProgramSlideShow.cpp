#include "app/ProgramSlideShow.h"

#include "shell/RAppSeams.h"
#include "shell/RApplication.h"

#include "documents/folders/Paths.h"
#include "documents/pages/RPage.h"
#include "documents/pages/RPageData.h"
#include "documents/users/CurrentUser.h"
#include "documents/users/RPortfolio.h"
#include "flash/movie/RFlash.h"
#include "framework/config/profile.h"
#include "framework/events/RMessage.h"
#include "framework/events/wkxTask.h"
#include "framework/events/wkxToolbox.h"
#include "framework/files/files.h"
#include "media/movie/RMovie.h"
#include "platform/core/Log.h"
#include "slideshow/document/RDocument.h"
#include "slideshow/player/RProgramShowStage.h"
#include "slideshow/player/RSlideShowModule.h"

#include <cstdlib>
#include <ctime>
#include <memory>

namespace Pictorion {

namespace {

constexpr uint32_t kMsgShowPage = 6605;
constexpr int32_t kMaxFolderName = 2050;

RPortfolio* portfolio() { return dynamic_cast<RPortfolio*>(GetCurrentUser()); }

// The effects folder: "EfxDir" of section "Paths" of the resources'
// "DBSX.cfg", inside the resources.
fileSpec effectsFolder() {
    fileSpec base;
    fileSetToBaseFolder(&base);
    const fileSpec settings(base, "DBSX.cfg", fileEncodingPOSIX);
    char name[kMaxFolderName] = {};
    profileGetString(&settings, "Paths", "EfxDir", name, sizeof name, "");
    return name[0] ? fileSpec(base, name, fileEncodingPOSIX) : fileSpec();
}

void backToPaintZone(wkxTask* task, void*) {
    wkxDisposeTask(task);
    RApplication* app = GetApplication();
    if (!app || app->GetCurrentModuleKind() != RModuleKind::Player) return;
    if (app->SwitchModule(kMsgGoToPaintZone) != 0) return;
    if (RModule* easel = app->GetCurrentModule()) {
        RMessage show(kMsgShowPage, nullptr, 0);
        easel->ListenToMessage(show, 0);
    }
}

class ProgramShowHost final : public RSlideShowHost {
  public:
    RDocument* CurrentDocument() override {
        RPortfolio* user = portfolio();
        if (!user) return nullptr;
        if (auto* open = dynamic_cast<RDocument*>(user->GetDocument())) return open;
        return dynamic_cast<RDocument*>(user->GetClosedDocument());
    }
    const RAppState* Modes() override {
        RApplication* app = GetApplication();
        return app ? app->AppState() : nullptr;
    }
    dcRect CanvasRect() override {
        RApplication* app = GetApplication();
        return app ? app->GetCanvasRect() : dcRect{};
    }
    int16_t MaxSlide() override {
        RPortfolio* user = portfolio();
        const int32_t most = user ? user->GetMaxProjectSize() : 0;
        return int16_t(most > 0 && most < RDocument::kMaxSlides ? most : RDocument::kMaxSlides);
    }
    std::unique_ptr<RShowStage> MakeStage(const dcRect& canvas) override {
        RApplication* app = GetApplication();
        Paths* paths = app ? app->GetPaths() : nullptr;
        const fileSpec sounds =
            paths ? paths->GetBundleItemPath(Paths::kSoundTransitionsFilePath) : fileSpec();
        return std::make_unique<RProgramShowStage>(canvas, effectsFolder(), sounds);
    }
    void PostToApplication(uint32_t message, int16_t value) override {
        RApplication* app = GetApplication();
        RModule* module = app ? app->GetCurrentModule() : nullptr;
        if (!module) return;
        RMessage posted(message, nullptr, value);
        posted.target = app;
        module->PostMessage(posted);
    }
    // Back to the builder; until there is one, back to the paint zone and
    // the picture it showed, from the event loop once the show's call has
    // returned (the show's own queued messages go with it).
    void ReturnFromShow() override {
        if (AppSeams().slideShowBuilder) {
            PostToApplication(kMsgGoToPicker, 0);
            return;
        }
        wkxNewTask(&backToPaintZone, nullptr, 0);
    }
    void ShowStarting(const dcRect& canvas) override {
        RMovie::Get()->SetViewRect(canvas);
        if (RFlash* flash = RFlash::GetInstance(true)) flash->SetStageRect(canvas);
    }
    uint32_t Now() override { return wkxMilliseconds(); }
};

decltype(RAppSeams::makePlayer) gShellPlayerMaker;

} // namespace

void InstallSlideShowPlayer() {
    // Each run draws its own surprises.
    std::srand(unsigned(std::time(nullptr)));
    gShellPlayerMaker = AppSeams().makePlayer;
    AppSeams().makePlayer = [] {
        // The picture the paint zone showed keeps what was painted on it,
        // while the canvas still shows it where the paint zone had it,
        // before the show draws over the stage.
        if (RPage* page = AppSeams().paintZonePage())
            if (RPageData* data = page->GetPageData())
                plat::logf(plat::LogLevel::Info, "slide show: the paint zone's picture kept (%d)",
                           int(data->StoreCanvas(0)));
        return std::unique_ptr<RModule>(
            std::make_unique<RSlideShowModule>(std::make_unique<ProgramShowHost>()));
    };
}

void RemoveSlideShowPlayer() {
    if (gShellPlayerMaker) AppSeams().makePlayer = std::move(gShellPlayerMaker);
    gShellPlayerMaker = nullptr;
}

} // namespace Pictorion

/*
 * Joins the slide-show player to the running application and plays the transition dialog's
 * preview. Installing replaces the shell's player maker with one that builds an RSlideShowModule
 * around a ProgramShowHost, and the host answers the player by asking the application and its
 * current user at each call. The preview borrows the same host and stage outside a show, then
 * repaints the builder. Removing takes the dialogs and the previewer out and puts the saved maker
 * back.
 */
#include "app/ProgramSlideShow.h"

#include "app/ProgramSlideDialogs.h"

#include "shell/RAppSeams.h"
#include "shell/RApplication.h"

#include "documents/folders/Paths.h"
#include "documents/users/CurrentUser.h"
#include "documents/users/RPortfolio.h"
#include "flash/movie/RFlash.h"
#include "framework/config/profile.h"
#include "framework/events/RMessage.h"
#include "framework/events/wkxToolbox.h"
#include "framework/files/files.h"
#include "interface/slideshows/BackgroundColors.h"
#include "shell/dialogs/RTransDialogue.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"
#include "media/movie/RMovie.h"
#include "platform/core/Log.h"
#include "slideshow/builder/RPicker.h"
#include "slideshow/document/RDocument.h"
#include "slideshow/player/RProgramShowStage.h"
#include "slideshow/player/RSlideShowModule.h"

#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

namespace Pictorion {

namespace {

constexpr int32_t kMaxFolderName = 2050;

// Null both when there is no current user and when that user is not an RPortfolio, so callers
// check this one result.
RPortfolio* portfolio() { return dynamic_cast<RPortfolio*>(GetCurrentUser()); }

// The effects folder: "EfxDir" of section "Paths" of the resources'
// "DBSX.cfg", inside the resources.
fileSpec effectsFolder() {
    fileSpec base;
    fileSetToBaseFolder(&base);
    const fileSpec settings(base, "DBSX.cfg", fileEncodingPOSIX);
    char name[kMaxFolderName] = {};
    profileGetString(&settings, "Paths", "EfxDir", name, sizeof name, "");
    // An empty name gives an empty fileSpec, not the base folder itself.
    return name[0] ? fileSpec(base, name, fileEncodingPOSIX) : fileSpec();
}

// Keeps no state of its own, so a host can be made wherever one is needed, for a player or for a
// single preview.
class ProgramShowHost final : public RSlideShowHost {
  public:
    RDocument* CurrentDocument() override {
        RPortfolio* user = portfolio();
        if (!user) return nullptr;
        // The open document wins; the closed one is used only when there is no open one of type
        // RDocument.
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
        // The user's limit counts only from 1 up to just below kMaxSlides. Zero, a negative value,
        // a larger one or no user at all gives kMaxSlides, which also keeps the result from being
        // cut by the int16_t cast.
        return int16_t(most > 0 && most < RDocument::kMaxSlides ? most : RDocument::kMaxSlides);
    }
    std::unique_ptr<RShowStage> MakeStage(const dcRect& canvas) override {
        RApplication* app = GetApplication();
        Paths* paths = app ? app->GetPaths() : nullptr;
        // Without an application or its paths the stage is still made, with an empty spec for the
        // sounds.
        const fileSpec sounds =
            paths ? paths->GetBundleItemPath(Paths::kSoundTransitionsFilePath) : fileSpec();
        return std::make_unique<RProgramShowStage>(canvas, effectsFolder(), sounds);
    }
    // The message goes through the current module's queue but is aimed at the application. With no
    // current module it is dropped.
    void PostToApplication(uint32_t message, int16_t value) override {
        RApplication* app = GetApplication();
        RModule* module = app ? app->GetCurrentModule() : nullptr;
        if (!module) return;
        RMessage posted(message, nullptr, value);
        posted.target = app;
        module->PostMessage(posted);
    }
    // Back to the builder, which the show is played from.
    void ReturnFromShow() override { PostToApplication(kMsgGoToPicker, 0); }
    void ShowStarting(const dcRect& canvas) override {
        RMovie::Get()->SetViewRect(canvas);
        if (RFlash* flash = RFlash::GetInstance(true)) flash->SetStageRect(canvas);
    }
    uint32_t Now() override { return wkxMilliseconds(); }
    int32_t ReleaseCurrentDocument() override {
        RPortfolio* user = portfolio();
        return user ? user->SetDocument(nullptr) : 0;
    }
};

// The maker found at install time, held so that removal can put it back.
decltype(RAppSeams::makePlayer) gShellPlayerMaker;

// The transition dialog's preview: the slide on the show's background in
// the canvas rectangle, come on with the chosen transition and sound as
// the show brings it (a surprise drawn apart for each); then the screen
// under the dialog again.
void previewTransition(const RTransDialogue& dialog) {
    ProgramShowHost host;
    RDocument* document = host.CurrentDocument();
    const RDocument::SlideEntry* slide =
        document ? document->FindSlide(dialog.SlideNumber()) : nullptr;
    // A slide that was found also proves that document is not null, which the background lookup
    // below relies on.
    if (!slide) return;
    // Asked for once, so the transition played and the one logged are the same pair.
    const auto [effect, sound] = dialog.PreviewChoice();
    const dcRect canvas = host.CanvasRect();
    std::unique_ptr<RShowStage> stage = host.MakeStage(canvas);
    const BackgroundColor& colour =
        BackgroundColorOf(document->GetConfig().BackgroundColor().Value());
    stage->FillBackground(colour.red, colour.green, colour.blue);
    stage->ShowStage();
    ShowSlide shown{slide->number, slide->file, slide->settings};
    // The builder's sprites over the canvas (the strip, the tray, the dialog
    // itself) step aside while the transition plays, so that it is seen.
    std::vector<vObject*> aside;
    for (vObject* o = vdGetFirstObject(); o; o = o->next) {
        // The intersection is tried on a copy, so the object's own bounds stay as they are.
        dcRect meet = o->bounds;
        // Objects already hidden are left out; otherwise the voShow loop below would reveal
        // sprites that were hidden before the preview began.
        if (!o->hidden && rectSect(meet, canvas)) aside.push_back(o);
    }
    // Hiding waits until the list is complete, so the walk over the objects is finished before any
    // of them changes.
    for (vObject* o : aside)
        voHide(o, true, true);
    vdScreenUpdate(true);
    // If the picture cannot be drawn the transition is skipped, but the sprites are still shown
    // again and the screen restored.
    if (stage->DrawPicture(shown)) stage->PlayTransition(effect, sound);
    for (vObject* o : aside)
        voShow(o, true);
    plat::logf(plat::LogLevel::Info, "builder: previewed transition %d with sound %d",
               int(effect), int(sound));
    // The stage is destroyed before the backdrop is drawn, so the builder paints after the preview
    // has let go of the canvas.
    stage.reset();
    // The builder's backdrop again where the preview drew.
    if (RPicker* builder = RPicker::Current()) builder->DrawBackdrop(builder->Name().cString(), 0);
    vdInvalidateStage();
    vdScreenUpdate(true);
}

} // namespace

void InstallSlideShowPlayer() {
    // Each run draws its own surprises.
    std::srand(unsigned(std::time(nullptr)));
    InstallSlideDialogs();
    RTransDialogue::SetPreviewer(previewTransition);
    // Saved before the assignment below overwrites it.
    gShellPlayerMaker = AppSeams().makePlayer;
    AppSeams().makePlayer = [] {
        // Each player gets a host of its own and owns it, so the host lives as long as its module.
        return std::unique_ptr<RModule>(
            std::make_unique<RSlideShowModule>(std::make_unique<ProgramShowHost>()));
    };
}

void RemoveSlideShowPlayer() {
    // Undoes the installation; the dialogs go first, and with them any transition dialog that
    // could still ask for a preview.
    RemoveSlideDialogs();
    RTransDialogue::SetPreviewer(nullptr);
    if (gShellPlayerMaker) AppSeams().makePlayer = std::move(gShellPlayerMaker);
    gShellPlayerMaker = nullptr;
}

} // namespace Pictorion

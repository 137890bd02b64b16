#include "app/ProgramLayers.h"
#include "app/ProgramSlideShow.h"
#include "app/ProgramTextHost.h"

#include "shell/RAppSeams.h"
#include "shell/RApplication.h"
#include "shell/RStartupSeams.h"
#include "shell/dialogs/RABCTextDlg.h"
#include "shell/dialogs/RDlgEnterName.h"
#include "shell/dialogs/RDlgEnterSnd.h"
#include "shell/dialogs/RDlgWarnings.h"
#include "shell/dialogs/RFlattenDlg.h"
#include "shell/dialogs/RPickBgColorDlg.h"
#include "shell/help/RApplicationHelp.h"
#include "shell/help/RHelpState.h"
#include "shell/window/RDisplayWindow.h"

#include "documents/files/FileMediaServices.h"
#include "documents/files/ReportFileError.h"
#include "documents/folders/OpenDialogStuff.h"
#include "documents/library/RLibrary.h"
#include "documents/users/PortfolioServices.h"
#include "documents/folders/OpenRecentMenu.h"
#include "documents/folders/Paths.h"
#include "documents/pages/RPage.h"
#include "documents/pages/RPageData.h"
#include "documents/pictures/PictureFiles.h"
#include "documents/undo/PathAnimationUndoRecord.h"
#include "flash/movie/RFlash.h"
#include "framework/global/globals.h"
#include "framework/navigation/wkxNavDialogs.h"
#include "framework/printing/wkxPrintDialog.h"
#include "paintzone/print/PrintSettingsStore.h"
#include "documents/prefs/RUserFile.h"
#include "audio/SoundExport.h"
#include "audio/audioLayer.h"
#include "media/CanvasMediaHost.h"
#include "media/IMovieProjectWriter.h"
#include "media/RExporter.h"
#include "media/export/PageMovieExport.h"
#include "media/export/ExportMovieFrames.h"
#include "media/export/SlideShowMovieExport.h"
#include "shell/progress/VDriverProgressDialog.h"
#include "interface/hotspots/RHotSpotList.h"
#include "painting/effects/RBubbleCleaner.h"
#include "painting/manager/RToolMgr.h"
#include "painting/paths/RPointCollectionTool.h"
#include "painting/tools/ToolServices.h"
#include "paintzone/PaintZoneServices.h"
#include "paintzone/canvas/RCanvas.h"
#include "paintzone/canvas/RCanvasDialogs.h"
#include "paintzone/easel/REasel.h"
#include "paintzone/easel/REaselWarning.h"
#include "paintzone/frames/RBMP.h"
#include "media/movie/RMovie.h"
#include "media/movie/RMovieLayer.h"
#include "media/movie/MovieSoundReader.h"
#include "slideshow/builder/RPicker.h"
#include "slideshow/document/RDocument.h"
#include "panels/PronounceDlgMaker.h"
#include "panels/RAudioPanel.h"
#include "panels/RTextPanel.h"
#include "panels/ToolPanels.h"
#include "text/fonts/FontMenuLoader.h"
#include "interface/pickers/PaintColour.h"
#include "framework/menus/wkxMenu.h"
#include "interface/panels/RPanel.h"
#include "vdriver/paths/PathObjectServices.h"
#include "platform/core/Log.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/UserFolders.h"
#include "platform/launch/Launcher.h"
#include "platform/toolbox/AppleEvent.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/Menus.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace Pictorion {

namespace {

RDisplayWindow* mainWindow() {
    RApplication* app = GetApplication();
    return app ? dynamic_cast<RDisplayWindow*>(app->GetMainWindow()) : nullptr;
}

void tellApplication(RMessage& message) {
    if (RApplication* app = GetApplication()) app->ListenToMessage(message, 0);
}

// The page open in the paint zone, kept here until the application's own
// document handling holds it.
std::unique_ptr<RPage>& currentPage() {
    static std::unique_ptr<RPage> page;
    return page;
}

class ProgramPaintZone final : public RPaintZoneServices {
  public:
    void TellApplication(RMessage& message) override { tellApplication(message); }
    RModule* GetCurrentModule() override {
        RApplication* app = GetApplication();
        return app ? app->GetCurrentModule() : nullptr;
    }
    RPage* GetCurrentPage() override { return currentPage().get(); }
    void SetCurrentPage(std::unique_ptr<RPage> page) override { currentPage() = std::move(page); }
    // A new picture under a free untitled name in the user's pictures folder.
    std::unique_ptr<RPage> CreateUntitledPage() override {
        RApplication* app = GetApplication();
        Paths* paths = app ? app->GetPaths() : nullptr;
        if (!paths) return nullptr;
        return NewPage(paths->GetNavigationPath(Paths::kEaselDocumentsPath));
    }
    uint16_t GetOffscreenPort() override {
        RApplication* app = GetApplication();
        return app ? app->OffscreenPort() : 0;
    }
    dcRect GetCanvasRect() override {
        RApplication* app = GetApplication();
        return app ? app->GetCanvasRect() : ::GetCanvasRect();
    }
    void AddMainWindowListener(CListener* listener) override {
        if (RDisplayWindow* window = mainWindow()) window->AddListener(listener);
    }
    void RemoveMainWindowListener(CListener* listener) override {
        if (RDisplayWindow* window = mainWindow()) window->RemoveListener(listener);
    }
    // Shown to the child as the file-error alert; the code goes to the log.
    int16_t ReportFileError(int32_t code, int32_t argument) override {
        plat::logf(plat::LogLevel::Error, "file error %d (%d)", int(code), int(argument));
        return Pictorion::ReportFileError(code, argument);
    }
    void SetMenuItemEnabled(int16_t code, bool enabled) override {
        RApplication* app = GetApplication();
        if (!app) return;
        if (enabled)
            app->EnableMenu(code);
        else
            app->DisableMenu(code);
    }
    bool IsSpeechAvailable() override {
        RApplication* app = GetApplication();
        return app && app->IsSpeechAvailable();
    }
    bool IsSmallKidsMode() override {
        RApplication* app = GetApplication();
        const RAppState* state = app ? app->AppState() : nullptr;
        return state && state->smallKidsMode;
    }
    void SetHelpScreenId(int16_t id) override {
        if (RApplication* app = GetApplication()) app->SetHelpScreenID(id);
    }
    void SetHelpPanelIds(int16_t panel, int16_t mode) override {
        if (RApplication* app = GetApplication()) {
            app->SetHelpPanelID(panel);
            app->SetHelpModeID(mode);
        }
    }
    bool IsMainWindowModal() override {
        RDisplayWindow* window = mainWindow();
        return window && window->GetModalDepth() > 0;
    }
    void SetMenuCommandEnabled(uint32_t command, bool enabled) override {
        RDisplayWindow* window = mainWindow();
        if (wkxMenu* menu = window ? window->menuBar() : nullptr)
            menu->enableItem(command, enabled, true);
    }
    Paths* GetFolderLayout() override {
        RApplication* app = GetApplication();
        return app ? app->GetPaths() : nullptr;
    }
    bool HasSlideShowBuilder() override { return AppSeams().slideShowBuilder; }
    // Automatic help is showing a hint.
    bool IsAutoHelpActive() override { return HelpState().hintBalloon != 0; }
    void ShowRestrictedMenus() override {
        if (RDisplayWindow* window = mainWindow()) window->SetRestrictedMenus();
    }
    void ShowMenuSet(int16_t set) override {
        if (RDisplayWindow* window = mainWindow()) window->SetMenuSet(set);
    }
    void MoveHideItem() override {
        plat::MenuRef from = nullptr, to = nullptr;
        uint16_t at = 0;
        plat::MenuItem* hide = plat::menuBar().findCommand(kHideCommand, &from, &at);
        if (!hide || !from || !plat::menuBar().findCommand(plat::kHICommandQuit, &to) || !to)
            return;
        plat::MenuItem moved = *hide;
        from->deleteItem(at);
        moved.keyEquivalent = 'H';
        moved.modifiers = 0;
        to->insertItem(moved, kHideItemAt - 1);
        hideMoved_ = true;
    }
    void SetApplicationItemsRestricted(bool restricted) override {
        plat::MenuRef menu = nullptr;
        if (!plat::menuBar().findCommand(plat::kHICommandQuit, &menu) || !menu) return;
        if (plat::MenuItem* first = menu->item(1); first && first->commandID)
            plat::menuBar().enableCommand(first->commandID, !restricted);
        if (plat::MenuItem* hide = hideMoved_ ? menu->item(kHideItemAt) : nullptr) {
            hide->enabled = !restricted;
            hide->commandID = restricted ? 0 : kHideCommand;
        }
    }
    // Placing a new object.
    void SetModalMenus(bool modal) override {
        if (RDisplayWindow* window = mainWindow()) window->SetModalMenus(modal);
    }
    void UpdateMenus(int16_t menuSet) override {
        if (RDisplayWindow* window = mainWindow()) window->UpdateMenus(menuSet);
    }

  private:
    static constexpr uint32_t kHideCommand = fourCC("hide");
    static constexpr uint16_t kHideItemAt = 3;
    bool hideMoved_ = false;
};

class ProgramTools final : public RToolServices {
  public:
    void TellApplication(RMessage& message) override { tellApplication(message); }
    bool HasMainWindow() override { return mainWindow() != nullptr; }
    void TellMainWindow(RMessage& message) override {
        if (RDisplayWindow* window = mainWindow()) window->ListenToMessage(message, 0);
    }
    wkxMenu* MainWindowMenuBar() override {
        RDisplayWindow* window = mainWindow();
        return window ? window->menuBar() : nullptr;
    }
    void SetMainWindowMenuBar(wkxMenu* menu) override {
        if (RDisplayWindow* window = mainWindow()) window->setMenuBar(menu);
    }
    void RefreshCanvasHotSpot() override {
        if (REasel* easel = currentEasel(); easel && easel->GetCanvas())
            easel->GetCanvas()->RefreshHotSpot();
    }
    // The stand-in tool panels have no hot-spot list.
    void TellHotSpotList(RMessage&) override {}
    uint16_t CanvasPort() override { return StageCanvasPort(); }
    // Black until the colour picker sets another.
    dcColor CurrentColor() override {
        REasel* easel = currentEasel();
        return easel && easel->HasChosenColor() ? GetCurrentColour()
                                                : dcColorFromRGB(0, 0, 0, 2);
    }
    RToolSoundSetting SoundSetting() override {
        RApplication* app = GetApplication();
        const RAppState* state = app ? app->AppState() : nullptr;
        if (!state) return RToolSoundSetting::NoModeRecord;
        return state->toolSounds ? RToolSoundSetting::On : RToolSoundSetting::Off;
    }
    float DisplayScale() override { return GetCanvasDisplayScale(); }
    void MarkPageModified() override {
        if (RPage* page = currentPage().get()) page->SetModified(1);
    }
    int32_t OpenContentFile(const char* name, int16_t) override {
        return StartupSeams().openContentFile(name);
    }
    int32_t CloseContentFile(const char* name) override {
        StartupSeams().closeContentFile(name);
        return 0;
    }
    bool CanvasPlacesObject() override {
        REasel* easel = currentEasel();
        return easel && easel->IsCanvasEngaged();
    }
    void TellCanvas(RMessage& message) override {
        if (REasel* easel = currentEasel(); easel && easel->GetCanvas())
            easel->GetCanvas()->ListenToMessage(message, 0);
    }
    int16_t TextureChoice() override {
        REasel* easel = currentEasel();
        return easel ? easel->TextureIndex() : 0;
    }
    bool HasCurrentModule() override { return currentModule() != nullptr; }
    void ResetModuleHotSpots() override {
        RModule* module = currentModule();
        if (RHotSpotList* list = module ? module->GetHotSpotList() : nullptr) {
            list->ResetCurrentItem();
            list->StopAnimations();
        }
    }
    void RestartModuleHotSpots() override {
        RModule* module = currentModule();
        if (RHotSpotList* list = module ? module->GetHotSpotList() : nullptr) list->RestartHover();
    }
    int16_t CurrentPanelEnabled() override {
        REasel* easel = currentEasel();
        RPanel* panel = easel ? easel->GetCurrentPanel() : nullptr;
        return panel ? panel->IsEnabled() : -1;
    }
    void SetCurrentPanelEnabled(int16_t enabled) override {
        REasel* easel = currentEasel();
        if (RPanel* panel = easel ? easel->GetCurrentPanel() : nullptr) panel->SetEnabled(enabled);
    }
    RPage* CurrentPage() override { return currentPage().get(); }
    void TellModule(uint32_t id) override {
        if (RModule* module = currentModule()) {
            RMessage message(id, nullptr, 0);
            module->ListenToMessage(message, 0);
        }
    }
    uint16_t ModalDepth() override {
        RDisplayWindow* window = mainWindow();
        return window ? window->GetModalDepth() : 0;
    }

  private:
    static RModule* currentModule() {
        RApplication* app = GetApplication();
        return app ? app->GetCurrentModule() : nullptr;
    }
    static REasel* currentEasel() {
        RApplication* app = GetApplication();
        return app && app->GetCurrentModuleKind() == RModuleKind::Easel
                   ? dynamic_cast<REasel*>(app->GetCurrentModule())
                   : nullptr;
    }
};

// The file dialogs' folders and the Open Recent menu over the application:
// the menu's lists follow the user and the screen, and a chosen entry
// comes back as the program's own open-documents event.
void InstallDocumentFolders() {
    OpenDialogStuff::SetPathsSource([]() -> Paths* {
        RApplication* app = GetApplication();
        return app ? app->GetPaths() : nullptr;
    });
    OpenRecentMenu::Hooks hooks;
    hooks.ideaMachineFolder = [] {
        const fileSpec folder = GetIdeaMachineFolder();
        return folder.isValid() ? std::string(folder.path()) : std::string();
    };
    hooks.open = [](const std::string& path) {
        plat::events().postAppleEvent(plat::makeDocumentsEvent(plat::kAEOpenDocuments, {path}));
    };
    OpenRecentMenu::SetHooks(std::move(hooks));
    RAppSeams& seams = AppSeams();
    seams.computeDefaultFolders = [] { OpenDialogStuff::ResetAllDefaultFolders(); };
    seams.rebuildOpenRecent = [](const std::string& user, int16_t mode) {
        OpenRecentMenu* recent = OpenRecentMenu::Instance();
        const int16_t kind = mode == 0 ? 0 : 1;
        recent->SaveForSwitch(user, kind);
        recent->SwitchUser(user, kind);
    };
    seams.openDocument = [](const std::string& path) {
        RApplication* app = GetApplication();
        return app ? app->OpenDocument(path) : int16_t(1);
    };
    // The picture to mail: the export job's JPEG of the page (the mail
    // flag set while it is written) in a folder of its own in the
    // temporary items folder, which the mail folders' clean-up takes away.
    seams.exportPictureAsJPEG = [](const RPageRef&, const std::string& name) {
        std::vector<std::string> written;
        int error = 0;
        const std::optional<std::string> temporary =
            plat::findSpecialFolder(plat::SpecialFolder::TemporaryItems, true, error);
        if (!temporary) return written;
        std::string folder = *temporary + "/mail-XXXXXX";
        if (!::mkdtemp(folder.data())) return written;
        RExporter exporter;
        SendJob job(exporter, name, fourCC("JPGF"), 0, folder);
        SetMailExport(true);
        job.Run();
        SetMailExport(false);
        written = job.ReleaseClips();
        return written;
    };
    RemoveOldMailCopies();
    // The program's own open, save and print dialogs.
    wkxInstallNavDialogs();
    wkxInstallPrintDialog();
}

// The easel's questions are the warnings dialog's.
class ProgramWarning final : public REaselWarning {
  public:
    ProgramWarning(CListener* owner, uint32_t reply) : dialog_(owner, reply) {}
    void Open(int16_t warningId) override { dialog_.Open(warningId); }
    int16_t Answer() const override { return dialog_.Result(); }
    const void* Identity() const override { return static_cast<const RDlgBase*>(&dialog_); }

  private:
    RDlgWarnings dialog_;
};

// The canvas's dialogs are the shell's.
class ProgramFlatten final : public RCanvasDialog {
  public:
    explicit ProgramFlatten(const RCanvasDialogRequest& r)
        : dialog_(r.owner, r.reply, r.menuItem) {}
    bool Open() { return dialog_.Open() == 0; }
    int16_t Answer() const override { return dialog_.Answer(); }
    std::vector<uint32_t> ObjectKinds() const override { return dialog_.ObjectKinds(); }

  private:
    RFlattenDlg dialog_;
};

class ProgramAlphabet final : public RCanvasDialog {
  public:
    explicit ProgramAlphabet(const RCanvasDialogRequest& r) : dialog_(r.owner, r.reply) {}
    bool Open(const std::string& text) {
        RApplication* app = GetApplication();
        const tString* fallback = app ? &app->GetDefaultABCText() : nullptr;
        const std::string defaultText =
            fallback && fallback->cfString() ? fallback->cfString()->utf8() : std::string();
        return dialog_.Open(text.c_str(), defaultText.c_str()) == 0;
    }
    int16_t Answer() const override { return dialog_.Result(); }
    std::string Text() const override { return dialog_.Text(); }

  private:
    RABCTextDlg dialog_;
};

class ProgramBackgroundColour final : public RCanvasDialog {
  public:
    explicit ProgramBackgroundColour(const RCanvasDialogRequest& r) : dialog_(r.owner, r.reply) {}
    bool Open(RSlideShowDocument* document) { return dialog_.Open(document) == 0; }
    int16_t Answer() const override { return dialog_.Answer(); }

  private:
    RPickBgColorDlg dialog_;
};

std::unique_ptr<RCanvasDialog> MakeProgramCanvasDialog(const RCanvasDialogRequest& r) {
    switch (r.kind) {
    case RCanvasDialogKind::Flatten: {
        auto dialog = std::make_unique<ProgramFlatten>(r);
        if (dialog->Open()) return dialog;
        break;
    }
    case RCanvasDialogKind::Alphabet: {
        auto dialog = std::make_unique<ProgramAlphabet>(r);
        if (dialog->Open(r.alphabetText)) return dialog;
        break;
    }
    case RCanvasDialogKind::BackgroundColour: {
        auto dialog = std::make_unique<ProgramBackgroundColour>(r);
        if (dialog->Open(r.document)) return dialog;
        break;
    }
    }
    return nullptr;
}

// The easel's small-kids name dialog is the page name dialog.
class ProgramNameDialog final : public REaselNameDialog {
  public:
    ProgramNameDialog(CListener* owner, uint32_t reply) : dialog_(owner, reply) {}
    void Open(int16_t prompt, const std::string& initial, NameCheck check,
              int16_t takenWarning) override {
        dialog_.SetNameCheck(std::move(check));
        dialog_.SetWarningId(takenWarning);
        dialog_.Open(prompt, initial.c_str());
    }
    int16_t Answer() const override { return dialog_.Result(); }
    std::string Name() const override { return dialog_.Name(); }
    const void* Identity() const override { return static_cast<const RDlgBase*>(&dialog_); }

  private:
    RDlgEnterName dialog_;
};

// The sound panel's name for a recording: the sound-name dialog.
class ProgramSoundNameDialog final : public REaselNameDialog {
  public:
    ProgramSoundNameDialog(CListener* owner, uint32_t reply) : dialog_(owner, reply) {}
    void Open(int16_t, const std::string& initial, NameCheck, int16_t) override {
        dialog_.Open(initial.c_str());
    }
    int16_t Answer() const override { return dialog_.Result(); }
    std::string Name() const override { return dialog_.Name(); }
    const void* Identity() const override { return static_cast<const RDlgBase*>(&dialog_); }

  private:
    RDlgEnterSnd dialog_;
};

REasel* currentEasel() {
    RApplication* app = GetApplication();
    return app && app->GetCurrentModuleKind() == RModuleKind::Easel
               ? dynamic_cast<REasel*>(app->GetCurrentModule())
               : nullptr;
}

// What moving page objects (an undo of a path step among them) asks of the
// program: the page, its selection and the current panel's frame maker, so
// that the edited object's frame follows. A movie's player follows its
// object's bounds by itself; a path's mirror turns its movie left to right
// without an undo step of its own.
class ProgramPathObjects final : public RPathObjectServices {
  public:
    RPageDataView* CurrentPageData() override {
        RPage* page = currentPage().get();
        return page ? page->GetPageData() : nullptr;
    }
    RPageObjectView* SelectedObject() override {
        RPage* page = currentPage().get();
        RPageData* data = page ? page->GetPageData() : nullptr;
        return data ? data->GetSelectedObject() : nullptr;
    }
    RFrameMaker* FrameMaker() override {
        REasel* easel = currentEasel();
        RPanel* panel = easel ? easel->GetCurrentPanel() : nullptr;
        return panel ? panel->FrameMaker() : nullptr;
    }
    void PlaceMovie(RPageObjectView*, const dcRect&) override {}
    bool FlipMovie(FlashMovieRecord* movie, bool*, RMoviePlacement*) override {
        RFlash* flash = RFlash::GetInstance(false);
        if (!flash || !movie) return false;
        for (RFlashMovie* m : flash->Movies())
            if (m == movie) {
                flash->ApplyFlips(m, 1);
                return true;
            }
        return false;
    }
    uint16_t CanvasPort() override { return StageCanvasPort(); }
};

// The child's own libraries (her backgrounds among them) are library files
// of her folder: the portfolio opens them through this maker, made where
// they are missing. Slide shows and new pictures stay with the services
// that were there before.
class ProgramPortfolioServices final : public RPortfolioServices {
  public:
    class Library final : public RPortfolioLibrary {
      public:
        Library(const fileSpec& file, uint32_t type, bool readOnly)
            : library_(file, type, readOnly, true) {}
        bool FileExists() override { return library_.FileExists() != 0; }
        int32_t CreateFile() override {
            // A child's first library of a kind is made with its folder.
            std::error_code ec;
            std::filesystem::create_directories(
                std::filesystem::path(library_.Path().path()).parent_path(), ec);
            return library_.CreateFile();
        }

      private:
        RLibrary library_;
    };
    // A slide show the portfolio opens is a project document read from its
    // file; none when the file is not a project.
    std::unique_ptr<RPortfolioDocument> MakeDocument(const fileSpec& file) override {
        try {
            return std::make_unique<RDocument>(file, false);
        } catch (int32_t code) {
            plat::logf(plat::LogLevel::Error, "slide show: %s cannot be read (%d)", file.path(),
                       int(code));
            return nullptr;
        }
    }
    std::unique_ptr<RPortfolioLibrary> MakeLibrary(const fileSpec& file, uint32_t type, int16_t,
                                                   int16_t access) override {
        if (!file.isValid()) return nullptr;
        return std::make_unique<Library>(file, type, access == 0);
    }
    std::unique_ptr<RUntitledPage> CreateUntitledPageIn(const fileSpec& folder) override {
        return before ? before->CreateUntitledPageIn(folder) : nullptr;
    }
    RPortfolioServices* before = nullptr;
};

// The sound import's progress while the sound export converts a file.
SoundImportProgress gConvertProgress = nullptr;
int16_t ConvertProgress(int32_t code, double fraction, uint32_t) {
    if (!gConvertProgress || code != 1) return 0;
    return gConvertProgress(1, int32_t(fraction * 65536.0)) == 1 ? 1 : 0;
}

// The program's file media: a frame of an animation's data (the library
// thumbnails of stickers and animations) through a movie of its own; an
// imported sound file converted to AIFF by the sound export (the kinds it
// does not read, an M4A song, by the readers as before).
class ProgramFileMedia final : public RFileMediaServices {
  public:
    int32_t ExportSoundToAIFF(const fileSpec& source, const fileSpec& aiff,
                              SoundImportProgress progress) override {
        if (!source.isValid() || !aiff.isValid())
            return RFileMediaServices::ExportSoundToAIFF(source, aiff, progress);
        gConvertProgress = progress;
        audiolayer::audioExportProgress record{&ConvertProgress, 0};
        const int32_t status = audioExportToFile(
            source, aiff.path(), audiolayer::kExportAiff, audiolayer::kExportNative, &record, 0,
            audiolayer::kExportWhole, 0, audiolayer::kExportWhole);
        gConvertProgress = nullptr;
        if (status == audiolayer::kExportCancelled) return kUserCancelled;
        if (status == 0) return 0;
        return RFileMediaServices::ExportSoundToAIFF(source, aiff, progress);
    }

    void DrawAnimationFrame(uint32_t type, const void* data, uint32_t size, int32_t frame,
                            const dcRect& r) override {
        DrawFlashMovieFrame(data, size, frame, r, type == fourCC("t3DA") ? type : fourCC("tSWF"));
    }
    // The easel is the current screen (the export job's texts and clips
    // follow it).
    bool IsEaselCurrent() override {
        RApplication* app = GetApplication();
        return app && app->IsEaselCurrent();
    }
    RFileMediaServices* before = nullptr;
};

// The Flash movies of the pages: the manager is the pages' Flash layer and
// the media driver's movie services.
void InstallFlashMovies() {
    RFlash* flash = RFlash::GetInstance(true);
    SetFlashMovieLayer(flash);
    SetFlashMovieServices(flash);
}

void RemoveFlashMovies() {
    RFlash* flash = RFlash::GetInstance(false);
    if (flash && GetFlashMovieLayer() == flash) SetFlashMovieLayer(nullptr);
    if (flash) SetFlashMovieServices(nullptr);
}

ProgramFileMedia gFileMedia;
ProgramPaintZone gPaintZone;
ProgramPortfolioServices gPortfolio;
ProgramTools gTools;
ProgramPathObjects gPathObjects;
// Changes to a picture's paths are undo steps.
RPathAnimationUndoService gPathUndo;
// The shell's own easel maker (its stand-in), put back when the layers go.
std::function<std::unique_ptr<RModule>()> gShellEaselMaker;
// The shell's stand-in slide-show builder, put back likewise.
std::function<std::unique_ptr<RModule>()> gShellPickerMaker;

} // namespace

// The font menu: loading starts at log-in, and no menu step runs while a
// stroke is being painted.
void InstallFontMenu() {
    AppSeams().startFontImageLoading = [] {
        FontMenuLoader& loader = FontMenuLoader::SharedInstance();
        loader.SetStrokeCheck([] {
            REasel* easel = currentEasel();
            RToolMgr* tools = easel && easel->GetCanvas() ? easel->GetCanvas()->GetToolManager()
                                                          : nullptr;
            return tools && tools->IsDrawing() != 0;
        });
        loader.SetLoadingEnabled(true);
        loader.SetPacing(FontMenuLoader::kPaceTimed);
    };
}

// The movies of the pages: the one movie manager behind the pages' movie
// layer, its view the canvas.
static std::unique_ptr<RMovieLayer> gMovieLayer;

static void InstallMovies() {
    gMovieLayer = std::make_unique<RMovieLayer>(RMovie::Get(), [] {
        RApplication* app = GetApplication();
        return app ? app->GetCanvasRect() : dcRect{};
    });
    SetPageMovieLayer(gMovieLayer.get());
    // M4A songs are read by the movie decoder: they play and import as sounds.
    RegisterMovieSoundReader();
    // The easel hears a movie start and stop (its edit frame follows).
    RMovie::SetEaselListener(
        []() -> CListener* { return dynamic_cast<REasel*>(PaintZoneCurrentModule()); });
    // The slide shows the paint zone makes and keeps are project documents.
    SetProjectDocumentMaker([](const fileSpec& path) -> std::unique_ptr<REaselProject> {
        try {
            plat::FileStatus st;
            const bool isNew = !path.path() || plat::statPath(path.path(), st) != 0;
            return std::make_unique<RDocument>(path, isNew);
        } catch (int32_t code) {
            plat::logf(plat::LogLevel::Error, "slide show: %s cannot be read (%d)", path.path(),
                       int(code));
            return nullptr;
        }
    });
}

static void RemoveMovies() {
    SetProjectDocumentMaker(nullptr);
    if (GetPageMovieLayer() == gMovieLayer.get()) SetPageMovieLayer(nullptr);
    gMovieLayer.reset();
    RMovie::SetEaselListener(nullptr);
    RMovie::Install(nullptr);
}

void InstallProgramLayers() {
    SetPaintZoneServices(&gPaintZone);
    InstallMovies();
    InstallSlideShowPlayer();
    SetToolServices(&gTools);
    // The bubble button's water cleaner.
    SetBubbleCleanerMaker(
        [](CListener& easel) { return std::make_unique<RBubbleCleaner>(&easel); });
    SetPathObjectServices(&gPathObjects);
    SetPathUndoService(&gPathUndo);
    InstallPathTool();
    InstallApplicationHelp();
    gShellEaselMaker = AppSeams().makeEasel;
    AppSeams().makeEasel = [] { return std::unique_ptr<RModule>(std::make_unique<REasel>()); };
    // The slide-show builder: its screen and its answers to the strip, the
    // undo records and the menus.
    gShellPickerMaker = AppSeams().makePicker;
    AppSeams().makePicker = [] { return std::unique_ptr<RModule>(std::make_unique<RPicker>()); };
    AppSeams().slideShowBuilder = true;
    InstallSlideShowBuilderServices();
    // Each log-in loads that user's page format and print settings (under
    // the user's preferences key, as printing itself looks them up).
    AppSeams().setPrintUserName = [](const std::string&) {
        PrintSettingsStore::Get().SetUser(RUserFile::CopyCurrentUserKey());
    };
    AppSeams().releaseDocuments = [] { currentPage().reset(); };
    AppSeams().showCurrentPage = [] {
        RApplication* app = GetApplication();
        auto* easel = app ? dynamic_cast<REasel*>(app->GetCurrentModule()) : nullptr;
        if (easel && easel->GetCanvas()) easel->GetCanvas()->ChangePage(currentPage().get());
    };
    AppSeams().bitmapDragService = [] { return static_cast<RBitmapDragService*>(RBMP::Get()); };
    AppSeams().confirmEaselSaveChanges = [] {
        REasel* easel = currentEasel();
        return easel ? easel->ConfirmSaveChanges() : int16_t(0);
    };
    AppSeams().keepEaselWorkForQuit = [] {
        REasel* easel = currentEasel();
        return easel ? easel->KeepWorkForQuit() : int32_t(0);
    };
    AppSeams().paintZonePage = [] { return currentPage().get(); };
    AppSeams().closeEaselPanel = [] {
        if (REasel* easel = currentEasel()) easel->CloseCurrentPanel();
    };
    AppSeams().refreshEaselPanel = [] {
        if (REasel* easel = currentEasel()) easel->RefreshCurrentPanel();
    };
    SetEaselWarningMaker([](CListener* owner, uint32_t reply) {
        return std::unique_ptr<REaselWarning>(std::make_unique<ProgramWarning>(owner, reply));
    });
    SetEaselNameDialogMaker([](CListener* owner, uint32_t reply) {
        return std::unique_ptr<REaselNameDialog>(std::make_unique<ProgramNameDialog>(owner, reply));
    });
    InstallDocumentFolders();
    InstallTextEngine();
    InstallFontMenu();
    // New texts and the next typed characters take the text panel's style.
    SetTextPanelStyleSource([](tTextStyle* style) {
        RTextPanel* panel = RTextPanel::Current();
        if (panel && style) *style = panel->Style();
        return panel != nullptr;
    });
    InstallToolPanels();
    RAudioPanel::SetSoundNameDialogMaker([](CListener* owner, uint32_t reply) {
        return std::unique_ptr<REaselNameDialog>(std::make_unique<ProgramSoundNameDialog>(owner, reply));
    });
    SetPronounceDlgMaker([](CListener* owner, uint32_t closing) {
        return std::unique_ptr<IPronounceDlg>(std::make_unique<RPronounceDlg>(owner, closing));
    });
    InstallCanvasMediaHost();
    // A movie export shows its progress in the program's progress dialog.
    SetMovieExportProgress(&VDriverMovieExportProgress);
    // The export job's slide show, the desktop's opener for a finished
    // movie and the video editor's progress dialog. The video-editor
    // framework is not installed yet: Send to a Video Editor says so.
    ExporterSeams& exporter = GetExporterSeams();
    exporter.currentShow = [] {
        RPicker* builder = RPicker::Current();
        return builder ? builder->Document() : nullptr;
    };
    exporter.openFile = [](const std::string& path) {
        return int32_t(plat::openPath(path) == plat::kStatusOK ? 0 : -1);
    };
    exporter.exportProgress = &VDriverExportProgress;
    // A slide-show movie asks about the show's interval with the alert, and
    // takes its transition sounds from the bundle's archive; a movie placed
    // on a page shows its own pictures in exported movies.
    SetIntervalQuestion(&AskAboutShowInterval);
    SetTransitionResources([] {
        TransitionResources resources;
        RApplication* app = GetApplication();
        if (Paths* paths = app ? app->GetPaths() : nullptr)
            resources.soundArchive = paths->GetBundleItemPath(Paths::kSoundTransitionsFilePath);
        return resources;
    });
    InstallExportMovieFrames();
    InstallFlashMovies();
    gFileMedia.before = SetFileMediaServices(&gFileMedia);
    SetCanvasDialogMaker(MakeProgramCanvasDialog);
    if (GetPortfolioServices() != &gPortfolio) {
        gPortfolio.before = GetPortfolioServices();
        SetPortfolioServices(&gPortfolio);
    }
}

void RemoveProgramLayers() {
    SetIntervalQuestion(nullptr);
    SetTransitionResources(nullptr);
    RemoveSlideShowPlayer();
    RemoveMovies();
    if (GetPortfolioServices() == &gPortfolio) SetPortfolioServices(nullptr);
    gPortfolio.before = nullptr;
    RemoveCanvasMediaHost();
    RemoveFlashMovies();
    SetFileMediaServices(gFileMedia.before);
    gFileMedia.before = nullptr;
    SetCanvasDialogMaker(nullptr);
    // The lists reach the user's dictionary while the preferences still work.
    RemoveToolPanels();
    RAudioPanel::SetSoundNameDialogMaker(nullptr);
    SetPronounceDlgMaker({});
    RemoveTextEngine();
    OpenRecentMenu::DeleteInstance();
    OpenDialogStuff::ReleaseAllTexts();
    OpenDialogStuff::SetPathsSource(nullptr);
    if (gShellEaselMaker) AppSeams().makeEasel = std::move(gShellEaselMaker);
    gShellEaselMaker = nullptr;
    RemoveSlideShowBuilderServices();
    if (gShellPickerMaker) AppSeams().makePicker = std::move(gShellPickerMaker);
    gShellPickerMaker = nullptr;
    AppSeams().slideShowBuilder = false;
    AppSeams().setPrintUserName = [](const std::string&) {};
    AppSeams().releaseDocuments = [] {};
    AppSeams().showCurrentPage = [] {};
    AppSeams().bitmapDragService = [] { return static_cast<RBitmapDragService*>(nullptr); };
    AppSeams().confirmEaselSaveChanges = [] { return int16_t(0); };
    AppSeams().keepEaselWorkForQuit = [] { return int32_t(0); };
    AppSeams().paintZonePage = [] { return static_cast<RPage*>(nullptr); };
    AppSeams().closeEaselPanel = [] {};
    AppSeams().refreshEaselPanel = [] {};
    AppSeams().startFontImageLoading = [] {};
    SetEaselWarningMaker(nullptr);
    SetEaselNameDialogMaker(nullptr);
    currentPage().reset();
    if (GetToolServices() == &gTools) SetToolServices(nullptr);
    SetBubbleCleanerMaker(nullptr);
    if (GetPathObjectServices() == &gPathObjects) SetPathObjectServices(nullptr);
    SetPathUndoService(nullptr);
    if (GetPaintZoneServices() == &gPaintZone) SetPaintZoneServices(nullptr);
}

} // namespace Pictorion

#pragma once
// Pictorion::RPicker: the slide-show builder screen ("Picker"). It shows
// the current slide show's slides in the strip (cell n is slide n + 1),
// lets the child move, cut, copy, paste and add slides, play the show,
// open a slide in the easel, and start, open and save slide shows. The
// slide show is the portfolio's current document; every change to its
// slides is an undo step.

#include "framework/events/RTimer.h"
#include "interface/modules/IPickerView.h"
#include "interface/modules/RModule.h"
#include "interface/slideshows/RSlideShowDocument.h"
#include "platform/core/Value.h"
#include "slideshow/document/RDocument.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ProjectConfigFile;
class vObject;

namespace Pictorion {

class RBBitmapScroller;
class RBMOBitmapScroller;
class RCanvasDialog;
class RPortfolio;
class RPage;
class RPortfolioEntry;
class UndoManager;
class UndoRecord;
class DurationData;
class TransitionData;
struct DragRecord;

class RPicker : public RModule, public IPickerView {
  public:
    // The screen's stage id (its backdrop and animation), its buttons.
    static constexpr int16_t kScreenId = 5000;
    static constexpr int16_t kButtonRecord = 888;
    static constexpr int16_t kPlayButton = 5232;
    static constexpr int16_t kUndoButton = 5241;
    static constexpr int16_t kRedoButton = 5244;
    static constexpr int16_t kHelpButton = 5180;
    // The button that switches the strip's view (chosen in the second one).
    static constexpr int16_t kViewButton = 5269;
    // The sign on the cork board: it comes up when the builder opens and
    // hops when something was thrown away; both end at rest.
    static constexpr int16_t kLogoArrives = 5005;
    static constexpr int16_t kLogoHops = 5006;
    // The plate naming the show's background sound.
    static constexpr int16_t kSoundPlate = 5289;
    // The messages it takes.
    static constexpr uint32_t kMsgQuit = 107;
    static constexpr uint32_t kMsgUndo = 302;
    static constexpr uint32_t kMsgRedo = 303;
    static constexpr uint32_t kMsgAddPictureButton = 1343;
    static constexpr uint32_t kMsgNewShow = 1365;
    static constexpr uint32_t kMsgNewShowNoAsk = 1367;
    static constexpr uint32_t kMsgPlay = 1370;
    // The slides read again from the show as it stands (before playing,
    // exporting and publishing).
    static constexpr uint32_t kMsgRevertToSaved = 1461;
    // A pasted slide whose picture went: the warning 7537.
    static constexpr uint32_t kMsgPasteFailed = 1440;
    static constexpr int16_t kPasteFailedWarning = 7537;
    static constexpr uint32_t kMsgSaveButton = 1373;
    static constexpr uint32_t kMsgCompactCells = 1455;
    static constexpr uint32_t kMsgWarningClosed = 1438;
    static constexpr uint32_t kMsgDialogClosed = 1450;
    static constexpr uint32_t kMsgTrayEntry = 19500;
    static constexpr uint32_t kMsgOpenTrayEntry = 19501;
    static constexpr uint32_t kMsgSlidesRestored = 1447;
    static constexpr uint32_t kMsgSlidesReapplied = 1448;
    static constexpr uint32_t kMsgLeaveToEasel = 5567;
    static constexpr uint32_t kMsgToEasel = 5568;
    static constexpr uint32_t kMsgPlayShow = 5570;
    static constexpr uint32_t kMsgLogin = 5576;
    static constexpr uint32_t kMsgEditSlide = 5598;
    static constexpr uint32_t kMsgEditKeptSlide = 5599;
    static constexpr uint32_t kMsgSave = 6604;
    static constexpr uint32_t kMsgOpenProject = 6605;
    static constexpr uint32_t kMsgAddPicture = 6648;
    static constexpr uint32_t kMsgCut = 6622;
    static constexpr uint32_t kMsgCopy = 6623;
    static constexpr uint32_t kMsgPaste = 6624;
    static constexpr uint32_t kMsgBackgroundColor = 6634;
    static constexpr uint32_t kMsgSaveAs = 6645;
    // The help button, the Help key, and help mode ended.
    static constexpr uint32_t kMsgHelpButton = 1374;
    static constexpr uint32_t kMsgHelpKey = 6640;
    static constexpr uint32_t kMsgHelpStopped = 5589;
    // The strip's view switched; the view remembered.
    static constexpr uint32_t kMsgToggleStripView = 1371;
    static constexpr uint32_t kMsgFirstStripView = 1530;
    static constexpr uint32_t kMsgSecondStripView = 1531;
    static constexpr uint32_t kMsgRememberStripView = 1397;
    // The show's background sound: chosen in the music panel (1369 asks
    // for it after the current event, 1521 runs the panel), taken away
    // (1522); the background-sound button on the shelf.
    static constexpr uint32_t kMsgBackgroundMusic = 1369;
    static constexpr uint32_t kMsgMusicImport = 1521;
    static constexpr uint32_t kMsgRemoveBackgroundSound = 1522;
    static constexpr int16_t kMusicButton = 5286;
    // A picture (111) or a movie (113) brought in as a new slide.
    static constexpr uint32_t kMsgImportMedia = 6613;
    static constexpr int16_t kImportPictureKind = 111, kImportMovieKind = 113;
    // The other commands: slide dialogs, printing, export, publishing.
    static constexpr uint32_t kMsgTransitionDialog = 1340;
    static constexpr uint32_t kMsgTimingDialog = 1341;
    static constexpr uint32_t kMsgOptionsDialog = 1342;
    static constexpr uint32_t kMsgPrint = 1372;
    static constexpr uint32_t kMsgPageSetup = 1520;
    static constexpr uint32_t kMsgExport = 6615;
    static constexpr uint32_t kMsgExportMovie = 6616;
    static constexpr uint32_t kMsgVideoEditor = 6617;
    static constexpr uint32_t kMsgPublish = 6666;
    // The friends' timer: every 3 to 7 seconds one of them does something.
    static constexpr uint32_t kMsgCharacterTimeOut = 0x544F7574; // 'TOut'
    static constexpr uint32_t kCharacterLeastMs = 3000, kCharacterGreatestMs = 7000;
    // Each friend at rest, and what it does: the cat waves, the snail
    // peeks, the bird flaps or sings.
    static constexpr int16_t kCatRest = 5170, kCatWaves = 5171;
    static constexpr int16_t kSnailRest = 5172, kSnailPeeks = 5173;
    static constexpr int16_t kBirdRest = 5174, kBirdFlaps = 5175, kBirdSings = 5176;
    // The undo steps' names.
    static constexpr uint32_t kCutAction = 0x70445047;   // 'pDPG'
    static constexpr uint32_t kPasteAction = 0x70505047; // 'pPPG'
    static constexpr uint32_t kMoveAction = 0x704D5047;  // 'pMPG'

    // A file chosen in the media import job's open dialog: none when
    // cancelled.
    struct ChosenMedia {
        fileSpec file;
        uint32_t type = 0;
        int32_t placement = 0;
    };

    // What the builder asks of the program around it; tests put fakes in.
    struct Host {
        // The alert with the text, of the kind: the answer.
        std::function<int16_t(const std::string& text, int16_t kind)> alert;
        // The save dialog for a slide show with the proposed name: the
        // chosen path, empty when cancelled.
        std::function<std::string(const std::string& name)> chooseSaveFile;
        // The open dialog for pictures (kind 116) or slide shows (101):
        // the chosen path, empty when cancelled.
        std::function<std::string(int16_t dialogKind)> chooseOpenFile;
        // Whether a file dialog can run now: not while the program ends
        // (its dialogs close at once then).
        std::function<bool()> dialogsRun;
        // Whether the file is a picture (or an idea) the page reader takes.
        std::function<bool(const fileSpec& file)> isPicture;
        // The thumbnail of a picture file as a bitmap record (the strip
        // frees it); null when it has none.
        std::function<void*(const fileSpec& picture)> thumbnail;
        // A message to the application, queued.
        std::function<void(uint32_t id, std::shared_ptr<void> data, void* pointer, int16_t value)>
            post;
        // File > Export as a Movie…: the save panel for the movie with the
        // show's name (the chosen path, empty when cancelled), and the show
        // written there as a movie (its status and the "FileStrings" text
        // to show, empty when none).
        std::function<std::string(const std::string& name)> chooseMovieFile;
        std::function<std::pair<int32_t, std::string>(RDocument& show, const std::string& path)>
            writeMovie;
        // Whether the slide's picture holds only still things (nothing
        // that moves or plays over time); none: the picture is read.
        std::function<bool(const fileSpec& picture)> onlyStill;
        // The show written as the file (checking first that its own file
        // was not changed on the disk): the document's code; none: the
        // document writes itself.
        std::function<int32_t(RDocument& show, const fileSpec& file, bool checkDisk)> writeShow;
        // The music panel of the builder (one song): true with the song and
        // the panel's options (none when it gave none). Throws RMediaStatus
        // (kMusicLibraryMissing when there are no songs).
        std::function<bool(fileSpec* song, plat::ValueRef* options)> chooseSong;
        // The child's Music folder shown; false when it cannot be.
        std::function<bool()> openMusicLibrary;
        // The media import job's open dialog of the kind (111 pictures, 113
        // movies) in the folder kind (15, 16).
        std::function<ChosenMedia(int16_t dialogKind, int32_t folderKind)> chooseMedia;
        // A new untitled page with the chosen file imported onto it; none
        // when the import failed (the job has told the child).
        std::function<std::unique_ptr<RPage>(const ChosenMedia& media)> importMedia;
        // The page saved as the file: 0, or the failure.
        std::function<int32_t(RPage& page, const fileSpec& file)> savePage;
        // The child's pictures folder, where imported slides are kept.
        std::function<fileSpec()> picturesFolder;
    };
    // The program's own host (the real dialogs, alerts and queue).
    static Host ProgramHost();

    explicit RPicker(Host host = ProgramHost());
    ~RPicker() override;

    // The builder that is open now, none when none is.
    static RPicker* Current();

    // ---- the module ----
    int16_t Open() override;
    void ListenToMessage(RMessage& message, int value) override;
    int16_t RequestQuit() override;
    int16_t OpenFile(const fileSpec& file) override;
    // File > Print… and Page Setup…: the slides through the run's print
    // settings (PickerPrint.cpp).
    int16_t Print() override;
    int16_t PageSetup() override;
    // Put a Video on the Web…: the slides read again, then the checks (a
    // single slide without a transition where nothing moves is refused;
    // slides waiting for a click are asked about once), then the publishing
    // window over the slide show, or the alert that it is not ready when the
    // installation has no service.
    void Publish();
    // The slides read again from the show as it stands (its unsaved changes
    // kept), or from its file when it has none, the strip where it was.
    void RevertToSaved();

    // ---- what the menus read ----
    int16_t SlideCount() override;
    bool HasSlideStrip() override { return strip_ != nullptr; }
    bool SlideAfterSelectionExists() override;

    // ---- the slide show ----
    RDocument* Document() const;
    RBMOBitmapScroller* Strip() const { return strip_.get(); }
    RBBitmapScroller* Tray() const { return tray_.get(); }
    // The tray filled again with the child's saved slide shows, by name,
    // the shown one selected.
    void FillTray();
    // The strip filled again from the document (thumbnails, icons, labels).
    void RebuildStrip();
    // The cell's label: "%-2.1f" of the interval, a blank and the unit for
    // a slide that waits its time (advance 0), else the advance's text.
    static std::string SlideLabel(const SlideSettings& settings,
                                  const std::vector<std::string>& labels);

    // ---- the file operations ----
    // A new untitled slide show, asking first to save the shown one unless
    // told not to.
    void NewSlideShow(bool ask);
    // 0 saved or nothing to save; 1 cancelled; else the failure.
    int32_t AskToSave(const char* textKey = "SaveProjectPrompt");
    // AskToSave of the open builder, else of one made for the question (the
    // player asks at shutdown, when no builder is open).
    static int32_t AskToSaveShow(const char* textKey = "SaveProjectPrompt", Host host = ProgramHost());
    int32_t SaveProject(bool askName);
    // The program ends without a question (its window closed): a show with
    // changes is saved, one never saved under its own name in the child's
    // shows folder (a free name there when it is taken), and listed in her
    // portfolio. Alerts nothing. 0 kept or nothing to keep, else the failure.
    int32_t KeepForQuit();
    // KeepForQuit of the open builder, else of one made for it.
    static int32_t KeepShowForQuit(Host host = ProgramHost());
    int32_t OpenProjectFile(const fileSpec& file, bool ask);
    // A tray show whose file went: REMOVE takes it off, FIND looks for it.
    void OpenMissingTrayEntry(const fileSpec& file);
    // A tray show thrown away after a question (dragged onto the trash).
    void DeleteTrayShow(const fileSpec& file);
    void AddPictureSlide();
    // File > Export…: the show written with copies of its pictures and its
    // sound into a folder of the chosen name (the show in it named after
    // it). 0, or the failure (told; a folder made for it goes again).
    int32_t ExportAsFolder();
    // File > Export… (kind 18) through the program's export job, whose
    // panel chooses the movie or the project folder; `movie` presets the
    // slide-show movie. (Export as a Movie… has its own panel.)
    static constexpr int16_t kExportKindShow = 18;
    void ExportThroughMedia(int16_t kind, bool movie);
    // File > Send to a Video Editor…: the show through the program's export
    // job (its panel, then the project writer); a failure is told, a
    // destination changed meanwhile asks, and EXPORT AS tries again.
    void SendToVideoEditor();
    // The strip's two views: 0 every card with its transition picture and
    // time label as buttons, 1 the pictures alone, a card's buttons shown
    // while the pointer is over it. Switched by the view button; the view
    // is remembered for the builder that comes back after a show, and
    // forgotten when the builder is left for the easel.
    void ToggleStripView();
    int16_t StripView() const { return stripView_; }
    static int16_t RememberedStripView();
    // File > Export as a Movie…: the show as a movie of the chosen name.
    // 0, or the failure (told; the file goes again).
    int32_t ExportAsMovie();
    // Where a new slide goes: the selected cell (its slide is replaced),
    // else the first free place; 0 when all are taken.
    int16_t PlaceForNewSlide() const;
    // Where a show is kept without the save dialog: its own file in its
    // folder (else the child's shows folder) when none is there yet, else a
    // free name beside it; none without such a folder.
    fileSpec PlaceToKeep(const RDocument& document) const;

    // ---- the new slides' settings ----
    // What a new slide takes: the child's preferences ("Transition Effect",
    // "Transition Sound Effect", "Slide Show Interval"), read on first use;
    // a dialog's apply-to-all changes them. Customised once a transition
    // was applied to all: the show's first slide then keeps it.
    static const SlideSettings& NewSlideDefaults();
    static bool NewSlideDefaultsCustomised();
    static void SetNewSlideDefaults(const SlideSettings& settings, bool customised);
    // Read again from the preferences, not customised (a new or opened show).
    static void ResetNewSlideDefaults();

    // The trash on the stage again after it flapped its lid.
    void ShowTrash();
    // The sign plays the image (kLogoArrives, kLogoHops); the image it shows
    // (0 without it), and whether it rests at the end of its play.
    void PlayLogo(int16_t image);
    int16_t LogoImage() const;
    bool LogoResting() const { return logoResting_; }
    // The sign's play came to its end.
    void OnLogoFrame();
    // The name of the show's background sound on its plate, "No Sound"
    // without one.
    void ShowBackgroundSound();
    const std::string& SoundName() const { return soundName_; }
    // Background Music…: the music panel's song becomes the show's
    // background sound with the panel's range, its name on the plate. No
    // songs: the child may open her Music folder. No undo step.
    void ChooseBackgroundMusic();
    // The show's background sound taken away ("No Sound" on the plate).
    void RemoveBackgroundSound();
    // The panel's options as the show keeps them: "kStartTimePercentKey"
    // (0 when absent), "kStopTimePercentKey" and "kFadeOutStartPercentKey"
    // (1), "kIsSoundLoopedKey" (looped when absent).
    static BackgroundSoundSettings MusicOptions(const plat::ValueRef& options);
    // A picture (111) or a movie (113) chosen in the import dialog, put
    // on a new page kept in the child's pictures folder under the file's
    // name, which becomes the selected cell's slide (one undo step). 1 for
    // another kind, without a selection, cancelled or a failed import
    // (told by the importer); a failed save is told and answered.
    int32_t ImportMediaSlide(int16_t kind);
    // Help mode on the builder's screen (the help button, the Help key).
    void StartHelp();

    // ---- the per-slide dialogs ----
    // The transition (1340), timing (1341) or options (1342) dialog for the
    // slide in the cell (-1: the selected one), from the strip's buttons and
    // the Slide Show menu.
    void OpenSlideDialog(uint32_t which, int16_t cell);

    // ---- the three friends ----
    // They come onto the stage at rest and the timer starts.
    void StartCharacters();
    // Friend `which` (0 the cat, 1 the snail, 2 the bird) does something:
    // the image it plays.
    int16_t CharacterActs(int32_t which);
    const RandomPeriodicTimer& CharacterTimer() const { return characterTimer_; }
    // The image friend `which` shows now (0 without it).
    int16_t CharacterImage(int32_t which) const;

    // What OpenSlideDialog asks first: the program opens the dialog of
    // 1340, 1341 or 1342 for the selected slide; true when it took it.
    using SlideDialogOpener = std::function<bool(uint32_t command, RPicker& builder)>;
    // Installs the opener (none: the child is told they are not ready);
    // answers the previous one.
    static SlideDialogOpener SetSlideDialogOpener(SlideDialogOpener opener);
    // The slides were changed from outside the builder (a dialog's
    // answer): one undo step back to `before` (none for action 0), and
    // the strip again.
    void SlidesChanged(uint32_t action, std::unique_ptr<ProjectConfigFile> before);
    // The same with the undo step made by the caller (one for many slides).
    void PushSlidesStep(std::unique_ptr<UndoRecord> step);
    // A slide's time or transition set from outside (an undo step's
    // message, 2010 and 2011): the slide selected, its entry written, its
    // card's label or picture shown again.
    void ApplyTimingFromStrip(const DurationData& timing);
    void ApplyTransitionFromStrip(const TransitionData& transition);

    // ---- the slide clipboard ----
    void CutOrCopySlide(bool cut);
    void PasteSlide();
    void CloseGaps();
    bool HasClip() const { return clip_ != nullptr; }

  private:
    static SlideDialogOpener& slideDialogOpener();
    // The shown slide show's name on its plate.
    void showName();
    static void drawName(vObject* sprite);
    static void drawSoundName(vObject* sprite);
    void setHelpButton(int16_t event);
    RPortfolio* portfolio() const;
    // The portfolio's slide-show entry for the file, none when it has none.
    RPortfolioEntry* portfolioEntry(const fileSpec& file) const;
    // The show off the tray, the portfolio, the recent and saved shows.
    void forgetShow(const fileSpec& file);
    void takeDocument(std::unique_ptr<RDocument> document);
    void showDocument();
    void openLastProject();
    // The questions about the missing pictures of a show being read.
    RDocument::MissingPictureQuestions missingPictureQuestions();
    void onStripRecord(const DragRecord& record);
    void editSelectedSlide();
    void leaveToEasel();
    void play();
    // An undo step with the project as it was before the change.
    void pushUndo(uint32_t action, std::unique_ptr<ProjectConfigFile> before);
    void updateButtons();
    // The trash flaps its lid: something was thrown away.
    void gulp();
    void selectCell(int16_t cell);
    int16_t selectedCell() const;
    // OpenProjectFile's code: 0 opened; 1 nothing (no file, cancelled);
    // 10300 not readable; else the project reader's code (told).
    int32_t openProject(const fileSpec& file, bool ask);
    // Slide `number`'s settings changed and its entry written, the slide
    // selected: its new settings, none without the slide.
    std::optional<SlideSettings> changeSlide(int16_t number,
                                             const std::function<void(SlideSettings&)>& change);
    // The file-error alert for the code with "file" the name: its answer.
    int16_t fileError(int32_t code, const std::string& name);
    int16_t alert(const char* table, const char* key, int16_t kind, const std::string& file = {},
                  const char* parameter = "file");
    // The manager of its undo steps: its own once open, else the
    // application's top one.
    UndoManager* undo() const;

    Host host_;
    std::unique_ptr<RBMOBitmapScroller> strip_;
    // The tray of the child's slide shows, and its entries (name, file).
    std::unique_ptr<RBBitmapScroller> tray_;
    struct TrayItem;
    std::vector<std::unique_ptr<TrayItem>> trayItems_;
    int16_t nameSprite_ = 0;
    uint32_t nameFont_ = 0;
    uint32_t soundFont_ = 0;
    std::string shownName_;
    // The dialog open over the builder, at most one.
    std::unique_ptr<RCanvasDialog> dialog_;
    std::vector<std::string> labels_;
    // The project as it was after the last change the builder made or saw.
    std::unique_ptr<ProjectConfigFile> shown_;
    struct Clip {
        fileSpec file;
        SlideSettings settings;
        int16_t cell = -1;
    };
    std::unique_ptr<Clip> clip_;
    UndoManager* undo_ = nullptr;
    bool opened_ = false;
    // Saving without dialogs or alerts (the program ends).
    bool keeping_ = false;
    int16_t stripView_ = 0;
    int16_t characters_[3] = {0, 0, 0};
    int16_t trash_ = 0;
    int16_t gulp_ = 0;
    int16_t logo_ = 0;
    bool logoResting_ = false;
    int16_t soundSprite_ = 0;
    std::string soundName_;
    RandomPeriodicTimer characterTimer_;
};

// The builder's answers for the strip, the undo records and the menus:
// the portfolio's slide show, the builder while it is current.
void InstallSlideShowBuilderServices();
void RemoveSlideShowBuilderServices();

} // namespace Pictorion

/*
 * Runs the slide-show builder's screen: a strip of slide cards, a tray of the child's saved shows,
 * and the menus, buttons and drags that act on them. Commands arrive in ListenToMessage and change
 * the document, which belongs to the current user's portfolio and is looked up again through
 * Document(). A change to the slides follows one pattern: copy the project, change the document,
 * give the copy to pushUndo, then rebuild the strip. Dialogs, file choosers and messages to the
 * application go through the Host callbacks, so the same logic also serves a builder made only to
 * ask about saving. Cells on the strip count from 0 and slide numbers from 1, so most calls
 * between the two add or take away one.
 */
#include "slideshow/builder/RPicker.h"

#include "documents/DocumentServices.h"
#include "documents/clipboard/ClipList.h"
#include "documents/file/RPcnFile.h"
#include "documents/folders/Paths.h"
#include "documents/folders/RSaveAs.h"
#include "documents/folders/RecentDocuments.h"
#include "documents/pages/PageFileTypes.h"
#include "documents/pages/RPage.h"
#include "documents/prefs/RUserFile.h"
#include "documents/prefs/SavedSlideShows.h"
#include "documents/undo/SlideShowUndoRecords.h"
#include "documents/undo/UndoManager.h"
#include "documents/users/CurrentUser.h"
#include "documents/users/RPortfolio.h"
#include "framework/bitmaps/DecompressImageHandle.h"
#include "framework/events/RMessage.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"
#include "framework/memory/memory.h"
#include "framework/navigation/NavigationBase.h"
#include "framework/text/RParamText.h"
#include "interface/buttons/RButton.h"
#include "interface/hotspots/RSpriteLinks.h"
#include "framework/drawing/dcDraw.h"
#include "framework/graphics/dcText.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/ports.h"
#include "vdriver/ShellServices.h"
#include "vdriver/vObject.h"
#include "interface/scrollers/DragRecord.h"
#include "interface/scrollers/RBBitmapScroller.h"
#include "interface/scrollers/RBMOBitmapScroller.h"
#include "interface/scrollers/RScroller.h"
#include "interface/text/StringList.h"
#include "media/export/ExportDestination.h"
#include "media/export/MovieDestinationPanel.h"
#include "media/export/SlideShowMovieExport.h"
#include "documents/files/FileTypes.h"
#include "media/import/RMediaImporter.h"
#include "media/library/ImportPanels.h"
#include "paintzone/PaintZoneServices.h"
#include "paintzone/canvas/RCanvasDialogs.h"
#include "paintzone/canvas/RCanvasMedia.h"
#include "platform/core/Log.h"
#include "platform/fs/FileSystem.h"
#include "slideshow/document/RDocument.h"
#include "vdriver/vdCore.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <filesystem>
#include <utility>
#include <strings.h>
#include <unistd.h>

namespace Pictorion {

namespace {

namespace fs = std::filesystem;

// The builder's archive: the strip's images and bitmaps.
constexpr int16_t kStripLayout = 5000;
constexpr int16_t kStripArrows = 5010;
constexpr int16_t kCardHovers = 5020;
constexpr int16_t kCardMarkers = 5040;
constexpr int16_t kNoteHovers = 5060;
constexpr int16_t kNotePlaces = 5080;
constexpr int16_t kPlayHovers = 5090;
constexpr int16_t kPlayRegions = 5400;
constexpr int16_t kNoteBadge = 5320;
constexpr int16_t kEmptySlide = 5322;
constexpr int16_t kLabelPlaces = 5247;
// The picture for effect n is image 12000 + n, up to 12031. Image 12030 is both effect 30's
// picture and the one shown on empty places.
constexpr int16_t kTransitionIcons = 12000;
constexpr int16_t kNoTransitionIcon = 12030;
constexpr int16_t kLastTransitionIcon = 12031;
constexpr int16_t kLabelList = 7000;
// The tray: its arrows, its pictures (three paintings of three images
// each), its markers, its strip's sliding animations and rings, its group.
constexpr int16_t kTrayArrows = 5110;
// Three paintings of three images each start at 5500, 5503 and 5506. FillTray deals them out in
// turn and Open loads all nine.
constexpr int16_t kTrayPictures = 5500;
constexpr int16_t kTrayMarkers = 5130;
constexpr int16_t kTrayBack = 5140;
constexpr int16_t kTrayForward = 5141;
constexpr int16_t kTrayRings = 5150;
constexpr int16_t kTrayGroup = 920;
// The name plate and its lettering (the program's own, bold, centred).
constexpr int16_t kNamePlate = 5248;
constexpr uint32_t kNameSpriteFlags = 0x4C00000;
constexpr const char* kNameFont = "Andika";
constexpr int16_t kNameSize = 17;
constexpr int16_t kSoundNameSize = 13;
constexpr uint16_t kCentred = 34;
// The drop targets' type of the strip and the tray, and the trash that is one.
constexpr int32_t kDropTargetType = 0x400077;
constexpr uint32_t kTrashFlags = 0x4000000;
constexpr int16_t kTrash = 5160;
constexpr int16_t kTrashGulps = 5161;
// Sprites that play their image's script once and stop at its end.
constexpr uint32_t kPlayOnceFlags = 0xC00000;
// Alert kinds: OK; SAVE, Cancel, Don't Save; QUIT, Cancel.
constexpr int16_t kAlertOK = 4;
constexpr int16_t kAlertSaveCancelDontSave = 4095;
constexpr int16_t kAlertQuitCancel = 4112;
constexpr int16_t kAlertRemoveFind = 4106;
constexpr int16_t kAlertFindRemoveAll = 4108;
// Answer numbers belong to their alert kind. Here 1 means save, while in the next kind 1 means
// cancel, so an answer must be compared only with the constants of the alert that was shown.
constexpr int16_t kAnswerSave = 1, kAnswerCancel = 2, kAnswerDontSave = 3;
// SAVE AS, Cancel, Don't Save: its answers.
constexpr int16_t kAlertSaveAsCancelDontSave = 4121;
constexpr int16_t kAnswerSaveAsOfThree = 16, kAnswerCancelOfThree = 1;
// The file-error alert's SAVE AS and Cancel.
constexpr int16_t kFileErrorSaveAs = 4, kFileErrorCancel = 1;
constexpr int16_t kAnswerRemove = 1, kAnswerFind = 2;
// DELETE, Cancel.
constexpr int16_t kAlertDelete = 4099;
constexpr int16_t kAnswerDelete = 1;
// Dialog kinds of the save and open dialogs.
constexpr int kProjectSaveKind = 11;
constexpr int16_t kPictureOpenKind = 116;
constexpr int16_t kProjectOpenKind = 101;
// The open dialogs' folder kinds: slide shows, and pictures with ideas.
constexpr int32_t kProjectFolderKind = 10;
constexpr int32_t kPictureFolderKind = 15;
// The codes a save answers.
constexpr int32_t kNotSaved = 1;
// What the project writer answers, and the file errors told for them.
constexpr int32_t kWriteNoAccess = 10300;
constexpr int32_t kWriteFailed = 10355;
constexpr int32_t kWriteValueTooLong = 10606;
constexpr int32_t kWriteDiskFull = 10313;
constexpr int32_t kWriteNoMemory = 10103;
// These codes go to PaintZoneReportFileError, which tells the child. SaveProject also returns the
// one it told, in place of the writer's own code.
constexpr int32_t kErrorShowAccess = int32_t(fourCC("SSlf"));
constexpr int32_t kErrorShowDiskFull = int32_t(fourCC("SSdf"));
constexpr int32_t kErrorSave = int32_t(fourCC("SvEr"));
constexpr int32_t kErrorChangedOutside = int32_t(fourCC("FSMO"));
// The project reader's code for a file without the show's settings.
constexpr int32_t kReadNotAShow = 10604;

// The builder that exists now, set by the constructor. Sprite callbacks that receive only a
// sprite, and the host's post, find their way back to the builder through it.
RPicker* gCurrent = nullptr;
// The strip's view kept for the builder that comes back after a show.
int16_t gRememberedStripView = 0;

// What a newly added slide starts with. It outlives a single builder: the values stay until they
// are set or reset.
struct NewSlides {
    bool loaded = false;
    bool customised = false;
    SlideSettings settings;
};
// The defaults are fetched at the first call rather than at program start, and `loaded` keeps
// later calls from overwriting what was set since.
NewSlides& newSlides() {
    static NewSlides defaults;
    if (!defaults.loaded) {
        defaults.settings = DefaultSlideSettings();
        defaults.loaded = true;
    }
    return defaults;
}

// A text without a string behind it becomes an empty string, which callers can test with empty().
std::string utf8(const tString& text) {
    return text.cfString() ? text.cfString()->utf8() : std::string();
}

// A key that the table lacks comes back as its own text, and ShowBackgroundSound relies on that.
// Only the first "%@" is filled: "Save %@?" with the file "Zoo" becomes "Save Zoo?".
std::string localized(const char* table, const char* key, const std::string& file = {}) {
    tString format;
    GetLocalizedString(format, table, key);
    std::string text = utf8(format);
    if (text.empty()) text = key;
    if (const size_t at = text.find("%@"); at != std::string::npos) text.replace(at, 2, file);
    return text;
}

// Tells only that the path is there, not that it can be read or that it is a show. openProject
// tests access separately.
bool exists(const fileSpec& f) {
    plat::FileStatus st;
    return f.path() && plat::statPath(f.path(), st) == 0;
}

fileSpec specOf(const std::string& path) {
    return fileSpec(path.c_str(), fileEncodingPOSIX);
}

// A file without a path gives an empty name, so the result can go straight into an alert's text.
std::string nameOf(const fileSpec& file) {
    return file.path() ? fs::path(file.path()).filename().string() : std::string();
}

// The picture file's own small picture ('tTHM' 1), decoded.
void* readThumbnail(const fileSpec& picture) {
    // Null means no usable thumbnail for whatever reason, and RebuildStrip then shows the
    // empty-slide picture instead.
    if (!exists(picture)) return nullptr;
    RPcnFile file(picture, true);
    if (file.Open() != 0) return nullptr;
    memObject* handle = nullptr;
    if (file.ReadResource(1, kThumbnailResourceType, &handle, nullptr) != 0 || !handle)
        return nullptr;
    // The handle is decompressed in place. On failure it is still this function's to free.
    if (DecompressImageHandle(handle, 0) != 0) {
        memFreeHandle(handle);
        return nullptr;
    }
    // On success the handle stays locked and is not freed here, because the returned pointer leads
    // into its memory.
    void* data = memLockHandle(handle);
    if (!data) memFreeHandle(handle);
    return data;
}

// The card's picture of the slide's transition effect.
int16_t transitionIcon(const SlideSettings& settings) {
    // The effect is clamped to 0 through 31 so that a value out of range still names a picture: 5
    // gives 12005, 45 gives 12031 and -2 gives 12000.
    return int16_t(kTransitionIcons +
                   std::clamp<int>(settings.transitionEffect, 0, kLastTransitionIcon - kTransitionIcons));
}

// Null while the paint zone's services are not installed, so callers need another folder to fall
// back on or must give up.
Paths* folderLayout() {
    RPaintZoneServices* services = GetPaintZoneServices();
    return services ? services->GetFolderLayout() : nullptr;
}

// The slides a change touched, as the undo record keeps them: nothing the
// builder needs beyond the two project copies.
class SlideChange final : public PickerClipData {
  public:
    std::unique_ptr<PickerClipData> Copy() const override {
        return std::make_unique<SlideChange>(*this);
    }
};

// The builder's slide clip as the program's clipboard keeps it while the
// builder is closed.
class SlideClip final : public SlideClipData {
  public:
    // Holds its own copies of the file, the settings and the cell, so the clip can outlive both
    // the builder and the slide it came from.
    SlideClip(fileSpec file, const SlideSettings& settings, int16_t cell)
        : file(std::move(file)), settings(settings), cell(cell) {}
    std::unique_ptr<SlideClipData> Clone() const override {
        return std::make_unique<SlideClip>(*this);
    }
    fileSpec file;
    SlideSettings settings;
    int16_t cell;
};

} // namespace

// Pairs a tray entry with the show's file. FillTray points entry.document back at the item, so a
// message that carries just the entry still leads to the file. The items are held by pointer, so
// sorting or growing the list does not move them.
struct RPicker::TrayItem {
    RPictureEntry entry;
    fileSpec file;
};

// ---- the program's host ----------------------------------------------------------------

RPicker::Host RPicker::ProgramHost() {
    // The callbacks of the running program. Most uses test a callback before calling it, but
    // thumbnail and post are called without a test, so a host for an opened builder must supply
    // both.
    Host host;
    host.alert = [](const std::string& text, int16_t kind) {
        return VDriverRunAlert(tString(text.c_str(), text.size()), kind, 0, nullptr, 0, 0);
    };
    host.chooseSaveFile = [](const std::string& name) {
        // Run answers 0 when a file was chosen. An empty string means cancelled for this chooser
        // and for the other choosers that return a path.
        RSaveAs dialog;
        if (dialog.Run(kProjectSaveKind, name, kProjectExtension, false) != 0) return std::string();
        return dialog.ChosenFile();
    };
    host.chooseOpenFile = [](int16_t kind) {
        // The media import job's open dialog, with its preview column: a
        // picture or idea as it looks, a show by its first slide.
        RMediaImporter job(nullptr, 0);
        fileSpec chosen;
        uint32_t type = 0;
        int32_t placement = 0;
        const int32_t folderKind = kind == kProjectOpenKind ? kProjectFolderKind : kPictureFolderKind;
        if (!job.ChooseFile(&chosen, &type, kind, &placement, folderKind, nullptr, nullptr))
            return std::string();
        return chosen.path() ? std::string(chosen.path()) : std::string();
    };
    host.dialogsRun = [] { return wkxLoopState() != kwkxLoopQuitting; };
    host.isPicture = [](const fileSpec& file) {
        // The type code decides, not the name's extension. Ideas, which are template files, count
        // as pictures here.
        const uint32_t type = GetFileTypeCode(file);
        return type == GetPictureFileType() || type == GetTemplateFileType();
    };
    host.thumbnail = readThumbnail;
    host.chooseMovieFile = ChooseMovieDestination;
    host.writeMovie = [](RDocument& show, const std::string& path) {
        // As chosen now: a change by someone else from here on is told.
        const fileSpec file(path.c_str(), fileEncodingPOSIX);
        RememberDestination(file);
        const PageMovieResult r = ExportSlideShowAsMovie(show, file, 0, 0);
        // The text is a key in the FileStrings table, or empty when there is nothing to tell.
        // ExportAsMovie shows it.
        return std::make_pair(r.status, std::string(r.text ? r.text : ""));
    };
    host.chooseSong = [](fileSpec* song, plat::ValueRef* options) {
        int16_t addToLibrary = 0;
        return ImportFromMusicLibrary(song, &addToLibrary, options, true);
    };
    host.openMusicLibrary = [] { return OpenMusicLibrary(); };
    // One import job for the dialog and the import that follows it.
    auto job = std::make_shared<std::unique_ptr<RMediaImporter>>();
    // The job is held through a shared pointer because both callbacks need the same one, and a
    // std::function must be copyable. Each dialog starts a fresh job, so nothing is left over from
    // a cancelled import.
    host.chooseMedia = [job](int16_t kind, int32_t folderKind) {
        *job = std::make_unique<RMediaImporter>(nullptr, StageCanvasPort());
        ChosenMedia chosen;
        if (!(*job)->ChooseFile(&chosen.file, &chosen.type, kind, &chosen.placement, folderKind,
                                nullptr, nullptr))
            return ChosenMedia{};
        return chosen;
    };
    // Needs a chooseMedia call before it, since that call made the job. Without a job, or without
    // services to make a page, there is no import.
    host.importMedia = [job](const ChosenMedia& media) -> std::unique_ptr<RPage> {
        RPaintZoneServices* services = GetPaintZoneServices();
        std::unique_ptr<RPage> page = services ? services->CreateUntitledPage() : nullptr;
        if (!page || !*job) return nullptr;
        // The type found by the dialog is preferred. Only when it is 0 is the file itself asked.
        uint32_t type = media.type ? media.type : GetFileTypeCode(media.file);
        RPageObject* placed = nullptr;
        const int16_t opened =
            (*job)->ImportFile(media.file, &type, media.placement, 0, page.get(), 0, {}, &placed);
        // The job is spent, whether the import worked or not. Another import needs the dialog
        // again.
        job->reset();
        // An import that reports success but placed nothing on the page counts as failed, so no
        // empty slide is made from it.
        if (opened != 0 || !placed) return nullptr;
        return page;
    };
    host.savePage = [](RPage& page, const fileSpec& file) { return page.SaveAs(file, 0, false); };
    host.picturesFolder = [] {
        Paths* paths = folderLayout();
        return paths ? paths->GetNavigationPath(Paths::kEaselDocumentsPath) : fileSpec();
    };
    // Sends a message to the application's listener in the current builder's name. With no builder
    // or no application listener the message is dropped.
    host.post = [](uint32_t id, std::shared_ptr<void> data, void* pointer, int16_t value) {
        RDocumentServices* services = GetDocumentServices();
        CListener* app = services ? services->GetApplicationListener() : nullptr;
        if (!gCurrent || !app) return;
        RMessage message(id, pointer, value);
        message.target = app;
        // The message shares ownership of its data, so `pointer` may lead into `data` and stays
        // good after the caller has returned.
        message.owned = std::move(data);
        gCurrent->PostMessage(message);
    };
    return host;
}

// ---- the module ------------------------------------------------------------------------

RPicker::RPicker(Host host)
    : RModule("Picker"), host_(std::move(host)),
      characterTimer_(this, kMsgCharacterTimeOut, nullptr, 0) {
    SetScreenId(kScreenId);
    // Set even for a builder that is never opened, such as the short-lived one in AskToSaveShow.
    // It comes before any work that could call back through Current().
    gCurrent = this;
    // A slide clip left by the last builder is this one's.
    if (const auto* held = dynamic_cast<const PickerClip*>(GetClipList().FindClipOfType(kSlideClipType)))
        if (const auto* slide = dynamic_cast<const SlideClip*>(held->GetSlideData()))
            clip_ = std::make_unique<Clip>(Clip{slide->file, slide->settings, slide->cell});
}

// The order matters. The show's place is read from the strip before the strip goes, and the
// plates' sprites go before the fonts they draw with. Everything that Open set up is undone only
// if Open ran.
RPicker::~RPicker() {
    if (RDocument* document = Document()) {
        // The strip's place is kept with the show.
        if (strip_) {
            // The config counts places from 1, the strip from 0: a strip scrolled to index 3 is
            // stored as 4, and RebuildStrip takes the 1 off again.
            document->GetConfig().TopLeftPage().SetValue(strip_->GetTopIndex() + 1, false);
            if (selectedCell() >= 0) document->SelectSlide(int16_t(selectedCell() + 1));
        }
    }
    // A slide cut or copied waits on the program's clipboard for the next
    // builder.
    if (clip_)
        GetClipList().AddClip(
            std::make_unique<PickerClip>(SlideClip(clip_->file, clip_->settings, clip_->cell)));
    // Stopped before the characters' sprites are deleted.
    characterTimer_.Stop();
    for (int16_t& character : characters_) DeleteSprite(&character);
    DeleteSprite(&gulp_);
    DeleteSprite(&trash_);
    DeleteSprite(&logo_);
    DeleteSprite(&soundSprite_);
    dialog_.reset();
    DeleteSprite(&nameSprite_);
    if (nameFont_) dcDisposeFont(nameFont_);
    if (soundFont_) dcDisposeFont(soundFont_);
    tray_.reset();
    strip_.reset();
    // A builder made just to ask or to save never pushed an undo manager nor listened to the main
    // window. Without this test it would pop somebody else's manager.
    if (opened_) {
        if (RPaintZoneServices* services = GetPaintZoneServices())
            services->RemoveMainWindowListener(this);
        PopUndoManager();
    }
    // Cleared only if it still names this builder, so one made in the meantime keeps its place.
    if (gCurrent == this) gCurrent = nullptr;
}

RPicker* RPicker::Current() {
    return gCurrent;
}

// Null when nobody is logged in or the current user is not a portfolio, so callers test it.
RPortfolio* RPicker::portfolio() const {
    return dynamic_cast<RPortfolio*>(GetCurrentUser());
}

// The portfolio owns the show, and the builder keeps no pointer to it. Opening or making a show
// puts another document there, so code must call this again afterwards and not go on with the old
// pointer.
RDocument* RPicker::Document() const {
    RPortfolio* user = portfolio();
    return user ? dynamic_cast<RDocument*>(user->GetDocument()) : nullptr;
}

// Answers 0 when the builder stands, else the base class's code. If the base class fails nothing
// here has been set up, and opened_ stays as it was so that the destructor undoes nothing.
int16_t RPicker::Open() {
    if (const int16_t result = RModule::Open()) return result;
    // Set before a show is opened below, because openProject and NewSlideShow draw the new show
    // only in an opened builder.
    opened_ = true;
    vdAnimLoad(kScreenId, -1, 0, false, -1);
    vdAnimLoad(kTrayPictures, 9, 0, true, -1);
    DrawBackdrop(Name().cString(), 0);
    LoadButtons(kButtonRecord, 0);
    // The trash beside the strip: a slide or a tray show dropped on it goes.
    trash_ = voCreate(kTrashFlags | uint32_t(kDropTargetType), kTrash, nullptr);
    // Creation can fail. An id of 0 then stands for no sprite, and the later calls skip it.
    if (!LiveSprite(trash_)) trash_ = 0;
    StartCharacters();
    PlayLogo(kLogoArrives);
    // The menus' commands come through the main window.
    if (RPaintZoneServices* services = GetPaintZoneServices()) services->AddMainWindowListener(this);
    // The builder records its steps in a manager of its own, apart from those of the screen before
    // it. The destructor pops it.
    undo_ = PushUndoManager();
    // The labels are loaded before any show is opened, since opening one already rebuilds the
    // strip and writes them on the cards.
    labels_.clear();
    {
        StringList list;
        list.Load(kLabelList);
        for (int32_t n = 0; n < list.Count(); ++n) {
            const char* text = list.GetString(n);
            // A missing string still takes its place as an empty one. The index in this list is
            // the slide's advance flag, so skipping one would shift the labels after it.
            labels_.push_back(text ? text : "");
        }
    }
    // The paint zone's slide show (pictures added from the easel), else the
    // child's last one, else a new one.
    if (RDocument* document = Document()) {
        document->NumberAddedSlides();
        // leaveToEasel and editSelectedSlide left the show with the portfolio as its closed
        // document. Here the builder takes it back.
        if (RPortfolio* user = portfolio()) user->SetClosedDocument(nullptr);
    } else {
        openLastProject();
    }
    // Also reached when the child has shows but none of them would open.
    if (!Document()) NewSlideShow(false);
    showDocument();
    // Runs after showDocument because it works on the strip made there.
    if (gRememberedStripView == 1) ToggleStripView();
    vdInvalidateStage();
    plat::logf(plat::LogLevel::Info, "builder: open with %d slides", int(SlideCount()));
    return 0;
}

// Tries the portfolio's entries in turn. A show whose file is gone is passed over, and one that
// fails to open leads on to the next. When none opens, Document() stays null and Open makes a new
// show.
void RPicker::openLastProject() {
    RPortfolio* user = portfolio();
    if (!user) return;
    // The newest of the child's slide shows that opens.
    user->Rescan();
    RPortfolioIterator it;
    while (RPortfolioEntry* entry = user->NextEntry(it)) {
        if (!exists(entry->GetFile())) continue;
        if (OpenProjectFile(entry->GetFile(), false) == 0 && Document()) return;
    }
}

// Passes ownership of the document to the portfolio. Without a portfolio the document is destroyed
// on return, and the caller sees that Document() has not changed.
void RPicker::takeDocument(std::unique_ptr<RDocument> document) {
    RPortfolio* user = portfolio();
    if (!user || !document) return;
    user->SetClosedDocument(nullptr);
    user->SetDocument(document.release());
}

// Redraws everything that depends on which show is open. Callers use it after a new document is in
// place; changes to slides within the same show need only RebuildStrip.
void RPicker::showDocument() {
    RebuildStrip();
    if (opened_) {
        FillTray();
        showName();
        ShowBackgroundSound();
    }
    updateButtons();
}

// An advance flag other than 0 picks its own label, or an empty one beyond the list's end. Flag 0
// shows the interval before the first label: 2.5 with the label "sec" gives "2.5 sec", and 3 gives
// "3.0 sec".
std::string RPicker::SlideLabel(const SlideSettings& settings,
                                const std::vector<std::string>& labels) {
    if (settings.advanceFlag != 0) {
        const size_t n = settings.advanceFlag;
        return n < labels.size() ? labels[n] : std::string();
    }
    char number[32];
    std::snprintf(number, sizeof number, "%-2.1f", double(settings.interval));
    return std::string(number) + " " + (labels.empty() ? std::string() : labels[0]);
}

// Builds the whole strip anew from the document, with a card for each place up to kMaxSlides
// whether it is filled or not. Scroll position and selection carry over from the old strip, so a
// rebuild after an edit does not jump.
void RPicker::RebuildStrip() {
    RDocument* document = Document();
    if (!document) {
        strip_.reset();
        shown_.reset();
        return;
    }
    // What the strip shows is the project as the next strip move starts
    // from.
    shown_ = document->CopyConfig();
    // A new strip stands where the show was left (its selected slide).
    const int16_t top = strip_ ? strip_->GetTopIndex()
                               : int16_t(std::max<int32_t>(0, document->GetConfig().TopLeftPage().Value() - 1));
    // The document counts the selected slide from 1, so a stored 0 becomes -1, which means no card
    // is selected.
    const int16_t selection = strip_ ? int16_t(strip_->GetSelectedItem())
                                     : int16_t(document->SelectedSlide() - 1);
    // The three lists run in parallel: index 0 in each belongs to slide 1. Empty places get an
    // entry too, or the cards after them would show the wrong slide.
    std::vector<void*> thumbnails, icons;
    std::vector<std::string> labels;
    for (int16_t n = 1; n <= RDocument::kMaxSlides; ++n) {
        const RDocument::SlideEntry* slide = document->FindSlide(n);
        // An empty place shows the placeholder page's picture.
        void* thumbnail = host_.thumbnail(document->GetSlidePage(n).file);
        // Also covers a slide whose file is gone or has no small picture.
        if (!thumbnail) thumbnail = LoadBitmapResource(kEmptySlide);
        thumbnails.push_back(thumbnail);
        const int16_t icon = slide ? transitionIcon(slide->settings) : kNoTransitionIcon;
        icons.push_back(LoadBitmapResource(uint16_t(icon)));
        labels.push_back(slide ? SlideLabel(slide->settings, labels_) : std::string());
    }
    // The old strip goes before the new one is made. Its position and selection had to be read
    // before this line.
    strip_.reset();
    strip_ = std::make_unique<RBMOBitmapScroller>(this, 0);
    strip_->SetupStrip(kStripLayout, kStripArrows, kCardHovers, kCardMarkers, thumbnails, 0);
    strip_->SetupSlideControls(LoadBitmapResource(kNoteBadge), kNotePlaces, kNoteHovers, icons);
    strip_->SetupLabels(nullptr, kLabelPlaces, 0, labels);
    strip_->SetupSlideButtons(nullptr, kPlayRegions, kPlayHovers);
    // In the first view every card shows its transition picture and time
    // label as buttons (their dialogs); in the second only the card under
    // the pointer does.
    strip_->ShowSlideControls(stripView_ == 0 ? RBMOBitmapScroller::kButtonsOnAll
                                              : RBMOBitmapScroller::kButtonsOnHover);
    strip_->SetDropTargetType(kDropTargetType);
    strip_->SetKeyboard(true);
    strip_->SetTopIndex(top);
    // The selection is also written to the document, so both agree after a rebuild. With -1 the
    // document's own selection is left alone.
    if (selection >= 0) {
        strip_->SelectSlide(selection);
        document->SelectSlide(int16_t(selection + 1));
    }
    strip_->Redraw();
}

namespace {

// A plate's sprite draws its picture, then the text over it, centred in
// the plate less the insets.
void drawPlateText(vObject* sprite, int16_t image, uint32_t font, dcColor colour, int16_t left,
                   int16_t top, int16_t right, const std::string& words) {
    // The plate's picture comes first because the text lies over it.
    voDrawImages(sprite);
    dcRect plate[1]{};
    if (vdGetImageRects(image, plate, 1) <= 0) return;
    dcPort* port = dcCurrentPort();
    // Colour and font belong to the current port, which other sprites draw into as well. Both are
    // therefore put back at the end.
    const dcColor previousColor = port ? port->setForeColor(colour) : 0;
    const int32_t previousFont = dcSetFont(font);
    dcRect text = plate[0];
    // The insets keep the words off the plate's own drawing. With 26 on the left and 8 on the
    // right, a plate from 0 to 200 centres its text between 26 and 192.
    text.left = int16_t(text.left + left);
    text.top = int16_t(text.top + top);
    text.right = int16_t(text.right - right);
    dcDrawText(text, kCentred, words.c_str(), -1, 1);
    if (previousFont >= 0) dcSetFont(uint32_t(previousFont));
    if (port) port->setForeColor(previousColor);
}

// Finds the builder that showPlate linked to the sprite. A hidden or unlinked sprite gives null,
// and its draw callback then draws nothing, not even the plate.
RPicker* plateOwner(vObject* sprite) {
    const RSpriteLink* link = FindSpriteLink(sprite);
    auto* picker = link ? static_cast<RPicker*>(link->userData) : nullptr;
    return picker && !sprite->hidden ? picker : nullptr;
}

// The plate's sprite made once, drawn by `draw`; its place redrawn.
void showPlate(int16_t& id, int16_t image, RPicker* owner, voDrawFn draw) {
    // Made at the first call and kept. Later calls just ask for a redraw, and the draw callback
    // reads the words from the builder then, so the new text must be stored before showPlate is
    // called.
    if (!LiveSprite(id)) {
        id = voCreate(kNameSpriteFlags, image, nullptr);
        vObject* sprite = LiveSprite(id);
        if (!sprite) {
            // With the id back at 0 the next call tries again.
            id = 0;
            return;
        }
        // The draw callback gets only the sprite, so the link must stand before the callback is
        // set.
        LinkSprite(sprite).userData = owner;
        voSetCallbacks(sprite, nullptr, voUpdate, draw);
    }
    dcRect plate[1]{};
    if (vdGetImageRects(image, plate, 1) > 0) vdInvalidateRect(plate[0]);
}

} // namespace

void RPicker::drawName(vObject* sprite) {
    if (RPicker* picker = plateOwner(sprite))
        drawPlateText(sprite, kNamePlate, picker->nameFont_, dcColorFromRGB(0x5A, 0x2D, 0x8C), 0, 9, 0,
                      picker->shownName_);
}

void RPicker::showName() {
    RDocument* document = Document();
    // Without a document the name is empty, and the plate shows no words.
    shownName_ = document ? document->GetName() : std::string();
    // Made once and kept until the destructor, where the sprite that uses it goes first.
    if (!nameFont_) nameFont_ = dcNewFont(kNameFont, kNameSize, dcStyleBold);
    showPlate(nameSprite_, kNamePlate, this, drawName);
}

// The sound's name beside the note on its plate.
void RPicker::drawSoundName(vObject* sprite) {
    if (RPicker* picker = plateOwner(sprite))
        drawPlateText(sprite, kSoundPlate, picker->soundFont_, dcColorFromRGB(0x2B, 0x22, 0x50), 26, 3, 8,
                      picker->soundName_);
}

// Works out the name on the sound plate. An unopened builder stores the name but makes no font and
// no sprite.
void RPicker::ShowBackgroundSound() {
    // The first sound's file name without its folder and extension.
    std::string name;
    if (RDocument* document = Document())
        document->GetConfig().ForEachBackgroundSound(
            [&name](const std::string& path, const BackgroundSoundSettings&, int16_t) {
                // The walk goes on over the remaining sounds, but once a name is found they are
                // ignored. Empty paths are passed over.
                if (!name.empty() || path.empty()) return;
                name = plat::baseName(path);
                // Only the last extension goes: "song.mp3" becomes "song" and "a.b.mp3" becomes
                // "a.b". A name that starts with its only dot is kept whole.
                if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0)
                    name.erase(dot);
            });
    if (name.empty()) {
        // Without the table (its key comes back) the English text.
        name = localized("SlideShow", "NoSound");
        if (name.find("NoSound") != std::string::npos) name = "No Sound";
    }
    soundName_ = name;
    if (!opened_) return;
    if (!soundFont_) soundFont_ = dcNewFont(kNameFont, kSoundNameSize, dcStyleBold);
    showPlate(soundSprite_, kSoundPlate, this, drawSoundName);
}

// ---- the background sound --------------------------------------------------------------

BackgroundSoundSettings RPicker::MusicOptions(const plat::ValueRef& options) {
    // Turns the music panel's answer into sound settings. Anything absent or of the wrong kind
    // takes its default: start 0, stop 1, fade-out from 1 and looped. Null options therefore mean
    // the whole sound, repeating.
    BackgroundSoundSettings settings;
    const auto fraction = [&options](const char* key, float absent) {
        const plat::ValueRef v = options ? options->get(key) : nullptr;
        const std::optional<double> real = v ? v->asReal() : std::nullopt;
        return real ? float(*real) : absent;
    };
    settings.start = fraction("kStartTimePercentKey", 0.0f);
    settings.stop = fraction("kStopTimePercentKey", 1.0f);
    settings.fadeOutStart = fraction("kFadeOutStartPercentKey", 1.0f);
    const plat::ValueRef looped = options ? options->get("kIsSoundLoopedKey") : nullptr;
    bool on = true;
    // The flag may come as a boolean or as a number, where anything but 0 means on. Another kind
    // of value leaves looping on.
    if (looped) {
        if (const std::optional<bool> flag = looped->asBoolean())
            on = *flag;
        else if (const std::optional<int64_t> number = looped->asInteger())
            on = *number != 0;
    }
    settings.looped = on ? 1 : 0;
    return settings;
}

// The sound changes only after the panel was answered with a song and the document took it; every
// other way out leaves the show as it was. No undo step is recorded here.
void RPicker::ChooseBackgroundMusic() {
    constexpr int16_t kAlertOpenMusic = 4111, kAnswerOpenMusic = 16;
    RDocument* document = Document();
    if (!document || !host_.chooseSong) return;
    fileSpec song;
    plat::ValueRef options;
    bool chosen = false;
    plat::logf(plat::LogLevel::Info, "builder: music panel");
    try {
        // The chooser reports trouble by throwing, and by returning false when the child cancels.
        // A cancel is therefore silent, while a failure brings an alert.
        chosen = host_.chooseSong(&song, &options);
    } catch (const RMediaStatus& status) {
        plat::logf(plat::LogLevel::Info, "builder: no music (%d)", int(status.code));
        // A missing library gets an offer to open the music program. Declining it ends quietly. If
        // it is accepted but cannot be opened, the alert below follows.
        if (status.code == kMusicLibraryMissing) {
            if (alert("FileStrings", "CantImportFromITunes_LibraryIsMissing", kAlertOpenMusic,
                      nameOf(song)) != kAnswerOpenMusic)
                return;
            if (host_.openMusicLibrary && host_.openMusicLibrary()) return;
        }
        alert("FileStrings", "CantImportFromITunes_iTunesNotFound", kAlertOK);
        return;
    } catch (...) {
        alert("FileStrings", "CantImportFromITunes_iTunesNotFound", kAlertOK);
        return;
    }
    if (!chosen || !song.path()) return;
    const BackgroundSoundSettings range = MusicOptions(options);
    // The document answers 0 when it took the sound. Otherwise the plate goes on naming the sound
    // from before.
    if (document->SetBackgroundSoundRange(song.path(), range.start, range.stop, range.looped != 0,
                                          range.fadeOutStart) != 0) {
        plat::logf(plat::LogLevel::Error, "builder: %s not taken as the background sound", song.path());
        return;
    }
    ShowBackgroundSound();
    plat::logf(plat::LogLevel::Info,
               "builder: background sound %s from %.3f to %.3f, fade-out at %.2f, looped %d (\"%s\")",
               song.path(), double(range.start), double(range.stop), double(range.fadeOutStart),
               int(range.looped), soundName_.c_str());
}

void RPicker::RemoveBackgroundSound() {
    RDocument* document = Document();
    if (!document) return;
    document->RemoveBackgroundSound();
    // The plate is worked out again from the config, so it falls back to the text for no sound.
    ShowBackgroundSound();
    plat::logf(plat::LogLevel::Info, "builder: background sound removed (\"%s\")", soundName_.c_str());
}

// ---- a picture or movie brought in as a slide ------------------------------------------

int32_t RPicker::ImportMediaSlide(int16_t kind) {
    constexpr size_t kNameLength = 255;
    // Only the picture and movie kinds have a folder kind. Any other kind gives 0 and is refused
    // below with a 1.
    const int32_t folderKind = kind == kImportPictureKind ? 15 : kind == kImportMovieKind ? 16 : 0;
    RDocument* document = Document();
    // The new slide goes into the selected cell, so something must be selected. The cell is read
    // before the dialog runs and is used again after the import.
    const int16_t cell = selectedCell();
    if (!folderKind || !document || cell < 0 || cell >= RDocument::kMaxSlides || !host_.chooseMedia ||
        !host_.importMedia)
        return 1;
    plat::logf(plat::LogLevel::Info, "builder: import dialog %d", int(kind));
    const ChosenMedia chosen = host_.chooseMedia(kind, folderKind);
    if (!chosen.file.path()) return 1;
    // The new page's own undo steps (the object placed on it) and its save,
    // which ends them, go to an undo manager of its own: the builder's
    // steps stay as they were.
    struct PageUndo {
        // Pushed as soon as the struct is made, before the import below can record anything.
        UndoManager* manager = PushUndoManager();
        ~PageUndo() {
            // Pops only its own manager, and only while it is on top. This covers the early
            // returns; after a successful save the pop is done by hand.
            if (manager && GetUndoManager() == manager) PopUndoManager();
        }
    } pageUndo;
    std::unique_ptr<RPage> page = host_.importMedia(chosen);
    if (!page) {
        plat::logf(plat::LogLevel::Info, "builder: %s not imported", chosen.file.path());
        return 1;
    }
    // Cell 0 is slide 1.
    const int16_t number = int16_t(cell + 1);
    page->SetSlideNumber(number, false);
    // The saved page is named after the chosen file without its extension, and MakeNewPageFileName
    // may change the name while it finds the target.
    std::string name = fs::path(chosen.file.path()).stem().string();
    fileSpec target;
    int32_t result = RDocument::MakeNewPageFileName(
        host_.picturesFolder ? host_.picturesFolder() : fileSpec(), &name, &target, kNameLength);
    if (result == 0) result = host_.savePage ? host_.savePage(*page, target) : 1;
    // The page is not in the show yet, so a failed save leaves the slides as they were. The alert
    // names the target, or the chosen name when no target was made.
    if (result != 0) {
        plat::logf(plat::LogLevel::Error, "builder: the imported page not saved (%d)", int(result));
        alert("FileStrings", result == 10313 ? "CantPerformOperation_SystemDiskFull" : "CantSaveFile",
              kAlertOK, target.path() ? nameOf(target) : name);
        return result;
    }
    // The page goes while its own undo manager is still on top. Then that manager is popped and
    // forgotten, so the struct's destructor does not pop a second time.
    page.reset();
    if (pageUndo.manager && GetUndoManager() == pageUndo.manager) PopUndoManager();
    pageUndo.manager = nullptr;
    // Copied after the save but before the slide is added. Undo therefore takes the slide out of
    // the show, while the saved page file stays.
    std::unique_ptr<ProjectConfigFile> before = document->CopyConfig();
    if (document->AddSlidePage(target, number, NewSlideDefaults()) != 0) return 1;
    pushUndo(kPasteAction, std::move(before));
    RebuildStrip();
    selectCell(cell);
    // Item 215 is Slide Show > Transition…, which now has a slide to work on.
    if (RPaintZoneServices* services = GetPaintZoneServices()) services->SetMenuItemEnabled(215, true);
    plat::logf(plat::LogLevel::Info, "builder: %s imported as slide %d (%s)", chosen.file.path(),
               int(number), target.path());
    return 0;
}

// Lists the portfolio's shows anew and selects the one that is open. Any pointer to an old tray
// item is dead after this call, so callers that still need a file must hold a copy.
void RPicker::FillTray() {
    // The tray goes before the items, because its buttons point at their entries.
    tray_.reset();
    trayItems_.clear();
    RPortfolio* user = portfolio();
    if (!user) return;
    RPortfolioIterator it;
    // A show whose file went stays listed: choosing it offers to find it
    // or to take it off.
    while (RPortfolioEntry* entry = user->NextEntry(it)) {
        auto item = std::make_unique<TrayItem>();
        item->entry.name = entry->GetName();
        item->file = entry->GetFile();
        trayItems_.push_back(std::move(item));
    }
    // Sorted by name without regard to case, so "apple" comes before "Bear". Shows with equal
    // names keep the portfolio's order.
    std::stable_sort(trayItems_.begin(), trayItems_.end(), [](const auto& a, const auto& b) {
        return strcasecmp(a->entry.name.c_str(), b->entry.name.c_str()) < 0;
    });
    tray_ = std::make_unique<RBBitmapScroller>(this);
    // A show dragged onto the trash is thrown away (after a question).
    tray_->SetDropTargetType(kDropTargetType);
    tray_->SetupButtons(kTrayArrows, kTrayForward, kTrayBack, kTrayGroup, kTrayRings, 0);
    RDocument* document = Document();
    const RPictureEntry* shown = nullptr;
    for (size_t k = 0; k < trayItems_.size(); ++k) {
        TrayItem& item = *trayItems_[k];
        // The way back from the entry to its item, used when a click or a drag reports just the
        // entry.
        item.entry.document = &item;
        tray_->AddEntry(int16_t(kTrayPictures + 3 * (k % 3)), kTrayMarkers, &item.entry, false);
        // Files are compared rather than names, as two shows in different folders may share a
        // name.
        if (document && document->GetFile().compare(item.file) == 0) shown = &item.entry;
    }
    if (shown) tray_->SelectEntry(shown, false);
    tray_->ActivateVisibleButtons();
}

void RPicker::updateButtons() {
    // A button the screen does not have is passed over: FindButton then gives a negative index.
    auto set = [this](int16_t image, bool on) {
        const int16_t index = FindButton(image);
        if (RButton* button = index >= 0 ? Button(index) : nullptr)
            button->OnHotSpotEvent(on ? RButton::kEventReset : RButton::kEventSpend, 1);
    };
    set(kPlayButton, SlideCount() > 0);
    UndoManager* manager = undo();
    set(kUndoButton, manager && manager->CanUndo());
    set(kRedoButton, manager && manager->CanRedo());
}

int16_t RPicker::SlideCount() {
    RDocument* document = Document();
    if (!document) return 0;
    // Entries without a place of their own, with a number of 0 or less, are not counted.
    // NumberAddedSlides gives such entries their places.
    int16_t count = 0;
    for (const RDocument::SlideEntry& e : document->Slides())
        if (e.number > 0) ++count;
    return count;
}

// Tells whether the selected cell itself holds a slide: the 1 added turns the cell's index into
// its slide number and does not step to the next cell.
bool RPicker::SlideAfterSelectionExists() {
    RDocument* document = Document();
    const int16_t cell = selectedCell();
    return document && cell >= 0 && document->FindSlide(int16_t(cell + 1)) != nullptr;
}

// Counts from 0. With no strip or no selection the answer is negative, so it must be tested before
// it is used as a slide's place.
int16_t RPicker::selectedCell() const {
    return strip_ ? int16_t(strip_->GetSelectedItem()) : int16_t(-1);
}

// Scrolls the cell into view, marks it and tells the document, so that strip and document name the
// same slide. A negative cell changes nothing.
void RPicker::selectCell(int16_t cell) {
    if (!strip_ || cell < 0) return;
    strip_->ScrollToShow(cell, false, RBMOBitmapScroller::kColumns, RBMOBitmapScroller::kRows);
    strip_->SelectSlide(cell);
    if (RDocument* document = Document()) document->SelectSlide(int16_t(cell + 1));
}

// Before Open the builder has no manager of its own, and the top one is used instead.
UndoManager* RPicker::undo() const {
    return undo_ ? undo_ : GetUndoManager();
}

int16_t RPicker::alert(const char* table, const char* key, int16_t kind, const std::string& file,
                       const char* parameter) {
    // The name is also set as a text parameter for as long as the alert runs. A host without
    // alerts answers 0, which matches none of the answer constants.
    const RParamText named(parameter, file.c_str());
    return host_.alert ? host_.alert(localized(table, key, file), kind) : int16_t(0);
}

// ---- messages --------------------------------------------------------------------------

void RPicker::ListenToMessage(RMessage& message, int value) {
    // A case that returns has dealt with the message. Only messages without a case here go on to
    // the base class.
    switch (message.messageId) {
    case kMsgQuit:
        RequestQuit();
        return;
    case kMsgUndo:
    case kMsgRedo:
        if (UndoManager* manager = undo())
            message.messageId == kMsgUndo ? manager->Undo() : manager->Redo();
        updateButtons();
        return;
    case kMsgAddPictureButton:
    case kMsgAddPicture:
        AddPictureSlide();
        return;
    case kMsgNewShow:
        NewSlideShow(true);
        return;
    case kMsgNewShowNoAsk:
        NewSlideShow(false);
        return;
    case kMsgPlay:
        play();
        return;
    case kMsgRevertToSaved:
        RevertToSaved();
        return;
    case kMsgPasteFailed:
        alert("RDlgWarnings", "CannotPasteSlide", kAlertOK);
        return;
    case kMsgSetSlideDuration:
        // A message without its data is ignored.
        if (const auto* timing = static_cast<const DurationData*>(message.data))
            ApplyTimingFromStrip(*timing);
        return;
    case kMsgSetSlideTransition:
        if (const auto* transition = static_cast<const TransitionData*>(message.data))
            ApplyTransitionFromStrip(*transition);
        return;
    case kMsgSaveButton:
    case kMsgSave:
        SaveProject(false);
        return;
    case kMsgSaveAs:
        SaveProject(true);
        return;
    case kMsgOpenProject: {
        // Asked before the file dialog, so a cancel here spares the child the dialog. The open
        // below then passes false to keep from asking twice.
        if (AskToSave() == kNotSaved) return;
        const std::string chosen = host_.chooseOpenFile ? host_.chooseOpenFile(kProjectOpenKind)
                                                        : std::string();
        // Settings chosen for all new slides belong to the show before, so they go once another
        // one has really opened.
        if (!chosen.empty() && OpenProjectFile(specOf(chosen), false) == 0) ResetNewSlideDefaults();
        return;
    }
    case kMsgCut:
    case kMsgCopy:
        CutOrCopySlide(message.messageId == kMsgCut);
        return;
    case kMsgPaste:
        PasteSlide();
        return;
    case kMsgCompactCells:
        CloseGaps();
        return;
    case kMsgSlidesRestored:
    case kMsgSlidesReapplied:
        // An undo or redo gave the document another project copy.
        RebuildStrip();
        updateButtons();
        return;
    case kMsgBackgroundColor:
        // The dialog sets the show's colour itself when it is answered.
        if (!dialog_ && Document()) {
            // dialog_ is held until the closing message arrives. Meanwhile a second colour dialog
            // and the help mode are refused.
            dialog_ = MakeCanvasDialog({RCanvasDialogKind::BackgroundColour, this,
                                        kMsgDialogClosed, 0, std::string(), Document()});
            plat::logf(plat::LogLevel::Info, "builder: background colour dialog %s",
                       dialog_ ? "open" : "not available");
        }
        return;
    case kMsgDialogClosed:
    case kMsgWarningClosed:
        dialog_.reset();
        if (RDocument* document = Document())
            plat::logf(plat::LogLevel::Info, "builder: background colour %d",
                       int(document->GetBackgroundColorIndex()));
        return;
    case kMsgLeaveToEasel:
    case kMsgToEasel:
        // Going to the easel forgets the strip's view, while playing the show remembers it.
        gRememberedStripView = 0;
        leaveToEasel();
        return;
    case kMsgLogin:
        // The log-in goes on unless the question was cancelled or the save failed.
        if (AskToSave("LoginWithCurrentSlideShow") != kNotSaved)
            host_.post(kMsgLogin, nullptr, nullptr, 1437);
        return;
    case kMsgEditSlide:
        editSelectedSlide();
        return;
    case kMsgTrayEntry:
    case kMsgTrayEntry | RScroller::kDoubleClickBit: {
        // The tray goes when another show opens: it is opened after the
        // tray's own handling.
        const auto* entry = static_cast<const RPictureEntry*>(message.data);
        const auto* item = entry ? static_cast<const TrayItem*>(entry->document) : nullptr;
        RDocument* document = Document();
        // A click on the show that is already open does nothing.
        if (!item || (document && document->GetFile().compare(item->file) == 0)) return;
        RMessage open(kMsgOpenTrayEntry, nullptr, 0);
        // The message carries a copy of the file that it owns. Opening a show refills the tray and
        // destroys the item, so a pointer into the item would not last.
        auto file = std::make_shared<fileSpec>(item->file);
        open.data = file.get();
        open.owned = file;
        open.target = this;
        PostMessage(open);
        return;
    }
    case kMsgExport:
        // The program's export job when there is one: its panel chooses a
        // movie or a project folder.
        RevertToSaved();
        // RevertToSaved has just run, and it may have put another document in place or emptied the
        // show. The export methods look the document up themselves.
        if (GetCanvasMedia())
            ExportThroughMedia(kExportKindShow, message.value != 0);
        else
            ExportAsFolder();
        return;
    case kMsgExportMovie:
        RevertToSaved();
        ExportAsMovie();
        return;
    case kMsgVideoEditor:
        RevertToSaved();
        if (GetCanvasMedia()) {
            SendToVideoEditor();
        } else {
            plat::logf(plat::LogLevel::Info, "builder: no video-editor export here");
            alert("ContentStrings", "NotReadyYet", kAlertOK);
        }
        return;
    case kMsgHelpButton:
    case kMsgHelpKey:
        StartHelp();
        return;
    case kMsgHelpStopped:
        setHelpButton(RButton::kEventReset);
        return;
    case kMsgToggleStripView:
    case kMsgFirstStripView:
    case kMsgSecondStripView:
        ToggleStripView();
        return;
    case kMsgRememberStripView:
        // Kept beyond this builder's life, so that the next one can open in the same view.
        gRememberedStripView = stripView_;
        return;
    case kMsgCharacterTimeOut:
        // One of the three friends by chance: 0, 1 or 2.
        CharacterActs(RandomInRange(0, 2));
        return;
    case kMsgOpenTrayEntry:
        if (const auto* file = static_cast<const fileSpec*>(message.data)) {
            // The file may have gone since the tray was filled, and then the child may find it or
            // take it off.
            if (!exists(*file)) {
                OpenMissingTrayEntry(*file);
                return;
            }
            // Calls openProject rather than OpenProjectFile because the reason for a failure
            // matters here. A 1 covers a cancelled question as well as an unspecific failure, so
            // it never costs the show its place.
            const int32_t code = openProject(*file, true);
            // A show that is there but no show the reader takes goes off
            // the tray; one it may not read or that lacks its settings
            // stays, the shown one selected again.
            if (code > kNotSaved && code != kWriteNoAccess && code != kReadNotAShow) {
                forgetShow(*file);
                plat::logf(plat::LogLevel::Info, "builder: %s taken off the tray (%d)", file->path(),
                           int(code));
            }
            // Every failure, a cancel included, refills the tray so that the mark goes back to the
            // show that is open.
            if (code != 0 && tray_) FillTray();
        }
        return;
    case kMsgTransitionDialog:
    case kMsgTimingDialog:
    case kMsgOptionsDialog:
        OpenSlideDialog(message.messageId, int16_t(message.value));
        return;
    case kMsgPrint:
        Print();
        return;
    case kMsgPageSetup:
        PageSetup();
        return;
    case kMsgBackgroundMusic: {
        // The panel runs after the menu's or the button's own event.
        RMessage music(kMsgMusicImport, nullptr, 0);
        music.target = this;
        // Posted to itself, so ChooseBackgroundMusic runs when the message comes round.
        PostMessage(music);
        return;
    }
    case kMsgMusicImport:
        ChooseBackgroundMusic();
        return;
    case kMsgRemoveBackgroundSound:
        RemoveBackgroundSound();
        return;
    case kMsgImportMedia:
        ImportMediaSlide(int16_t(message.value));
        return;
    case kMsgPublish:
        Publish();
        return;
    case RScroller::kItemPicked:
        // The data is read as a drag record only if the message owns it; other picks with this id
        // may carry something else.
        if (message.owned && message.data == message.owned.get()) {
            const auto& record = *static_cast<const DragRecord*>(message.data);
            if (record.origin == DragRecord::kFromPictureButtons && record.kind == DragRecord::kDropped) {
                // A tray show was dropped. Its file is copied for DeleteTrayShow, because that
                // refills the tray and with it destroys the item.
                const auto* entry = static_cast<const RPictureEntry*>(record.entry);
                if (const auto* item = entry ? static_cast<const TrayItem*>(entry->document) : nullptr)
                    DeleteTrayShow(fileSpec(item->file));
            } else {
                onStripRecord(record);
            }
        }
        return;
    default:
        break;
    }
    RModule::ListenToMessage(message, value);
}

void RPicker::onStripRecord(const DragRecord& record) {
    RDocument* document = Document();
    // Records from other scrollers are not about slides.
    if (!document || record.origin != DragRecord::kFromStrip) return;
    if (record.kind == DragRecord::kMove) {
        // The strip has moved the slide in the document already.
        pushUndo(kMoveAction, shown_ ? std::make_unique<ProjectConfigFile>(*shown_) : nullptr);
        // The strip is not rebuilt after a move, as it shows the new order already. Only the
        // selection is brought in line.
        selectCell(int16_t(strip_ ? strip_->GetSelectedItem() : -1));
        plat::logf(plat::LogLevel::Info, "builder: slide %d moved to %d", int(record.sourceIndex + 1),
                   int(record.destinationIndex + 1));
    } else if (record.kind == DragRecord::kCopy) {
        // The strip's indexes count from 0: a card dragged from index 2 is slide 3.
        const RDocument::SlideEntry* slide = document->FindSlide(int16_t(record.sourceIndex + 1));
        if (!slide) return;
        // For a copy the document is still untouched, so the state before can be taken here,
        // unlike for a move.
        std::unique_ptr<ProjectConfigFile> before = document->CopyConfig();
        // Settings and file are copied out first, because `slide` points into the document's list
        // and AddSlidePage changes that list.
        const SlideSettings settings = slide->settings;
        const fileSpec file = slide->file;
        const int16_t target = int16_t(record.destinationIndex + 1);
        if (document->AddSlidePage(file, target, settings) != 0) return;
        pushUndo(kPasteAction, std::move(before));
        RebuildStrip();
        selectCell(int16_t(target - 1));
    } else if (record.kind == DragRecord::kDropped) {
        // Onto the trash or deleted by key: a cut.
        selectCell(record.sourceIndex);
        // The cut works on the selected cell, which is why the record's cell was selected just
        // before.
        CutOrCopySlide(true);
    }
}

RPicker::SlideDialogOpener& RPicker::slideDialogOpener() {
    // A static inside the function exists from its first use on, and it is shared by all builders.
    static SlideDialogOpener opener;
    return opener;
}

RPicker::SlideDialogOpener RPicker::SetSlideDialogOpener(SlideDialogOpener opener) {
    // Answers the opener that stood before, so a caller can put it back.
    return std::exchange(slideDialogOpener(), std::move(opener));
}

void RPicker::SlidesChanged(uint32_t action, std::unique_ptr<ProjectConfigFile> before) {
    // An action of 0 means the change is not to be undone as a step of its own, and then just the
    // strip is redrawn. Otherwise `before` must be a copy taken ahead of the change.
    if (action) pushUndo(action, std::move(before));
    RebuildStrip();
}

// For callers that bring a finished undo record in place of a project copy. A null step adds
// nothing, but the strip and the buttons still follow the document.
void RPicker::PushSlidesStep(std::unique_ptr<UndoRecord> step) {
    if (UndoManager* manager = undo(); manager && step) manager->AddRecord(std::move(step));
    if (RDocument* document = Document()) shown_ = document->CopyConfig();
    RebuildStrip();
    updateButtons();
}

// Changes the settings of one slide and answers what they are now, or nothing when no slide has
// the number. The strip is not rebuilt: the caller puts the new label or picture on the one card
// itself.
std::optional<SlideSettings> RPicker::changeSlide(int16_t number,
                                                  const std::function<void(SlideSettings&)>& change) {
    RDocument* document = Document();
    const RDocument::SlideEntry* slide = document ? document->FindSlide(number) : nullptr;
    if (!slide) return std::nullopt;
    SlideSettings settings = slide->settings;
    change(settings);
    // Copied for the same reason as the settings: the entry lies in the list that the next call
    // changes.
    const fileSpec file = slide->file;
    document->AddSlidePage(file, number, settings);
    selectCell(int16_t(number - 1));
    shown_ = document->CopyConfig();
    // An undo or redo brings these: its buttons follow.
    updateButtons();
    return settings;
}

void RPicker::ApplyTimingFromStrip(const DurationData& timing) {
    // The dialog speaks in slide numbers, while the strip's card for number 4 has index 3.
    const int16_t number = int16_t(timing.GetSlideNumber());
    const auto settings = changeSlide(number, [&](SlideSettings& s) {
        s.interval = timing.GetDuration();
        s.advanceFlag = timing.GetAdvanceFlag();
    });
    if (settings && strip_) strip_->SetItemText(int16_t(number - 1), SlideLabel(*settings, labels_));
}

void RPicker::ApplyTransitionFromStrip(const TransitionData& transition) {
    const int16_t number = int16_t(transition.GetSlideNumber());
    // Timing and label stay as they are; just the effect and its sound are replaced, and then the
    // card's picture.
    const auto settings = changeSlide(number, [&](SlideSettings& s) {
        s.transitionEffect = transition.GetFirstSetting();
        s.transitionSound = transition.GetSecondSetting();
    });
    if (settings && strip_)
        strip_->SetItemBitmap(int16_t(number - 1), LoadBitmapResource(uint16_t(transitionIcon(*settings))));
}

// Call it after the change, with a copy taken before it: the state afterwards is read from the
// document here. Without a `before` no step is recorded, but shown_ still moves on to the new
// state.
void RPicker::pushUndo(uint32_t action, std::unique_ptr<ProjectConfigFile> before) {
    RDocument* document = Document();
    if (!document) return;
    std::unique_ptr<ProjectConfigFile> after = document->CopyConfig();
    if (UndoManager* manager = undo(); manager && before) {
        // The record keeps whole copies of the project, one for undo and one for redo, so it can
        // serve any change of the slides.
        auto record = std::make_unique<RPickerUndoRecord>(SlideChange(), *before, *after);
        record->SetActionName(action);
        manager->AddRecord(std::move(record));
    }
    // Kept as the starting point for the next move on the strip. The record made its own copy, so
    // this one can be handed over.
    shown_ = std::move(after);
    updateButtons();
}

// ---- leaving -----------------------------------------------------------------------------

void RPicker::play() {
    // The slides read again first (a picture gone meanwhile is asked
    // about); only a show with a slide in one of its places plays.
    RevertToSaved();
    // Looked up after RevertToSaved, which may have put another document in place.
    RDocument* document = Document();
    bool filled = false;
    for (int16_t n = 1; document && !filled && n <= RDocument::kMaxSlides; ++n)
        filled = document->GetSlidePage(n).HasPicture();
    // The show may have become empty just now, if its missing pictures were all removed.
    if (!filled) return;
    // The builder comes back after the show in the view it showed.
    gRememberedStripView = stripView_;
    host_.post(kMsgPlayShow, nullptr, nullptr, 0);
}

void RPicker::ToggleStripView() {
    // Changes to the other view and back.
    stripView_ = stripView_ == 0 ? 1 : 0;
    if (strip_) {
        if (stripView_ == 0) {
            strip_->ShowSlideControls(RBMOBitmapScroller::kButtonsOnAll);
        } else {
            // The buttons shown on all cards are taken away before the ones that come with the
            // pointer are set up.
            strip_->HideSlideControls();
            strip_->ShowSlideControls(RBMOBitmapScroller::kButtonsOnHover);
        }
    }
    // The view button looks pressed while the second view is on.
    const int16_t index = FindButton(kViewButton);
    if (RButton* button = index >= 0 ? Button(index) : nullptr)
        button->OnHotSpotEvent(stripView_ == 1 ? RButton::kEventSelect : RButton::kEventReset, 1);
    plat::logf(plat::LogLevel::Info, "builder: strip view %d", int(stripView_));
}

int16_t RPicker::RememberedStripView() {
    return gRememberedStripView;
}

void RPicker::leaveToEasel() {
    RDocument* document = Document();
    // The easel goes back to the picture it was editing only if that picture is still on the disk.
    // Otherwise the plain message takes the child to the easel.
    const bool edited = document && document->GetCurrentPicture().isValid() &&
                        exists(document->GetCurrentPicture());
    // The easel keeps the slide show as its own while it paints.
    if (RPortfolio* user = portfolio(); user && document) user->SetClosedDocument(document);
    host_.post(edited ? kMsgEditKeptSlide : kMsgToEasel, nullptr, nullptr, 0);
}

void RPicker::editSelectedSlide() {
    RDocument* document = Document();
    const int16_t cell = selectedCell();
    const RDocument::SlideEntry* slide = document && cell >= 0 ? document->FindSlide(int16_t(cell + 1)) : nullptr;
    if (!slide) return;
    // Note which picture is being edited and leave the show with the portfolio, both before the
    // message is posted: the builder may be gone by the time the easel needs them.
    document->SetEditedSlideFile(slide->file);
    if (RPortfolio* user = portfolio()) user->SetClosedDocument(document);
    // The message owns this copy, so the pointer handed over beside it stays good after this
    // method ends.
    auto file = std::make_shared<fileSpec>(slide->file);
    fileSpec* pointer = file.get();
    plat::logf(plat::LogLevel::Info, "builder: slide %d opens in the easel", int(cell + 1));
    host_.post(kMsgEditSlide, file, pointer, int16_t(cell + 1));
}

// Answers 0 to stay. An unchanged show brings the plain question about quitting. A changed one
// brings the save question in its place, so the child is asked once.
int16_t RPicker::RequestQuit() {
    RDocument* document = Document();
    if (!document || !document->IsModified()) {
        if (alert("ContentStrings", "AreYouSureQuit", kAlertQuitCancel) == kAnswerCancel) return 0;
    } else if (AskToSave("QuitWithCurrentSlideShow") == kNotSaved) {
        return 0;
    }
    return RModule::RequestQuit();
}

// ---- the file operations ---------------------------------------------------------------

int32_t RPicker::AskToSave(const char* textKey) {
    // Answers 0 when the caller may go on and kNotSaved when it must stop. Without a document
    // there is nothing to lose, so the caller goes on.
    RDocument* document = Document();
    if (!document) return 0;
    if (!document->IsModified()) {
        // Nothing to save here, but its file was changed by someone else
        // since: keeping this show means another name (SAVE AS 16, Cancel 1).
        if (document->IsUnchangedOnDisk(document->GetFile())) return 0;
        const int16_t answer = alert("FileStrings", "SaveFilePromptModified", kAlertSaveAsCancelDontSave,
                                     nameOf(document->GetFile()));
        // A save under another name that fails or is cancelled counts as not saved, so the caller
        // stops.
        if (answer == kAnswerSaveAsOfThree) return SaveProject(true) == 0 ? 0 : kNotSaved;
        return answer == kAnswerCancelOfThree ? kNotSaved : 0;
    }
    const int16_t answer =
        alert("FileStrings", textKey, kAlertSaveCancelDontSave, document->GetName(), "slideshow");
    // A save that did not happen keeps the show: the caller does not go on.
    if (answer == kAnswerSave) return SaveProject(false) == 0 ? 0 : kNotSaved;
    // Only Don't Save goes on without the changes; anything else keeps them.
    return answer == kAnswerDontSave ? 0 : kNotSaved;
}

int32_t RPicker::AskToSaveShow(const char* textKey, Host host) {
    // An open builder asks for itself and the given host is not used.
    if (RPicker* open = Current()) return open->AskToSave(textKey);
    // Not opened: only its save prompt and dialogs are used.
    RPicker asking(std::move(host));
    // The builder on the stack is never opened, so its destructor leaves the undo managers and the
    // main window alone.
    return asking.AskToSave(textKey);
}

int32_t RPicker::KeepForQuit() {
    RDocument* document = Document();
    if (!document || !document->IsModified()) return 0;
    // While this is set SaveProject runs no save dialog, and a failed write returns its code at
    // once instead of telling the child.
    keeping_ = true;
    const int32_t result = SaveProject(false);
    keeping_ = false;
    return result;
}

int32_t RPicker::KeepShowForQuit(Host host) {
    // An open builder keeps its own show. Otherwise one is made for this call alone, as in
    // AskToSaveShow.
    if (RPicker* open = Current()) return open->KeepForQuit();
    RPicker keeping(std::move(host));
    return keeping.KeepForQuit();
}

// Chooses where a show goes when no dialog can ask. The show's own folder comes first, then the
// builder's documents folder. An empty file means neither is there.
fileSpec RPicker::PlaceToKeep(const RDocument& document) const {
    const fs::path own = document.GetFile().path() ? document.GetFile().path() : "";
    std::error_code error;
    fs::path folder = own.parent_path();
    if (folder.empty() || !fs::is_directory(folder, error)) {
        Paths* paths = folderLayout();
        const fileSpec shows = paths ? paths->GetNavigationPath(Paths::kPickerDocumentsPath) : fileSpec();
        folder = shows.path() ? shows.path() : "";
    }
    if (folder.empty() || !fs::is_directory(folder, error)) return fileSpec();
    fs::path name = own.filename();
    if (name.empty()) name = document.GetName();
    // The extension is added rather than replaced, so a show called "Trip 1.2" keeps its ".2".
    if (name.extension() != kProjectExtension) name += kProjectExtension;
    // Its own file when it has none yet, else a free name beside it.
    if (fs::path(folder / name) == own && !fs::exists(own, error)) return specOf(own.string());
    // A file already stands under the name, or the show moved to another folder, so a name is
    // taken that overwrites nothing.
    return specOf(RDocument::FreeNameIn(folder, name).string());
}

// Answers 0 when saved, kNotSaved when the child stopped, and otherwise an error code. The loop
// writes once per round and goes round again only when another name is to be tried.
int32_t RPicker::SaveProject(bool askName) {
    RDocument* document = Document();
    if (!document) return kNotSaved;
    const fileSpec own = document->GetFile();
    // A name is asked for when the caller wants one, when the show's file is not on the disk, when
    // the show is new and was never saved, or when its config was relocated.
    bool ask = askName || !exists(own) || document->GetSavedFlag() == 0 ||
               document->GetConfig().Relocated();
    // No dialog can run while the program ends: the show is kept where the
    // save dialog would propose, under its own name.
    const bool quiet = keeping_ || (host_.dialogsRun && !host_.dialogsRun());
    for (;;) {
        // Each round starts again from the show's own file. A name that failed in the last round
        // is not kept.
        fileSpec target = own;
        // The name the child knows it by (also for a path that cannot be
        // made into a file).
        std::string name = nameOf(own);
        // A target other than the show's file, from the dialog or kept.
        bool named = false;
        if (ask && quiet) {
            target = PlaceToKeep(*document);
            if (!target.path()) {
                plat::logf(plat::LogLevel::Error, "builder: no place to keep \"%s\"",
                           document->GetName().c_str());
                return kNotSaved;
            }
            // Later messages should name the file that is really written, not the one the show
            // came from.
            name = nameOf(target);
            named = true;
        } else if (ask) {
            plat::logf(plat::LogLevel::Info, "builder: save dialog for \"%s\"",
                       document->GetName().c_str());
            const std::string chosen = host_.chooseSaveFile ? host_.chooseSaveFile(document->GetName())
                                                            : std::string();
            if (chosen.empty()) return kNotSaved;
            target = specOf(chosen);
            name = fs::path(chosen).filename().string();
            named = true;
        }
        // Must be read before the write. Afterwards a file that was just made looks the same as
        // one that stood there all along.
        const bool existed = exists(target);
        // A file made for a name asked for goes again when the save fails.
        const auto dropMade = [&] {
            // A file that was there before stays, even if the child chose it in the dialog.
            if (named && !existed) target.remove();
        };
        int32_t result = 0;
        try {
            result = host_.writeShow ? host_.writeShow(*document, target, !named)
                                     : document->SaveAs(target, !named);
        } catch (const REaselProject::ModifiedOutside& outside) {
            // Changed on the disk since: kept beside it, or told, SAVE AS
            // asking for a name.
            if (!quiet && fileError(kErrorChangedOutside, nameOf(outside.GetPath())) != kFileErrorSaveAs)
                return kNotSaved;
            // The next round takes a new target. In quiet mode that is PlaceToKeep's, otherwise
            // the dialog's.
            ask = true;
            continue;
        }
        if (result == 0) {
            // Into the saved shows first: they take only a show the portfolio
            // does not list yet, and they are how it is found next time.
            AddSavedSlideShow(target);
            if (RPortfolio* user = portfolio()) {
                auto entry = std::make_unique<RPortfolioEntry>(target, kUserDocumentType);
                // A save under the same name finds its entry here and adds no second one.
                if (!user->ContainsEntry(*entry)) user->AddEntry(std::move(entry));
            }
            // A plain save changes nothing in the list of recent documents.
            if (named && GetRecentDocuments()) GetRecentDocuments()->AddDocument(target);
            RUserFile::Synchronize();
            if (opened_) {
                FillTray();
                showName();
            }
            // From now on a plain save writes straight to the file without asking.
            document->SetSavedFlag(1);
            shown_ = document->CopyConfig();
            // A saved show lets go of a pending slide clip.
            clip_.reset();
            GetClipList().RemoveClipOfType(kSlideClipType);
            plat::logf(plat::LogLevel::Info, "builder: saved %s with %d slides", target.path(),
                       int(SlideCount()));
            return 0;
        }
        plat::logf(plat::LogLevel::Error, "builder: %s not saved (%d)", target.path(), int(result));
        dropMade();
        // At the end of the program nobody is there to answer, so the writer's own code goes back
        // untouched.
        if (keeping_) return result;
        // A place chosen without the dialog is not tried again.
        const bool canAskAgain = !(quiet && ask);
        if (result == kWriteValueTooLong && canAskAgain) {
            // Too long for the file under this name: another one is asked.
            ask = true;
            continue;
        }
        if (result == kWriteNoAccess || result == kWriteFailed) {
            // Not writable there: SAVE AS asks another name, Cancel cancels.
            const int16_t answer = fileError(kErrorShowAccess, name);
            if (answer == kFileErrorSaveAs && canAskAgain) {
                ask = true;
                continue;
            }
            // SAVE AS was chosen, but no dialog can run, so the failure is passed on instead of
            // going round again.
            if (answer == kFileErrorSaveAs) return result;
            return kNotSaved;
        }
        // The writer's code is turned into the one the child is told: a full disk and too little
        // memory have their own, and everything else becomes the general save error. This
        // translated code is also the result.
        const int32_t error = result == kWriteDiskFull   ? kErrorShowDiskFull
                              : result == kWriteNoMemory ? kWriteNoMemory
                                                         : kErrorSave;
        fileError(error, name);
        return error;
    }
}

int16_t RPicker::fileError(int32_t code, const std::string& name) {
    // The parameter lives until the report returns, so the message can name the file.
    const RParamText file("file", name.c_str());
    return PaintZoneReportFileError(code, 0);
}

// Replaces the open show by an empty one. With `ask` set, a cancelled save question leaves
// everything as it is.
void RPicker::NewSlideShow(bool ask) {
    if (ask && AskToSave() == kNotSaved) return;
    RPortfolio* user = portfolio();
    Paths* paths = folderLayout();
    char untitled[256] = {0};
    if (user) user->GetUntitledProjectName(untitled);
    std::string name = untitled[0] ? untitled : "My Slide Show";
    fileSpec folder = paths ? paths->GetNavigationPath(Paths::kPickerDocumentsPath) : fileSpec();
    std::string base = folder.path() ? std::string(folder.path()) : std::string("/tmp");
    fileSpec path = specOf(base + "/" + name + kProjectExtension);
    // Numbers are tried from 2 on: with "Zoo" and "Zoo 2" taken the show becomes "Zoo 3".
    for (int n = 2; exists(path) && n < 10000; ++n)
        path = specOf(base + "/" + name + " " + std::to_string(n) + kProjectExtension);
    try {
        auto document = std::make_unique<RDocument>(path, true);
        document->SetNewProjectItems();
        // Marks the show as never saved, so the first save asks for a name even if a file should
        // stand at the path.
        document->SetSavedFlag(0);
        // Handed over only when complete. If making the document throws, the show before stays
        // open.
        takeDocument(std::move(document));
    } catch (...) {
        plat::logf(plat::LogLevel::Error, "builder: no new slide show at %s", path.path());
        return;
    }
    if (undo_) {
        PopUndoManager();
        // The steps of the show before go with the old manager, and the new show starts with an
        // empty history.
        undo_ = PushUndoManager();
    }
    ResetNewSlideDefaults();
    if (opened_) showDocument();
}

int32_t RPicker::OpenProjectFile(const fileSpec& file, bool ask) {
    // For callers that need just yes or no: every failure code becomes 1.
    return openProject(file, ask) == 0 ? 0 : 1;
}

// Answers 0 when opened, 1 when the file is missing, the question was cancelled or the failure has
// no code, and otherwise the reader's code. Until the load has finished the show before stays in
// place.
int32_t RPicker::openProject(const fileSpec& file, bool ask) {
    if (!exists(file)) return 1;
    // Tested before the save question, so the child is not asked to save for a show that cannot be
    // read anyway.
    if (::access(file.path(), R_OK) != 0) {
        alert("FileStrings", "CantOpenFile_NoAccess", kAlertOK, nameOf(file));
        return kWriteNoAccess;
    }
    if (ask && AskToSave() == kNotSaved) return 1;
    std::unique_ptr<RDocument> document;
    try {
        document = std::make_unique<RDocument>(file, false);
        // May ask the child about missing pictures, and still works on the new document alone.
        document->LoadSlidesAsking(missingPictureQuestions());
    } catch (const int32_t code) {
        // Not a slide show the reader takes.
        alert("FileStrings", "CantOpenProject_InvalidFile", kAlertOK, nameOf(file), "slideshow-file");
        // A thrown 0 becomes 1, since 0 would tell the caller that the show had opened.
        return code ? code : 1;
    } catch (...) {
        return 1;
    }
    takeDocument(std::move(document));
    if (RDocument* opened = Document()) {
        // The config's selected page counts from 1. It is taken only if a slide stands there,
        // because the show may have lost it with a missing picture.
        const int16_t selected = int16_t(opened->GetConfig().SelectedPage().Value());
        if (opened->FindSlide(selected)) opened->SelectSlide(selected);
    }
    if (GetRecentDocuments()) GetRecentDocuments()->AddDocument(file);
    plat::logf(plat::LogLevel::Info, "builder: opened %s with %d slides", file.path(),
               int(SlideCount()));
    if (opened_) showDocument();
    return 0;
}

// Finds the tray's entry for a file by comparing paths. Null means the file is not listed, or that
// there is no portfolio.
RPortfolioEntry* RPicker::portfolioEntry(const fileSpec& file) const {
    RPortfolio* user = portfolio();
    RPortfolioIterator it;
    while (RPortfolioEntry* entry = user ? user->NextEntry(it) : nullptr)
        if (entry->GetFile().compare(file) == 0) return entry;
    return nullptr;
}

// Takes the show out of the three lists that would bring it back: the portfolio, the recent
// documents and the saved shows. The file itself is not touched.
void RPicker::forgetShow(const fileSpec& file) {
    RPortfolio* user = portfolio();
    if (RPortfolioEntry* entry = portfolioEntry(file); user && entry) user->RemoveEntry(entry);
    if (RRecentDocuments* recent = GetRecentDocuments()) recent->RemoveDocument(file);
    RemoveSavedSlideShow(file);
}

void RPicker::OpenMissingTrayEntry(const fileSpec& file) {
    RPortfolio* user = portfolio();
    if (!user) return;
    // An answer other than remove or find changes nothing, and the tray is just drawn again.
    const int16_t answer =
        alert("FileStrings", "CantOpenSSFile_NotFound", kAlertRemoveFind, nameOf(file));
    if (answer == kAnswerRemove) {
        forgetShow(file);
        plat::logf(plat::LogLevel::Info, "builder: %s taken off the tray", file.path());
    } else if (answer == kAnswerFind && host_.chooseOpenFile) {
        for (;;) {
            const std::string chosen = host_.chooseOpenFile(kProjectOpenKind);
            if (chosen.empty()) break;
            const fileSpec found = specOf(chosen);
            // The same path again is no new place for the show, so the search ends as if it were
            // cancelled.
            if (found.compare(file) == 0) break;
            if (portfolioEntry(found)) {
                alert("FileStrings", "SSFileAlredyInTray", kAlertOK, nameOf(found), "newfile");
                // A show that has its own place on the tray cannot stand in for the lost one. The
                // dialog comes again.
                continue;
            }
            forgetShow(file);
            // The found show is listed only after it opened, and only if opening did not list it
            // already.
            if (OpenProjectFile(found, true) == 0 && !portfolioEntry(found)) {
                AddSavedSlideShow(found);
                user->AddEntry(std::make_unique<RPortfolioEntry>(found, kUserDocumentType));
            }
            plat::logf(plat::LogLevel::Info, "builder: %s found as %s", file.path(), found.path());
            break;
        }
    }
    if (tray_) FillTray();
}

void RPicker::DeleteTrayShow(const fileSpec& file) {
    RPortfolio* user = portfolio();
    if (!user || !host_.alert) return;
    // Any answer but DELETE leaves the show alone, so a host that answers 0 deletes nothing.
    if (host_.alert(localized("RDeleter", "DeleteProject"), kAlertDelete) != kAnswerDelete) return;
    RPortfolioEntry* entry = portfolioEntry(file);
    // DeleteEntry throws the file away and comes first. The entry leaves the list further down,
    // and only if that worked.
    if (!entry || user->DeleteEntry(entry) != 0) {
        // Not thrown away: the child is told, the show stays.
        alert("RDlgWarnings", "CannotDeleteProject", kAlertOK);
        return;
    }
    // The next show on the tray (else the one before) takes the shown one's place.
    fileSpec next;
    for (size_t k = 0; k < trayItems_.size(); ++k) {
        if (trayItems_[k]->file.compare(file) != 0) continue;
        if (k + 1 < trayItems_.size()) next = trayItems_[k + 1]->file;
        else if (k > 0) next = trayItems_[k - 1]->file;
    }
    user->RemoveEntry(entry);
    // A cut or copied slide is let go together with the show.
    clip_.reset();
    gulp();
    plat::logf(plat::LogLevel::Info, "builder: %s thrown away", file.path());
    RDocument* document = Document();
    if (document && document->GetFile().compare(file) == 0) {
        // Only the open show needs a successor. If there is none, or it fails to open, a new show
        // takes the place, so the builder is not left with the deleted one.
        if (!next.isValid() || OpenProjectFile(next, false) != 0) NewSlideShow(false);
    }
    if (tray_) FillTray();
}

// The callbacks point back to this builder, so they must be used up while it exists, as the loads
// and the export here do.
RDocument::MissingPictureQuestions RPicker::missingPictureQuestions() {
    RDocument::MissingPictureQuestions questions;
    questions.ask = [this](const std::string& name, int16_t n) {
        const std::string number = std::to_string(n);
        // The parameter must live through the alert, so it stands in the same scope as the call.
        const RParamText slide("slide-number", number.c_str());
        return alert("FileStrings", "CantOpenSlideshowPage_NotFound", kAlertFindRemoveAll, name,
                     "picture-file");
    };
    questions.find = [this] {
        return host_.chooseOpenFile ? host_.chooseOpenFile(kPictureOpenKind) : std::string();
    };
    // A host without a picture test accepts every file.
    questions.opens = [this](const fileSpec& file) { return !host_.isPicture || host_.isPicture(file); };
    questions.cantOpen = [this](const std::string& name) {
        alert("FileStrings", "CantOpenPage_NoAccess", kAlertOK, name);
    };
    return questions;
}

int16_t RPicker::OpenFile(const fileSpec& file) {
    // The answer is 1 whether the show opened, failed or was cancelled.
    OpenProjectFile(file, true);
    return 1;
}

// Answers a slide number from 1 on, or 0 when there is no place. A selected cell wins even if it
// holds a slide; only without a selection is a free place looked for.
int16_t RPicker::PlaceForNewSlide() const {
    RDocument* document = Document();
    if (!document) return 0;
    const int16_t cell = selectedCell();
    if (cell >= 0 && cell < RDocument::kMaxSlides) return int16_t(cell + 1);
    return document->FindFreeSlot();
}

void RPicker::AddPictureSlide() {
    RDocument* document = Document();
    if (!document || !host_.chooseOpenFile) return;
    plat::logf(plat::LogLevel::Info, "builder: open dialog for pictures");
    const std::string chosen = host_.chooseOpenFile(kPictureOpenKind);
    if (chosen.empty()) return;
    // Worked out after the dialog has closed, from the selection as it stands then.
    const int16_t place = PlaceForNewSlide();
    if (place == 0) return;
    const fileSpec file = specOf(chosen);
    if (!exists(file) || (host_.isPicture && !host_.isPicture(file))) {
        alert("FileStrings", "CantOpenPage_InvalidFile", kAlertOK, nameOf(file), "picture");
        return;
    }
    // A copy, so the exception for the first slide does not change the defaults for later ones.
    // Its value 30 leads to picture 12030, the same one an empty place shows.
    SlideSettings settings = NewSlideDefaults();
    // The show's first slide comes on without an effect or its sound,
    // unless a transition was chosen for all slides.
    if (place == 1 && !NewSlideDefaultsCustomised())
        settings.transitionEffect = settings.transitionSound = 30;
    // Taken once nothing can stop the slide but AddSlidePage itself. If that refuses, the copy is
    // dropped and no undo step is made.
    std::unique_ptr<ProjectConfigFile> before = document->CopyConfig();
    if (document->AddSlidePage(file, place, settings) != 0) return;
    pushUndo(kPasteAction, std::move(before));
    RebuildStrip();
    plat::logf(plat::LogLevel::Info, "builder: %s added as slide %d (\"%s\")", file.path(), int(place),
               SlideLabel(settings, labels_).c_str());
}

// ---- the per-slide dialogs ---------------------------------------------------------------

void RPicker::OpenSlideDialog(uint32_t which, int16_t cell) {
    // A negative cell means the command came without one, and the selection stays.
    if (cell >= 0) selectCell(cell);
    // The opener answers true when it took the command. False, or no opener at all, leads to the
    // message below.
    if (slideDialogOpener() && slideDialogOpener()(which, *this)) return;
    // Without the program's dialogs: the child is told, nothing changes.
    plat::logf(plat::LogLevel::Info, "builder: command %u not ready yet (cell %d)", unsigned(which),
               int(cell < 0 ? selectedCell() : cell));
    alert("ContentStrings", "NotReadyYet", kAlertOK);
}

// ---- writing the show into a folder ------------------------------------------------------

int32_t RPicker::ExportAsFolder() {
    RDocument* document = Document();
    if (!document || !host_.chooseSaveFile) return kNotSaved;
    plat::logf(plat::LogLevel::Info, "builder: export dialog for \"%s\"", document->GetName().c_str());
    // A show's save dialog serves here too, but the chosen path names a folder and not a file.
    const std::string chosen = host_.chooseSaveFile(document->GetName());
    if (chosen.empty()) return kNotSaved;
    // The folder is named as chosen (without the extension); the show in it
    // after the folder.
    fs::path folder(chosen);
    // Choosing "Zoo" with or without the project extension gives the folder "Zoo", and the show in
    // it is "Zoo" with the extension.
    if (folder.extension() == kProjectExtension) folder.replace_extension();
    std::error_code error;
    // Remembered so that a failure removes only a folder made here. One that stood before keeps
    // its contents.
    const bool made = !fs::exists(folder, error);
    int32_t result = 0;
    // An existing folder is written into, but a plain file of that name ends the export.
    if (!made && !fs::is_directory(folder, error))
        result = kNotSaved;
    else if (made && !fs::create_directories(folder, error))
        result = kNotSaved;
    const fs::path project = folder / (folder.filename().string() + kProjectExtension);
    if (result == 0)
        result = document->ExportProjectInto(specOf(project.string()), specOf(folder.string()),
                                             missingPictureQuestions());
    if (result != 0) {
        plat::logf(plat::LogLevel::Error, "builder: %s not written (%d)", folder.c_str(), int(result));
        // Nothing half written is left behind in a folder that did not exist before.
        if (made) fs::remove_all(folder, error);
        alert("FileStrings", result == 10313 ? "CantPerformOperation_SystemDiskFull" : "CantSaveFile",
              kAlertOK, folder.filename().string());
        return result;
    }
    plat::logf(plat::LogLevel::Info, "builder: written into %s", folder.c_str());
    return 0;
}

// The export job's panel of the kind and its writer; asked again while
// the child chooses "export under another name" after a locked or changed
// destination.
void RPicker::ExportThroughMedia(int16_t kind, bool movie) {
    constexpr int16_t kAlertExportAs = 4119, kAnswerExportAs = 4;
    RCanvasMedia* media = GetCanvasMedia();
    RDocument* document = Document();
    if (!media || !document) return;
    // Starts from the show's own file. The panel changes it, and a further round starts from the
    // child's last choice.
    fileSpec destination = document->GetFile();
    for (;;) {
        ExportRequest request;
        // Asked for a movie: the slide-show movie with the 3-D look, fixed.
        if (movie) request = {fourCC("DMOV"), 1, 1, 0};
        if (!media->ChooseDestination(&destination, &request, kind)) return;
        const std::string chosen = fs::path(destination.path()).filename().string();
        int16_t result = 0;
        {
            // The names are parameters for texts shown during the export, so they live exactly as
            // long as the call.
            RParamText slideshow("slideshow", document->GetName().c_str());
            RParamText object("object-name", chosen.c_str());
            result = media->Export(destination, request, 0);
        }
        RParamText file("file", chosen.c_str());
        int16_t answer = 0;
        if (result == kExportLocked)
            answer = PaintZoneReportFileError(kExportLocked, 0);
        else if (result == kExportChangedOutside)
            answer = alert("FileStrings", "CantExportFile_ModifiedOutside", kAlertExportAs, chosen);
        // Success, a cancel and other errors all leave the answer at something else than "export
        // as", which ends the loop. Only the two destination troubles can ask for another round.
        if (answer != kAnswerExportAs) return;
    }
}

void RPicker::SendToVideoEditor() {
    constexpr int16_t kAlertExportAs = 4119, kAnswerExportAs = 4;
    RCanvasMedia* media = GetCanvasMedia();
    RDocument* document = Document();
    if (!media || !document) return;
    fileSpec destination = document->GetFile();
    const RParamText slideshow("slideshow", document->GetName().c_str());
    for (;;) {
        // The destination is passed by address, so the messages below name whatever place the
        // export chose.
        const int32_t result = media->ExportToIMovie(&destination);
        plat::logf(result ? plat::LogLevel::Error : plat::LogLevel::Info,
                   "builder: video editor (%d)", int(result));
        if (result == 0) return;
        const std::string chosen = fs::path(destination.path()).filename().string();
        // Only a destination changed by someone else can lead to another try, and then only if the
        // child asks for it. Each other failure is told once and ends the export.
        if (result == kVideoEditorChangedOutside) {
            if (alert("FileStrings", "CantExportFile_ModifiedOutside", kAlertExportAs, chosen) ==
                kAnswerExportAs)
                continue;
        } else if (result == kVideoEditorNoLocation) {
            alert("FileStrings", "CantSaveFile_TooLongPath", kAlertOK, chosen);
        } else if (result == kVideoEditorMissing) {
            alert("iMovie", "noiMovie", kAlertOK);
        } else if (result == kVideoEditorNoAccess) {
            alert("FileStrings", "CantExportProject_NoAccess", kAlertOK, chosen);
        } else {
            const RParamText file("file", chosen.c_str());
            PaintZoneReportFileError(result, 0);
        }
        return;
    }
}

int32_t RPicker::ExportAsMovie() {
    RDocument* document = Document();
    if (!document || !host_.chooseMovieFile || !host_.writeMovie) return kNotSaved;
    const std::string chosen = host_.chooseMovieFile(document->GetName());
    if (chosen.empty()) return kNotSaved;
    const auto [status, text] = host_.writeMovie(*document, chosen);
    plat::logf(status ? plat::LogLevel::Error : plat::LogLevel::Info, "builder: movie %s (%d)",
               chosen.c_str(), int(status));
    // A status without a text is only logged. The text serves as the key of the message.
    if (!text.empty()) alert("FileStrings", text.c_str(), kAlertOK, fs::path(chosen).filename().string());
    return status;
}

// ---- the three friends -------------------------------------------------------------------

namespace {

// The gulp has played: the trash stands again, its flapping picture goes.
void gulpEnded(vObject* gulp, int16_t code) {
    // Other events of the sprite are ignored, so the trash comes back just once the gulp has
    // stopped.
    if (code != kvoEventStopped || !gulp) return;
    voHide(gulp, true, false);
    // Asked for anew, because the callback carries no builder.
    if (RPicker* picker = RPicker::Current()) picker->ShowTrash();
}

// The sign's play ended: it rests on its last picture.
void logoEnded(vObject* logo, int16_t code) {
    if (code != kvoEventStopped || !logo) return;
    if (RPicker* picker = RPicker::Current()) picker->OnLogoFrame();
}

} // namespace

void RPicker::PlayLogo(int16_t image) {
    // The sprite is made once and given another image for each play.
    if (!LiveSprite(logo_)) logo_ = voCreate(kPlayOnceFlags, image, nullptr);
    vObject* logo = LiveSprite(logo_);
    if (!logo) {
        logo_ = 0;
        return;
    }
    // Cleared before the play starts, so that OnLogoFrame takes note of the end of this one.
    logoResting_ = false;
    if (logo->hidden) voShow(logo, false);
    voSetImage(logo, image, logoEnded, true);
}

int16_t RPicker::LogoImage() const {
    const vObject* logo = LiveSprite(logo_);
    return logo ? logo->imageId : int16_t(0);
}

void RPicker::OnLogoFrame() {
    // A second call for the same play does nothing.
    if (logoResting_) return;
    logoResting_ = true;
    plat::logf(plat::LogLevel::Info, "builder: the sign rests after %d", int(LogoImage()));
}

void RPicker::setHelpButton(int16_t event) {
    const int16_t index = FindButton(kHelpButton);
    if (RButton* button = index >= 0 ? Button(index) : nullptr) button->OnHotSpotEvent(event, 1);
}

void RPicker::StartHelp() {
    // Not while a dialog is over the builder.
    if (dialog_) return;
    // Stays selected until the message that help has stopped resets it.
    setHelpButton(RButton::kEventSelect);
    plat::logf(plat::LogLevel::Info, "builder: help mode");
    StartScreenHelpMode();
}

void RPicker::ShowTrash() {
    if (vObject* trash = LiveSprite(trash_); trash && trash->hidden) voShow(trash, false);
}

void RPicker::gulp() {
    // The sign is glad of it.
    PlayLogo(kLogoHops);
    // Played in the trash's place, which is hidden meanwhile.
    vObject* trash = LiveSprite(trash_);
    if (!trash) return;
    if (!LiveSprite(gulp_)) gulp_ = voCreate(kPlayOnceFlags, kTrashGulps, nullptr);
    vObject* gulp = LiveSprite(gulp_);
    // Returns before the trash is hidden. Otherwise nothing would bring it back, as that happens
    // at the end of the gulp's play.
    if (!gulp) {
        gulp_ = 0;
        return;
    }
    if (!trash->hidden) voHide(trash, true, false);
    if (gulp->hidden) voShow(gulp, false);
    // When the play ends, gulpEnded hides this sprite and shows the trash again.
    voSetImage(gulp, kTrashGulps, gulpEnded, true);
}

namespace {
// The order is the numbering used by CharacterActs: 0 the cat, 1 the snail, 2 the bird.
constexpr int16_t kCharacterRest[3] = {RPicker::kCatRest, RPicker::kSnailRest, RPicker::kBirdRest};
} // namespace

void RPicker::StartCharacters() {
    for (int k = 0; k < 3; ++k) {
        // A friend already on the screen is kept, so another call makes no second one.
        if (LiveSprite(characters_[k])) continue;
        characters_[k] = voCreate(kPlayOnceFlags, kCharacterRest[k], nullptr);
        if (!LiveSprite(characters_[k])) characters_[k] = 0;
    }
    // The time-out arrives as a message, and ListenToMessage then picks the friend that acts.
    characterTimer_.StartRandom(kCharacterLeastMs, kCharacterGreatestMs, kMsgCharacterTimeOut,
                                nullptr, 0);
}

// Answers the image that plays, or 0 when the number is out of range or the friend has no sprite.
// The bird has two acts and picks either by chance.
int16_t RPicker::CharacterActs(int32_t which) {
    if (which < 0 || which > 2) return 0;
    vObject* sprite = LiveSprite(characters_[which]);
    if (!sprite) return 0;
    const int16_t image = which == 0   ? kCatWaves
                          : which == 1 ? kSnailPeeks
                                       : (RandomInRange(0, 1) == 0 ? kBirdFlaps : kBirdSings);
    voSetImage(sprite, image, nullptr, true);
    return image;
}

int16_t RPicker::CharacterImage(int32_t which) const {
    const vObject* sprite = which >= 0 && which <= 2 ? LiveSprite(characters_[which]) : nullptr;
    return sprite ? sprite->imageId : int16_t(0);
}

// ---- the new slides' settings -----------------------------------------------------------

const SlideSettings& RPicker::NewSlideDefaults() { return newSlides().settings; }

bool RPicker::NewSlideDefaultsCustomised() { return newSlides().customised; }

// `customised` says that the settings were chosen for all slides. AddPictureSlide then gives them
// to the first slide as well.
void RPicker::SetNewSlideDefaults(const SlideSettings& settings, bool customised) {
    NewSlides& defaults = newSlides();
    defaults.settings = settings;
    defaults.customised = customised;
}

// Called for a new show and after another one was opened from the menu, so choices made for one
// show do not pass to the next.
void RPicker::ResetNewSlideDefaults() {
    NewSlides& defaults = newSlides();
    defaults.settings = DefaultSlideSettings();
    defaults.customised = false;
}

// ---- the slide clipboard ---------------------------------------------------------------

void RPicker::CutOrCopySlide(bool cut) {
    RDocument* document = Document();
    const int16_t cell = selectedCell();
    const RDocument::SlideEntry* slide = document && cell >= 0 ? document->FindSlide(int16_t(cell + 1)) : nullptr;
    if (!slide) {
        plat::logf(plat::LogLevel::Info, "builder: no slide to %s in cell %d", cut ? "cut" : "copy",
                   int(cell));
        return;
    }
    // The clip is filled before anything is removed, since `slide` points into the document's
    // list. It holds the file's place and the settings, not the picture itself.
    clip_ = std::make_unique<Clip>(Clip{slide->file, slide->settings, cell});
    if (!cut) return;
    std::unique_ptr<ProjectConfigFile> before = document->CopyConfig();
    // Read before the removal, which may lower it. With slides 1 to 5 and cell 1 cut, slide 2 goes
    // and slides 3 to 5 become 2 to 4.
    const int16_t highest = document->GetHighestSlideNumber();
    document->RemoveSlide(int16_t(cell + 1));
    // The later slides move down one place each: the cell stays empty
    // only when the last slide was cut. One undo step for both.
    document->RenumberSlides(int16_t(cell + 2), highest, -1);
    pushUndo(kCutAction, std::move(before));
    gulp();
    RebuildStrip();
    // The same cell stays selected, so it now shows the slide that moved up into it, and cutting
    // again takes that one.
    selectCell(cell);
    plat::logf(plat::LogLevel::Info, "builder: slide %d cut", int(cell + 1));
}

void RPicker::PasteSlide() {
    RDocument* document = Document();
    const int16_t cell = selectedCell();
    // Pasting needs a selected cell, because the slide goes there and not to the next free place.
    if (!document || !clip_ || cell < 0) return;
    // A slide pasted onto itself changes nothing.
    if (const RDocument::SlideEntry* there = document->FindSlide(int16_t(cell + 1));
        there && there->file.compare(clip_->file) == 0)
        return;
    // A picture gone since it was cut or copied (or no picture any more)
    // makes no slide: the child is told.
    if (!exists(clip_->file) || (host_.isPicture && !host_.isPicture(clip_->file))) {
        plat::logf(plat::LogLevel::Info, "builder: the pasted picture %s is not there",
                   clip_->file.path() ? clip_->file.path() : "");
        // Posted instead of shown here, so the alert comes when the message is handled.
        RMessage warning(kMsgPasteFailed, nullptr, 0);
        warning.target = this;
        PostMessage(warning);
        return;
    }
    // The clip is kept after a paste, so the same slide can be pasted into several cells. Each
    // paste is its own undo step.
    std::unique_ptr<ProjectConfigFile> before = document->CopyConfig();
    if (document->AddSlidePage(clip_->file, int16_t(cell + 1), clip_->settings) != 0) return;
    pushUndo(kPasteAction, std::move(before));
    RebuildStrip();
    selectCell(cell);
}

void RPicker::CloseGaps() {
    RDocument* document = Document();
    if (!document) return;
    // The copy must be taken before it is known whether there are gaps. Without a change it is
    // dropped, and no empty undo step appears.
    std::unique_ptr<ProjectConfigFile> before = document->CopyConfig();
    if (!document->CloseGaps()) return;
    pushUndo(kMoveAction, std::move(before));
    RebuildStrip();
}

} // namespace Pictorion

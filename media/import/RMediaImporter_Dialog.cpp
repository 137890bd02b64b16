// The media import job's open dialog: the type list and menu, which files
// it lists, the preview column (the picture, the file's kind, size and
// dates, the preview sound) and its boxes and placement buttons, and the
// open panel of movies.
#include "media/import/RMediaImporter.h"

#include "media/import/DrawPreviewImage.h"
#include "media/import/MediaImportTypes.h"

#include "documents/DocumentServices.h"
#include "documents/files/FileTypes.h"
#include "documents/pages/RPage.h"
#include "documents/pages/RPageData.h"
#include "documents/pictures/PictureFiles.h"
#include "documents/pictures/PictureRecords.h"
#include "documents/undo/UndoManager.h"
#include "framework/config/shellServices.h"
#include "slideshow/document/RDocument.h"
#include "documents/folders/OpenDialogStuff.h"
#include "framework/bridges/RCocoaOpenPanelController.h"
#include "framework/bridges/wkxUPLoader.h"
#include "framework/events/CListener.h"
#include "framework/events/RMessage.h"
#include "framework/events/wkxApplication.h"
#include "framework/events/wkxToolbox.h"
#include "platform/core/bundle/Bundle.h"
#include "framework/controls/wkxControlFactory.h"
#include "framework/controls/wkxStaticControl.h"
#include "framework/global/globals.h"
#include "framework/navigation/NavigationBase.h"
#include "framework/text/RParamText.h"
#include "framework/windows/wkxWindow.h"
#include "paintzone/PaintZoneServices.h"
#include "paintzone/canvas/RCanvasMedia.h"
#include "platform/core/Log.h"
#include "platform/fs/FileSystem.h"
#include "platform/gfx/GraphicsPort.h"
#include "platform/gfx/Region.h"
#include "platform/gfx/Transfer.h"
#include "platform/image/ImageFormat.h"
#include "platform/image/ImageScale.h"
#include "framework/memory/memory.h"
#include "platform/toolbox/ThemeText.h"
#include "vdriver/audioObj.h"

#include <dlfcn.h>
#include <filesystem>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

namespace Pictorion {

namespace {

namespace fs = std::filesystem;

// Names of the two localized string tables used here: this one holds dialog titles, button labels
// and the preview's line captions, the next one the names of file types. Text looks a key up in
// either.
constexpr const char* kNavigationStrings = "NavigationStrings";
constexpr const char* kTypeDescriptions = "FILE TYPE DESCRIPTIONS";
constexpr int16_t kAlertOK = 4;
// Reported when the dialog was accepted but gives no path; kNotAFile below is reported when the
// path is neither a regular file nor a song package.
constexpr int32_t kNoFileURL = 10354;
constexpr int32_t kNotAFile = int32_t(fourCC("PFnA"));
constexpr int kThemeSmallFont = 1;
// The preview column's lines: 10 pixels under the picture, 16 high.
constexpr int kLinesGap = 10, kLineHeight = 16;

std::string Text(const char* table, const char* key) {
    return LocalizedText(table, key);
}

// The key of a type's text in "FILE TYPE DESCRIPTIONS".
const char* DescriptionKey(uint32_t type) {
    // The three document types come from functions, so they cannot be case labels and are compared
    // first. The test for a nonzero type keeps an unknown file from matching if one of those
    // functions answers 0.
    if (type && type == GetPictureFileType()) return "PICTURE";
    if (type && type == GetTemplateFileType()) return "IDEA";
    if (type && type == GetProjectFileType()) return "SLIDESHOW";
    switch (type) {
    case fourCC("BMPf"): return "BMPf";
    case fourCC("GIFf"): return "GIFf";
    case fourCC("JPEG"): return "JPEG";
    case fourCC("PDF "): return "PDF";
    case fourCC("PICT"): return "PICT";
    case fourCC("PNGf"): return "PNG";
    case fourCC(".SGI"): return "SGI";
    case fourCC("TPIC"): return "TGA";
    case fourCC("TIFF"): return "TIFF";
    // Several type codes share one text: the three AAC codes here, two for AIFF, three for AU and
    // two for MPEG. A code with no case, 0 included, reads as OTHER.
    case fourCC("M4A "): case fourCC("M4B "): case fourCC("M4P "): return "AAC";
    case fourCC("AIFF"): case fourCC("AIFC"): return "AIFF";
    case fourCC("AU  "): case fourCC("ULAW"): case fourCC("ALAW"): return "AU";
    case fourCC("CDDA"): return "CDDA";
    case fourCC("Mp3 "): return "MP3";
    case fourCC("SND "): return "SND";
    case fourCC("WAVE"): return "WAV";
    case fourCC("MooV"): return "MooV";
    case fourCC("mpeg"): case fourCC("mpg4"): return "MPEG";
    case fourCC("SWFL"): return "SWF";
    default: return "OTHER";
    }
}

bool IsFolder(const std::string& path) {
    std::error_code ec;
    // The overload with an error code answers false for a missing or unreadable path where the
    // other one would throw.
    return fs::is_directory(path, ec);
}

// The dialog kinds that preview the program's own documents.
bool PreviewsDocuments(int32_t dialogKind) {
    return dialogKind == kDialogOpenProject || dialogKind == kDialogOpenPicture ||
           dialogKind == kDialogIdeaMachine || dialogKind == kDialogOpenGeneric;
}

// The item list of a folder kind's extra controls (the documents' preview
// column for the dialogs that open them); 0 for none.
int16_t ItemListOf(int32_t folderKind, int32_t dialogKind) {
    // The folder kind decides first; the dialog kind counts only for kinds without a list of their
    // own. An answer of 0 makes HandleNavEvent and start leave out the extra controls and their
    // clicks altogether.
    switch (folderKind) {
    case 5:
    case 6:
        return kPictureDialogItems;
    case 7:
        return kMovieDialogItems;
    case 8:
    case 9:
        return kSoundDialogItems;
    default:
        return PreviewsDocuments(dialogKind) ? kDocumentDialogItems : int16_t(0);
    }
}

// The preview picture item: the running job's preview of the selected
// file and the four lines under it.
class PreviewItem final : public wkxStaticControl {
  public:
    PreviewItem(wkxWindow* window, uint16_t id, const dcRect& rect)
        : wkxStaticControl(window, id, rect) {}
    // Any text asks for the preview to be drawn again.
    void setText(const char*) override { draw(wkxToQD(rect_)); }
    // Keeps no picture or text of its own: each call erases the item and paints what the running
    // job's Preview() holds at that moment. With no running job the item stays erased.
    void draw(wkxQDRect) override {
        wkxWindow* w = getWindow();
        if (!w) return;
        wkxControlDrawing frame(*w, wkxControlDrawing::Colours::Window);
        plat::GraphicsPort* port = frame.port();
        if (!port) return;
        const plat::Rect all{rect_.left, rect_.top, rect_.right, rect_.bottom};
        port->eraseRect(all);
        RMediaImporter* job = RMediaImporter::Running();
        if (!job) return;
        const MediaPreview& preview = job->Preview();
        const int width = rect_.right - rect_.left, height = rect_.bottom - rect_.top;
        const dcRect area = RMediaImporter::PreviewArea(width, height);
        if (preview.picture) {
            auto source = plat::GraphicsPort::create(preview.picture, preview.picture->bounds());
            if (source) {
                const plat::Rect from = preview.picture->bounds();
                // The surface is copied unscaled to the item's top left corner. UpdatePreview made
                // it as wide as the item, with the margins around the picture already in it.
                const plat::Rect to{rect_.left, rect_.top, rect_.left + from.width(),
                                    rect_.top + from.height()};
                plat::copyBits(*source, *port, from, to, plat::TransferMode::SrcCopy, nullptr);
            }
        }
        // The frame lies one pixel outside the picture area but still within the copied surface,
        // so it has to be drawn after the copy or the copy would cover it.
        port->frameRect({rect_.left + area.left - 1, rect_.top + area.top - 1,
                         rect_.left + area.right + 1, rect_.top + area.bottom + 1});
        // The lines, in the column widened by 6 pixels each side.
        int top = rect_.top + area.bottom + kLinesGap;
        for (const std::string& line : preview.lines) {
            const plat::Rect box{rect_.left, top, rect_.right, top + kLineHeight};
            plat::drawThemeLine(*port, box, line, plat::RGB{0x30, 0x30, 0x50}, kThemeSmallFont);
            top += kLineHeight;
        }
    }
};

wkxControl* MakePreviewItem(wkxWindow* window, uint16_t id, const dcRect& rect, const char*) {
    return new PreviewItem(window, id, rect);
}

// Registers the factory once per process, however many dialogs are run. ChooseFile calls this
// first, so that the control name is known before a dialog adds its item list.
void RegisterPreviewItem() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    wkxRegisterControlFactory("RMediaPreview", MakePreviewItem);
}

// The end of a preview sound releases nothing: the job keeps the sound object until
// StopPreviewSound stops, closes and disposes of it.
void PreviewSoundEnded(audioObject*, const audioEvent&, void*) {}

// The page's picture the caller gave: a JPEG image record (its data after
// the record's 24-byte header); none when it holds no JPEG.
plat::SurfaceRef PagePictureSurface(memObject* record) {
    constexpr size_t kRecordHeader = 24;
    if (!record) return nullptr;
    const size_t size = memGetHandleSize(record);
    const auto* bytes = static_cast<const uint8_t*>(memDerefHandle(record));
    // A record of 24 bytes or fewer has no image data. Refusing it here also keeps the unsigned
    // subtraction below from wrapping round to a huge length.
    if (!bytes || size <= kRecordHeader) return nullptr;
    plat::SurfaceRef out;
    if (plat::decodeImage(std::span<const uint8_t>(bytes + kRecordHeader, size - kRecordHeader),
                          plat::ImageKind::Jpeg, &out) != plat::kStatusOK)
        return nullptr;
    return out;
}

// A saved page's whole picture, opaque; none when it cannot be opened.
plat::SurfaceRef PagePicture(const fileSpec& file) {
    // Opening a page can throw on a damaged or unreadable file. Whatever is thrown ends as "no
    // picture", so selecting such a file in the dialog leaves the preview empty and the dialog
    // running.
    try {
        RPage page(file, nullptr, 0, DefaultSlideSettings(), false, 0);
        memObject* record = nullptr;
        if (!page.GetPageData() || page.GetPageData()->GetPictureHandle(&record, 0) != 0 ||
            !record)
            return nullptr;
        std::shared_ptr<const dcImage> image = CreateCGImageFromImageRecord(record, true);
        if (!image || !image->pixels) return nullptr;
        // The record's image is const, so its pixels go into a new 32-bit surface of the same
        // size, with the top byte set on the way: 0x00123456 becomes 0xFF123456.
        plat::SurfaceRef pixels = plat::Surface::create(image->pixels->width(),
                                                        image->pixels->height(), 32);
        if (!pixels) return nullptr;
        // Opaque, whatever the record's first byte held.
        for (int y = 0; y < pixels->height(); ++y)
            for (int x = 0; x < pixels->width(); ++x)
                pixels->setPixel(x, y, image->pixels->pixel(x, y) | 0xFF000000u);
        return pixels;
    } catch (...) {
        return nullptr;
    }
}

// The program's own documents: their whole picture as it was saved; for a
// slide show the first slide, in slide order, whose picture opens.
plat::SurfaceRef DocumentPicture(const std::string& path, uint32_t type) {
    const fileSpec file(path.c_str(), fileEncodingPOSIX);
    // Pictures and ideas are single pages and open directly; a slide show has to be loaded for its
    // list of slides first.
    if (type != GetProjectFileType()) return PagePicture(file);
    try {
        RDocument show(file, false);
        show.LoadSlides(0);
        // A slide whose page gives no picture is passed over and the next one tried. If none gives
        // one, or loading throws, the result is none.
        for (const RDocument::SlideEntry& slide : show.Slides())
            if (plat::SurfaceRef picture = PagePicture(slide.file)) return picture;
    } catch (...) {
    }
    return nullptr;
}

// The Idea Machine's folder is there, readable and writable, under its
// own name; its place is looked up again once when the name differs.
bool IdeaMachineUsable() {
    // Asks for the folder afresh rather than relying on an earlier answer, since it may have been
    // moved, renamed or locked since the last dialog.
    OpenDialogStuff* ideas = OpenDialogStuff::ForKind(OpenDialogStuff::kIdeaMachineKind);
    fileSpec folder;
    if (!ideas || ideas->GetFolder(&folder) != 0 || !folder.isValid()) return false;
    const std::string name = LocalizedText("PaintMode", "IdeaMachineFolderName");
    // A different last path component means the remembered place is not the folder wanted. The
    // default place is worked out and the folder asked for again, and the test at the end compares
    // the name a second time, so a lookup that still differs is refused.
    if (fs::path(folder.path()).filename() != name) {
        ideas->ComputeDefaultFolder();
        if (ideas->GetFolder(&folder) != 0 || !folder.isValid()) return false;
    }
    return IsFolder(folder.path()) && ::access(folder.path(), R_OK | W_OK) == 0 &&
           fs::path(folder.path()).filename() == name;
}

bool IsDocumentType(uint32_t type) {
    // A type of 0 is refused first, so that it cannot equal a document type that is itself 0.
    return type && (type == GetPictureFileType() || type == GetTemplateFileType() ||
                    type == GetProjectFileType());
}

// Borrowed, not owned. ChooseFile sets it while its dialog runs and then puts the former value
// back, so a dialog run inside another one hands the preview item back to the outer job.
RMediaImporter* gRunning = nullptr;
// Shared by all jobs. The dialog loads it from the folder kind's stored first option when it
// starts, and writes it back there when the user accepts.
bool gPreviewOn = false;

} // namespace

RMediaImporter* RMediaImporter::Running() {
    return gRunning;
}

bool RMediaImporter::PreviewOn() {
    return gPreviewOn;
}

void RMediaImporter::SetPreviewOn(bool on) {
    gPreviewOn = on;
}

// The open dialog with its extra controls.
class RMediaImporter::Dialog final : public FileGetter {
  public:
    // Reads the job's dialog kind at once, so ChooseFile has to set that before it makes the
    // dialog. Both the job and the folder settings are borrowed and must outlive it; the settings
    // may be none.
    Dialog(RMediaImporter& job, OpenDialogStuff* stuff) : job_(job), stuff_(stuff) {
        const int32_t kind = job.dialogKind_;
        const std::string bundleName = "Daubery";
        if (const char* key = OpenDialogTitleKey(kind))
            options_.windowTitle = bundleName + Text(kNavigationStrings, key);
        if (const char* key = OpenDialogButtonKey(kind))
            options_.actionButtonLabel = Text(kNavigationStrings, key);
        // A "-" key is handed on as it is; the other keys are replaced by their text from the type
        // descriptions.
        for (const std::string& key : TypePopupKeys(kind, SupportsAAC()))
            options_.popupItems.push_back(key == "-" ? key : Text(kTypeDescriptions, key.c_str()));
        options_.optionFlags |= OpenDialogFlags(kind);
        // The path stays empty when the folder is not valid or is not there. Filter hands it to
        // FolderListed either way.
        const fileSpec ideas = GetIdeaMachineFolder();
        if (ideas.isValid() && IsFolder(ideas.path())) ideaMachine_ = ideas.path();
    }

  protected:
    // Folders are judged by the dialog kind and the Idea Machine's path, files by their type code.
    // Files go through Lists, which reads typeFilter_, so a choice in the type menu counts from
    // the next call on.
    bool Filter(const plat::NavItem& item, plat::NavFilterMode) override {
        if (item.isFolder) return FolderListed(job_.dialogKind_, item.path, ideaMachine_);
        return job_.Lists(GetFileTypeCode(fileSpec(item.path.c_str(), fileEncodingPOSIX)));
    }

    void HandleNavEvent(plat::NavSelector selector, plat::NavCBRec& parameters) override {
        // The event may come without a dialog, in which case the one this object holds is used.
        // That can be none too, hence the tests of d further down.
        plat::NavDialog* d = parameters.dialog ? parameters.dialog : dialog();
        const int16_t items = ItemListOf(job_.folderKind_, job_.dialogKind_);
        switch (selector) {
        case plat::kNavCBCustomize:
            // Makes room for the extra controls before they exist; start adds the same item list
            // later. This case and the type menu return without passing the event to FileGetter.
            if (items) FitRectToDialogResource(items, parameters.customRect);
            return;
        case plat::kNavCBStart:
            start(d, items);
            break;
        case plat::kNavCBSelectEntry:
            // One file is previewed: the first when several are selected. An empty selection
            // leaves the last preview standing.
            if (!parameters.selection.empty()) select(d, parameters.selection.front());
            break;
        case plat::kNavCBEvent:
            // The controls are numbered from the dialog's first control ID, so subtracting it
            // gives the item numbers counted from 0. With a first ID of 20, a press on control 24
            // is item 4, the library box. A press that hit handles goes no further.
            if (items && d && parameters.event.what == plat::kMouseDown &&
                hit(d, int16_t(d->hitItem(parameters.event.where) - d->firstControlID())))
                return;
            break;
        case plat::kNavCBPopupMenuSelect:
            job_.ChooseTypeMenuItem(int32_t(parameters.popupMenuType));
            return;
        case plat::kNavCBAccept:
            if (stuff_) {
                // The boxes are remembered on accept alone; cancelling leaves the stored options
                // as they were. The library state is stored just when the box could be used, so a
                // dialog without it does not overwrite the earlier choice.
                stuff_->firstOption = RMediaImporter::PreviewOn() ? 1 : 0;
                if (job_.libraryAllowed_) stuff_->secondOption = uint8_t(job_.addToLibrary_);
            }
            break;
        case plat::kNavCBTerminate:
            // Covers cancelling as well as accepting. ChooseFile stops the sound once more
            // afterwards, which does nothing if it has already gone.
            job_.StopPreviewSound();
            break;
        default:
            break;
        }
        FileGetter::HandleNavEvent(selector, parameters);
    }

  private:
    int16_t first(plat::NavDialog* d) const { return d ? d->firstControlID() : int16_t(0); }

    void start(plat::NavDialog* d, int16_t items) {
        job_.typeFilter_ = kAllTypes;
        plat::logf(plat::LogLevel::Info, "import: dialog %d in %s", int(job_.dialogKind_),
                   d ? d->location().c_str() : "");
        if (!items || !d) return;
        AddCustomControls(items, d);
        const int16_t base = first(d);
        // The stored choice has to be in place before the box is set from PreviewOn() below.
        // Without settings the process-wide state stays as the last dialog left it.
        RMediaImporter::SetPreviewOn(stuff_ ? stuff_->firstOption != 0
                                            : RMediaImporter::PreviewOn());
        showPlacement(d);
        d->setControlValue(int16_t(base + kPreviewBoxItem), RMediaImporter::PreviewOn() ? 1 : 0);
        d->setControlValue(int16_t(base + kLibraryBoxItem), int16_t(job_.addToLibrary_));
        // Where the folder kind does not allow the library, the box is shown but disabled, and hit
        // leaves the state alone as well.
        d->setControlEnabled(int16_t(base + kLibraryBoxItem), job_.libraryAllowed_ != 0);
        // The song's dialog tells what of a song comes in.
        if (job_.dialogKind_ == kDialogImportSong)
            d->setControlText(int16_t(base + kPlacementLabelItem),
                              Text(kNavigationStrings, "importGarageBandSoundDlgBannerMessage"));
        // The four placement buttons are turned off for movies. hit asks whether a button is
        // enabled before it changes the placement, so a press on one has no effect.
        if (job_.dialogKind_ == kDialogAddMovie)
            for (int i = 0; i < 4; ++i)
                d->setControlEnabled(int16_t(base + kFirstPlacementItem + i), false);
    }

    void showPlacement(plat::NavDialog* d) {
        // The two sound dialogs have no placement to show.
        if (job_.dialogKind_ == kDialogImportSound || job_.dialogKind_ == kDialogImportSong)
            return;
        const int16_t base = first(d);
        // The four buttons act as one group: each is set on or off from the job's placement.
        // Placement 7 turns on the third button (5 + 2) and turns the other three off.
        for (int i = 0; i < 4; ++i)
            d->setControlValue(int16_t(base + kFirstPlacementItem + i),
                               job_.placement_ == 5 + i ? 1 : 0);
    }

    void redrawPreview(plat::NavDialog* d) {
        // The text is not used: PreviewItem::setText draws again from the job's preview.
        // UpdatePreview therefore has to run before this, or the old preview is drawn once more.
        if (d) d->setControlText(int16_t(first(d) + kPreviewPictureItem), "");
    }

    // The preview item's size in the item lists.
    int itemWidth() const { return 184; }
    // Just high enough for the whole column: the picture area ends at 134, the lines start 10
    // lower at 144, and four lines of 16 end at 208.
    int itemHeight() const { return 208; }

    // Runs for each new selection, before anything is accepted. The type and file kept here serve
    // the boxes and buttons, which work the preview out again; ChooseFile sets both anew once a
    // choice has passed its checks.
    void select(plat::NavDialog* d, const std::string& path) {
        const uint32_t type = GetFileTypeCode(fileSpec(path.c_str(), fileEncodingPOSIX));
        job_.fileType_ = type;
        job_.chosenFile_ = fileSpec(path.c_str(), fileEncodingPOSIX);
        // A newly selected sound need not be stopped for here, since PlayPreviewSound ends the
        // previous one itself. Any other type silences what is still playing.
        if (IsPreviewSoundType(type)) {
            if (RMediaImporter::PreviewOn()) job_.PlayPreviewSound(path, type);
        } else {
            job_.StopPreviewSound();
        }
        job_.UpdatePreview(path, itemWidth(), itemHeight());
        redrawPreview(d);
    }

    // A press on one of the extra controls; true when it was one.
    bool hit(plat::NavDialog* d, int16_t item) {
        const int16_t base = first(d);
        if (item == kPreviewBoxItem) {
            const bool on = !RMediaImporter::PreviewOn();
            RMediaImporter::SetPreviewOn(on);
            d->setControlValue(int16_t(base + kPreviewBoxItem), on ? 1 : 0);
            // Before the first selection there is no chosen file. The empty path then makes
            // UpdatePreview clear the preview, and no sound is started.
            const std::string path = job_.chosenFile_.isValid() ? job_.chosenFile_.path() : "";
            if (on && IsPreviewSoundType(job_.fileType_) && !path.empty())
                job_.PlayPreviewSound(path, job_.fileType_);
            if (!on) job_.StopPreviewSound();
            job_.UpdatePreview(path, itemWidth(), itemHeight());
            redrawPreview(d);
            return true;
        }
        if (item == kLibraryBoxItem) {
            // The control is set from the job's state even when nothing was toggled, so that what
            // the box shows and what ChooseFile answers stay the same.
            if (job_.libraryAllowed_) job_.addToLibrary_ = job_.addToLibrary_ ? 0 : 1;
            d->setControlValue(int16_t(base + kLibraryBoxItem), int16_t(job_.addToLibrary_));
            return true;
        }
        if (item >= kFirstPlacementItem && item < kFirstPlacementItem + 4) {
            // A press on a disabled button counts as handled but changes nothing.
            if (!d->controlEnabled(int16_t(base + item))) return true;
            // Item numbers and placements happen to run alike: item 6 gives 5 + (6 - 5) = 6.
            job_.placement_ = 5 + (item - kFirstPlacementItem);
            showPlacement(d);
            const std::string path = job_.chosenFile_.isValid() ? job_.chosenFile_.path() : "";
            // The placement goes into DrawPreviewImage, so a picture has to be drawn again to show
            // the new one.
            job_.UpdatePreview(path, itemWidth(), itemHeight());
            redrawPreview(d);
            return true;
        }
        return false;
    }

    RMediaImporter& job_;
    // Settings of the folder kind, not owned; none when the kind has no entry.
    OpenDialogStuff* stuff_;
    // The Idea Machine's folder, or none.
    std::string ideaMachine_;
};

dcRect RMediaImporter::PreviewArea(int itemWidth, int itemHeight) {
    (void)itemHeight;
    // Leaves 14 pixels on either side, and the height follows from the width alone at 1.3 to 1. An
    // item 184 wide gives 156 by 120, so the area runs from 14 to 170 across and from 14 to 134
    // down. Items narrower than 28 give an empty area, not a negative one.
    const int width = std::max(0, itemWidth - 28);
    const int height = int(width / 1.3);
    return {14, 14, int16_t(14 + width), int16_t(14 + height)};
}

void RMediaImporter::UpdatePreview(const std::string& path, int itemWidth, int itemHeight) {
    // Cleared before anything else, so that an early return or a picture that fails leaves nothing
    // of the file selected before.
    preview_ = MediaPreview{};
    preview_.path = path;
    // A directory gets neither picture nor lines; just its path is kept.
    if (path.empty() || IsFolder(path)) return;
    const uint32_t type = GetFileTypeCode(fileSpec(path.c_str(), fileEncodingPOSIX));
    preview_.type = type;
    const dcRect area = PreviewArea(itemWidth, itemHeight);
    // The first matching branch wins: documents, then sounds, then readable pictures. With the
    // preview box off none is taken, but the lines of text below are still filled in.
    if (PreviewOn() && IsDocumentType(type)) {
        // Documents fill the preview area.
        plat::SurfaceRef image = DocumentPicture(path, type);
        plat::SurfaceRef drawn = plat::Surface::create(itemWidth, area.bottom + 1, 32);
        if (image && drawn) {
            plat::paintArea(*drawn, plat::Region(drawn->bounds()), 0xFFFFFFFFu,
                            plat::TransferMode::SrcCopy);
            // A document is stretched over the area with no page behind it, whatever placement is
            // chosen. The surface becomes the preview only if drawing succeeded, so a failure
            // shows an empty frame and not a white sheet.
            if (DrawPreviewImage(*image, image->width(), image->height(), *drawn, area,
                                 targetRect_, kPictureStretch, nullptr))
                preview_.picture = drawn;
        }
    } else if (PreviewOn() && IsPreviewSoundType(type)) {
        // One row more than the area's bottom, 135 for the dialog's item, which leaves room for
        // the frame's lower edge.
        plat::SurfaceRef drawn = plat::Surface::create(itemWidth, area.bottom + 1, 32);
        if (drawn) {
            plat::paintArea(*drawn, plat::Region(drawn->bounds()), 0xFFFFFFFFu,
                            plat::TransferMode::SrcCopy);
            DrawSoundPicture(*drawn, area);
            preview_.picture = drawn;
        }
    } else if (PreviewOn() && PictureTypeReadable(type)) {
        int width = 0, height = 0;
        // The reader is told the area's size and gives back a width and height besides the image.
        // Those two, not the image's own measures, go to DrawPreviewImage along with the chosen
        // placement and the page's picture.
        plat::SurfaceRef image = ReadPreviewPicture(path, area.right - area.left,
                                                    area.bottom - area.top, &width, &height);
        plat::SurfaceRef drawn = plat::Surface::create(itemWidth, area.bottom + 1, 32);
        if (image && drawn) {
            plat::paintArea(*drawn, plat::Region(drawn->bounds()), 0xFFFFFFFFu,
                            plat::TransferMode::SrcCopy);
            if (DrawPreviewImage(*image, width, height, *drawn, area, targetRect_,
                                 int16_t(placement_), pagePictureSurface_.get()))
                preview_.picture = drawn;
        }
    }
    plat::FileStatus status;
    // When the file's status cannot be read, the kind is the one line shown; size and dates are
    // left out rather than shown as zero.
    const bool known = plat::statPath(path, status) == 0;
    const auto line = [](const char* key, const std::string& value) {
        return Text(kNavigationStrings, key) + value;
    };
    preview_.lines.push_back(line("fileKind", Text(kTypeDescriptions, DescriptionKey(type))));
    if (known) {
        preview_.lines.push_back(line("fileSize", FormatFileSize(status.size)));
        // The file system here keeps no birth time: the last change of the
        // file's status stands in for it.
        struct ::stat st {};
        // If this second query fails, the modified time is used, so the line is there in either
        // case.
        const std::time_t created = ::stat(path.c_str(), &st) == 0 ? st.st_ctime
                                                                     : std::time_t(status.modified);
        preview_.lines.push_back(line("fileCreated", FormatLongDate(created)));
        preview_.lines.push_back(line("fileModified", FormatLongDate(std::time_t(status.modified))));
    }
}

bool RMediaImporter::Lists(uint32_t type) const {
    // A song's dialog has no type list: its mixed-down sound inside the
    // song's package is chosen as a sound.
    if (dialogKind_ == kDialogImportSong) return IsPreviewSoundType(type);
    // A type has to pass the dialog's own list as well as the menu's filter; whether the picture
    // reader can handle it is passed along for TypeAdmitted to weigh.
    return TypeAdmitted(dialogKind_, typeList_, typeFilter_, type, PictureTypeReadable(type));
}

void RMediaImporter::ChooseTypeMenuItem(int32_t item) {
    // Choosing the current item again, or item 1, changes nothing, and item 1 is not remembered
    // either. After 0, 1, 0 the last choice is ignored, because the filter of item 0 still holds.
    if (item == lastTypeMenuItem_ || item == 1) return;
    lastTypeMenuItem_ = int16_t(item);
    typeFilter_ = TypeFilterOfMenuItem(item);
}

void RMediaImporter::PlayPreviewSound(const std::string& path, uint32_t type) {
    // Stopping first means a job never has more than one preview sound and that the old object is
    // released before its pointer is replaced.
    StopPreviewSound();
    std::string file = path;
    // A song package is a directory, so its mixed-down sound is played in its place: "Tune.band"
    // becomes "Tune.band/Output/Output.aif". ChooseFile requires the same file before it accepts a
    // song.
    if (type == fourCC("band")) file = (fs::path(path) / "Output/Output.aif").string();
    audioObject* sound = audioObjNewFromFile(fileSpec(file.c_str(), fileEncodingPOSIX), 0, 0,
                                             nullptr);
    if (!sound) {
        plat::logf(plat::LogLevel::Info, "import: no preview sound for %s", file.c_str());
        return;
    }
    if (audioObjOpen(sound, 0) != 0 || audioObjPlay(sound, PreviewSoundEnded, nullptr) != 0) {
        audioObjDispose(sound);
        return;
    }
    // Set once the sound is really playing. After a failure above it stays null, so
    // PreviewSoundPlaying answers false and StopPreviewSound has nothing to do.
    previewSound_ = sound;
    plat::logf(plat::LogLevel::Info, "import: preview sound %s", file.c_str());
}

void RMediaImporter::StopPreviewSound() {
    // May be called at any time and repeatedly: select, hit, the end of the dialog and ChooseFile
    // all do so without asking first. Clearing the pointer at the end is what makes a second call
    // harmless.
    if (!previewSound_) return;
    audioObjStop(previewSound_);
    audioObjClose(previewSound_);
    audioObjDispose(previewSound_);
    previewSound_ = nullptr;
}

namespace {

// The panel loader, telling whether a panel came out of the bundle.
class MoviePanelLoader final : public wkxUPLoader {
  public:
    bool loaded() const { return panel() != nullptr; }
};

// A URL's path with its %XX escapes undone.
std::string PercentDecoded(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto hex = [](char c) {
            return c >= '0' && c <= '9' ? c - '0'
                 : c >= 'a' && c <= 'f' ? c - 'a' + 10
                 : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                        : -1;
        };
        // Both digits must lie within the text and be hexadecimal; otherwise the percent sign is
        // copied as it stands, so "100%" comes through unchanged.
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 &&
            hex(text[i + 2]) >= 0) {
            // "%20" gives 2 * 16 + 0 = 32, a space. The index moves on by 2 here and by 1 in the
            // loop, which passes the whole escape.
            out += char(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

void TellModalState(uint32_t message, int value) {
    // Does nothing when there is no application object or it is not a listener. The value goes out
    // twice: cut to 16 bits in the message record, and in full as the argument.
    auto* listener = dynamic_cast<CListener*>(wkxGetApplication());
    if (!listener) return;
    RMessage record(message, nullptr, static_cast<int16_t>(value));
    listener->ListenToMessage(record, value);
}

// The movie panel of the Glimpsel bundle in the program's PlugIns folder:
// true when the bundle ran (its choice, if any, in `chosen`); false when it
// cannot be loaded.
bool RunGlimpselPanel(const plat::ValueRef& options, std::string* chosen) {
    // The bundle draws with the program's own windows and dialogs, which a
    // program lends it only when it exports them (a test program does not).
    if (!::dlsym(RTLD_DEFAULT, "_Z16wkxSystemVersionv")) return false;
    const std::filesystem::path bundle =
        plat::Bundle::main()->resourcesPath() / "PlugIns" / "Glimpsel.bundle";
    MoviePanelLoader loader;
    loader.load(bundle.string());
    if (!loader.loaded()) {
        plat::logf(plat::LogLevel::Info, "import: no movie panel in %s", bundle.c_str());
        // False tells RunOpenPanel to use the program's own panel. Once the panel has run the
        // answer is true even if the user cancelled, so that a second panel does not open after a
        // cancel.
        return false;
    }
    loader.setOptions(options);
    // The begin and end messages have to stay paired around run(), with 1 and 0 as their values.
    TellModalState(kRCocoaModalBeginsMessage, 1);
    const plat::ValueRef result = loader.run();
    TellModalState(kRCocoaModalEndsMessage, 0);
    // Emptied before the result is looked at: an empty path is how the caller learns that nothing
    // was chosen.
    chosen->clear();
    // Code 0 stands for a choice made. A missing result, or a code that is not an integer, becomes
    // -1 and counts as no choice.
    const plat::ValueRef code = result ? result->get(kUPPanelResultKey) : nullptr;
    const plat::ValueRef urls = result ? result->get(kUsersSelectionKey) : nullptr;
    if (code && code->asInteger().value_or(-1) == 0 && urls && urls->count() > 0)
        if (auto url = urls->at(0) ? urls->at(0)->asUTF8() : std::nullopt) {
            std::string path = *url;
            if (path.rfind("file://", 0) == 0) path.erase(0, 7);
            *chosen = PercentDecoded(path);
        }
    return true;
}

} // namespace

bool RMediaImporter::RunOpenPanel(std::string* chosen) {
    RCocoaOpenPanelController panel;
    plat::Dictionary options;
    std::string title = "Daubery";
    if (const char* key = OpenDialogTitleKey(dialogKind_))
        title += Text(kNavigationStrings, key);
    options[kOpenPanelTitleKey] = plat::Value::string(title);
    options[kDefaultButtonTitleKey] = plat::Value::string(Text(kNavigationStrings, "addBtnTitle"));
    // Also read by the log line further down. If the folder kind has no usable folder, the panel
    // gets no starting directory.
    fileSpec folder;
    if (OpenDialogStuff* stuff = OpenDialogStuff::ForKind(folderKind_);
        stuff && stuff->GetFolder(&folder) == 0 && folder.isValid())
        options[kRunForDirectoryKey] = plat::Value::string(std::string(folder.path()));
    plat::Array types;
    for (uint32_t t : typeList_) {
        // Every listed type adds its own extension if it has one; the three movie types then add
        // further upper and lower case spellings, and MPEG-4 adds the m4v ones too.
        const char* ext = GetExtensionForFileType(t);
        if (ext && *ext) types.push_back(plat::Value::string(std::string(ext)));
        static const char* kMpeg[] = {"mpg", "Mpg", "mPg", "mpG", "MPg", "MpG", "mPG", "MPG"};
        static const char* kMooV[] = {"Mov", "mOv", "moV", "MOv", "MoV", "mOV", "MOV"};
        static const char* kMpg4[] = {"mP4", "Mp4", "MP4", "m4v", "M4v", "m4V", "M4V"};
        const auto add = [&](const auto& names) {
            for (const char* name : names) types.push_back(plat::Value::string(std::string(name)));
        };
        if (t == fourCC("mpeg")) add(kMpeg);
        if (t == fourCC("MooV")) add(kMooV);
        if (t == fourCC("mpg4")) add(kMpg4);
    }
    options[kFileTypesKey] = plat::Value::array(std::move(types));
    plat::logf(plat::LogLevel::Info, "import: dialog %d in %s", int(dialogKind_),
               folder.isValid() ? folder.path() : "");
    // The options are moved into this value and must not be used after it. The bundle's panel and
    // the program's own panel get the same value.
    const plat::ValueRef given = plat::Value::dictionary(std::move(options));
    // Before the newer systems the bundle's panel with its movie preview
    // runs; the program's own open panel only when the bundle is missing.
    if (wkxSystemVersion() < 0x1050 && RunGlimpselPanel(given, chosen)) return !chosen->empty();
    // Reached when the system is newer or the bundle's panel could not run.
    panel.setInputOptions(given);
    NavigationBase::IsDialogRunning();
    if (panel.performRunModal() != kRCocoaOpenPanelOK) return false;
    *chosen = panel.panel().chosen;
    return !chosen->empty();
}

bool RMediaImporter::ChooseFile(fileSpec* file, uint32_t* type, int32_t dialogKind,
                                int32_t* placement, int32_t folderKind, memObject* pagePicture,
                                int16_t* addToLibrary) {
    // The job's fields are set up first, because the dialog's callbacks read them; then the dialog
    // runs, the shared state is put back, and the choice is checked. Of the results, file is
    // required and the others may be null. The placement is written before the last checks, so a
    // changed placement does not mean success; file, type and library state are written just
    // before true is returned.
    RegisterPreviewItem();
    // Tested before any field or shared state is touched, so this return has nothing to undo.
    if (dialogKind == kDialogIdeaMachine && !IdeaMachineUsable()) {
        CanvasAlert("FileStrings", "CantOpenIdeaMashine_NoAccess", kAlertOK);
        return false;
    }
    OpenDialogStuff* stuff = OpenDialogStuff::ForKind(folderKind);
    // Folder kind 0 overrides the dialog kind asked for, and all that follows, the type list
    // included, works with the generic one.
    if (folderKind == 0) dialogKind = kDialogOpenGeneric;
    dialogKind_ = dialogKind;
    folderKind_ = folderKind;
    previewPicture_ = pagePicture;
    // Decoded once here and kept for the whole dialog, since each change of selection or placement
    // draws over it. It is released when the dialog has closed.
    pagePictureSurface_ = PagePictureSurface(pagePicture);
    libraryAllowed_ = stuff ? stuff->optionFlag : 0;
    // A stored choice from 5 to 8 is taken over; anything else, such as 0 for one never made, or
    // no settings at all, gives 7.
    placement_ = stuff && stuff->fileTypeChoice >= 5 && stuff->fileTypeChoice <= 8
                     ? stuff->fileTypeChoice
                     : 7;
    // A stored library choice counts only while the folder kind allows the library; otherwise the
    // state is 0.
    addToLibrary_ = stuff && libraryAllowed_ ? stuff->secondOption : 0;
    typeList_ = BuildTypeList(dialogKind, SupportsAAC(), MPEG4Available());
    typeFilter_ = kAllTypes;
    lastTypeMenuItem_ = -1;
    targetRect_ = PaintZoneCanvasRect();
    chosenFile_ = fileSpec();
    preview_ = MediaPreview{};
    // Kept so that it can be put back after the dialog, where simply clearing it would leave an
    // outer dialog without its job.
    RMediaImporter* previous = gRunning;
    gRunning = this;
    // The Edit menu names no action while the dialog is up.
    UndoManager* undo = GetUndoManager();
    if (undo) undo->ResetMenuTitles();
    // The Idea Machine's dialog starts from a link to its folder; any other
    // removes such a link left over.
    if (dialogKind == kDialogIdeaMachine) CreateIdeaMachineAlias();
    else RemoveIdeaMachineAlias();

    std::string chosen;
    bool got = false;
    // Movies go through the open panel, which has no placement buttons, so an accepted movie
    // always gets placement 7. That value is also what is stored for the folder kind below.
    if (folderKind == 7) {
        got = RunOpenPanel(&chosen);
        if (got) placement_ = 7;
    } else {
        Dialog dialog(*this, stuff);
        fileSpec folder;
        if (stuff && stuff->GetFolder(&folder) == 0 && folder.isValid())
            dialog.SetStartLocation(folder.path());
        // Cancelling is silent. An accepted dialog without a usable path is reported, and both end
        // in the same false.
        if (dialog.Run() == 0 && dialog.replyValid()) {
            if (dialog.GetNthSelection(0, &chosen) != 0 || chosen.empty()) {
                PaintZoneReportFileError(kNoFileURL, 0);
            } else {
                got = true;
            }
        }
    }
    // From here to the reset of the page's picture everything runs whether or not a file was
    // chosen, which is why the test of got comes after it.
    StopPreviewSound();
    if (dialogKind == kDialogIdeaMachine) RemoveIdeaMachineAlias();
    if (undo) undo->UpdateMenu();
    gRunning = previous;
    preview_ = MediaPreview{};
    pagePictureSurface_.reset();
    if (!got) return false;

    const fileSpec spec(chosen.c_str(), fileEncodingPOSIX);
    std::error_code ec;
    // A song package is a directory and would fail the test for a regular file, so it is let
    // through by its extension. The comparison is exact: a directory ending in ".BAND" is refused.
    const bool isPackage = fs::path(chosen).extension() == ".band" && fs::is_directory(chosen, ec);
    if (!spec.isValid() || (!fs::is_regular_file(chosen, ec) && !isPackage)) {
        PaintZoneReportFileError(kNotAFile, 0);
        return false;
    }
    // The next dialog of this kind starts in the folder the file came from: "/Music/Tune.band"
    // stores "/Music". The Idea Machine's folder is fixed and not replaced by wherever the user
    // went.
    if (stuff && folderKind != OpenDialogStuff::kIdeaMachineKind)
        stuff->SetFolder(fileSpec(fs::path(chosen).parent_path().c_str(), fileEncodingPOSIX));
    // Pictures, backgrounds and movies remember their placement. The sound kinds do not, having no
    // placement to choose.
    if (stuff && (folderKind == 5 || folderKind == 6 || folderKind == 7))
        stuff->fileTypeChoice = int16_t(placement_);
    if (placement) *placement = placement_;
    // Read from the file again, not taken from fileType_: select sets that field, and the open
    // panel of movies never calls it.
    const uint32_t detected = GetFileTypeCode(spec);
    if (detected == fourCC("nTyp")) {
        RParamText param("file", fs::path(chosen).filename().c_str());
        CanvasAlert("FileStrings", "CantImportFile_Invalid", kAlertOK);
        return false;
    }
    if (detected == fourCC("band")) {
        RParamText param("file", fs::path(chosen).filename().c_str());
        if (::access(chosen.c_str(), R_OK) != 0) {
            CanvasAlert("FileStrings", "CantImportFile_NoAccess", kAlertOK);
            return false;
        }
        // A song without its mixed-down sound has nothing to import and is refused here, before
        // the job's results are set.
        if (!fs::is_regular_file(fs::path(chosen) / "Output/Output.aif", ec)) {
            // No program here makes the mixed-down sound of a song.
            CanvasAlert("FileStrings", "CantImportGarageBandFile_Invalid", kAlertOK);
            return false;
        }
    }
    // The job's own results are set after the last check, so FileType() and ChosenFile() agree
    // with what the caller is given.
    fileType_ = detected;
    chosenFile_ = spec;
    plat::logf(plat::LogLevel::Info, "import: chose %s (placement %d)", chosen.c_str(),
               int(placement_));
    *file = spec;
    if (type) *type = detected;
    if (addToLibrary) *addToLibrary = int16_t(addToLibrary_);
    return true;
}

} // namespace Pictorion

/*
 * Keeps the page format and separate print settings for pictures and slide shows, and runs the
 * page-setup and print dialogs with them. SetUser reads a user's records, while AcceptPageSetup
 * and JobFinished write them back as flat text in the user's dictionary. Print builds a job and a
 * pane for the dialog and publishes the job in currentJob_ for the dialog's lifetime. The pane's
 * controls come back through static handlers, which find the store by the pane record, pass the
 * change to that job and have it draw the preview again.
 */
#include "paintzone/print/PrintSettingsStore.h"

#include "documents/DocumentServices.h"
#include "documents/prefs/RUserFile.h"
#include "documents/undo/UndoManager.h"
#include "framework/printing/wkxPageSetupDialog.h"
#include "framework/printing/wkxPrintDialog.h"
#include "framework/windows/wkxWindow.h"
#include "framework/drawing/dcDraw.h"
#include "framework/events/wkxApplication.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/ports.h"
#include "paintzone/PaintZoneServices.h"
#include "paintzone/print/RPrintJob.h"
#include "paintzone/print/RSlideShowJob.h"
#include "platform/core/Log.h"
#include "platform/gfx/Surface.h"
#include "platform/core/Value.h"
#include "platform/print/PrintSession.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <sstream>
#include <tuple>

namespace Pictorion {

namespace {

// These name the records in the user's dictionary; with a changed key, records saved earlier would
// no longer be found.
constexpr const char* kPageFormatKey = "Page Format";
constexpr const char* kPaintModeKey = "Print Paint Mode";
constexpr const char* kSlideModeKey = "Print Slide Mode";

// A reference to a local static, so the entry is set up at its first use and SetExtensionEntry can
// replace it through the same function.
PrintExtensionEntry& extensionEntry() {
    static PrintExtensionEntry entry = &getPDECallbackContext;
    return entry;
}

// The print dialog's pane for a job: its controls' commands and preview
// clicks go to the context's handlers with the pane record.
class JobPane : public wkxPrintPane {
  public:
    JobPane(PrintSettingsStore& store, PrintPaneContext& context) : context_(context) {
        // The static handlers receive just the record, and reach the store through this pointer.
        record_.store = &store;
    }
    int32_t command(uint32_t id) override {
        return context_.paneEventHandler ? context_.paneEventHandler(id, &record_)
                                         : kPaneEventNotHandled;
    }
    int32_t previewClick(dcPoint where) override {
        return context_.previewClickHandler
                   ? context_.previewClickHandler(where.x, where.y, &record_)
                   : kPaneEventNotHandled;
    }
    // Read from the record, which PaneEventHandler updates together with the job, so the dialog's
    // controls follow each command.
    bool stretch() const override { return record_.stretch != 0; }
    bool mirror() const override { return record_.mirror != 0; }

  protected:
    PrintPaneContext& context_;
    PrintPane record_;
};

class PicturePane final : public JobPane {
  public:
    PicturePane(PrintSettingsStore& store, RPictureJob& job, RPrintSource& source,
                PrintPaneContext& context)
        : JobPane(store, context), job_(job), source_(source) {
        // The job's present choices go into the record, so that the pane opens showing them.
        record_.stretch = job.stretch;
        record_.mirror = job.mirror;
    }
    std::vector<Tile> preview(const dcRect& area) override {
        // The area must be in the record before DrawPreview is handed it; the cells are read from
        // the job afterwards.
        record_.preview = area;
        job_.DrawPreview(&record_);
        // The picture as the child sees it, each tile's part of it in its cell.
        uint16_t port = 0;
        dcRect canvas{};
        const bool drawn = source_.RenderPage(1, &port, &canvas) && port;
        std::vector<Tile> tiles;
        // At least 1, because the tile's index is divided by it below.
        const int32_t grid = std::max(job_.Grid(), int32_t(1));
        for (int32_t i = 0; i < job_.Pages(); ++i) {
            Tile t{job_.Cells()[i], job_.Options().tiles[i] != 0, nullptr};
            if (drawn) {
                const int32_t w = canvas.right - canvas.left, h = canvas.bottom - canvas.top;
                // Tiles run row by row: with a grid of 3, tile 5 is column 2 of row 1, and
                // mirrored it shows column 0. Multiplying before dividing makes neighbours share
                // their edges: a canvas 640 wide starting at 0 is cut at 213 and 426, with no gap
                // or overlap.
                const int32_t column = i % grid, row = i / grid;
                // Mirrored, the tile on the other side shows here, turned.
                const int32_t from = record_.mirror ? grid - 1 - column : column;
                const dcRect part{int16_t(canvas.left + w * from / grid),
                                  int16_t(canvas.top + h * row / grid),
                                  int16_t(canvas.left + w * (from + 1) / grid),
                                  int16_t(canvas.top + h * (row + 1) / grid)};
                t.picture = PreviewPicture(port, part, t.cell, record_.mirror ? 1 : 0);
            }
            // A tile is listed even when the page could not be rendered; it then has a cell but no
            // picture.
            tiles.push_back(std::move(t));
        }
        return tiles;
    }
    int32_t layout() const override { return job_.Layout(); }

  private:
    RPictureJob& job_;
    RPrintSource& source_;
};

class SlidePane final : public JobPane {
  public:
    SlidePane(PrintSettingsStore& store, RSlideShowJob& job, RPrintSource& source,
              PrintPaneContext& context)
        : JobPane(store, context), job_(job), source_(source) {
        record_.mode = 2;
    }
    std::vector<Tile> preview(const dcRect& area) override {
        record_.preview = area;
        job_.DrawPreview(&record_);
        std::vector<Tile> tiles;
        for (const RSlideShowJob::PreviewCell& c : job_.Preview()) {
            Tile t{c.cell, false, nullptr};
            // A cell without a slide number above 0 stays blank.
            if (c.slide > 0) t.picture = slidePicture(c.slide, c.cell, c.turned);
            tiles.push_back(std::move(t));
        }
        return tiles;
    }
    int32_t layout() const override { return job_.Layout(); }
    bool slides() const override { return true; }
    int32_t firstSlide() const override { return record_.firstSlide; }
    int32_t lastSlide() const override { return record_.lastSlide; }
    int32_t orientation() const override { return record_.orientation; }
    bool orientationEnabled() const override { return record_.orientationEnabled; }
    int32_t rangeChanged(int32_t first, int32_t last) override {
        // The dialog's range goes through the same static handler as outside calls, so the job and
        // the preview are both brought up to date.
        return PrintSettingsStore::OnPageRangeChanged(&record_, first, last);
    }

  private:
    // The slide drawn at the cell's size, kept while the dialog is up.
    std::shared_ptr<const plat::Surface> slidePicture(int32_t slide, const dcRect& cell,
                                                      bool turned) {
        // The key holds the cell's size, not its position, so a slide that moves to another cell
        // of equal size is not rendered again.
        const Key key{slide, cell.right - cell.left, cell.bottom - cell.top, turned};
        if (auto it = pictures_.find(key); it != pictures_.end()) return it->second;
        uint16_t port = 0;
        dcRect canvas{};
        std::shared_ptr<const plat::Surface> picture;
        if (source_.RenderPage(uint16_t(slide), &port, &canvas) && port)
            picture = PreviewPicture(port, canvas, FitInside(canvas, cell), turned ? 2 : 0);
        // A failed rendering is kept as null too, and is not tried again while this pane exists.
        pictures_[key] = picture;
        return picture;
    }
    using Key = std::tuple<int32_t, int32_t, int32_t, bool>;
    RSlideShowJob& job_;
    RPrintSource& source_;
    std::map<Key, std::shared_ptr<const plat::Surface>> pictures_;
};

// The print and page-setup dialogs are the application's only windows
// while they are up: it is told (5578, then 5573), its menus are a
// dialog's and the undo items name no action meanwhile.
class ModalState {
  public:
    ModalState() : services_(GetPaintZoneServices()) {
        // The Edit menu names no action while the dialog is up.
        if (UndoManager* undo = GetUndoManager()) undo->ResetMenuTitles();
        if (!services_) return;
        RMessage begins(kMsgPrintModalBegins, reinterpret_cast<void*>(intptr_t(1)), 1);
        services_->TellApplication(begins);
        services_->SetModalMenus(true);
    }
    ~ModalState() {
        // The dialog's window has gone: the main window takes the keys and
        // clicks again.
        if (wkxApplication* app = wkxGetApplication())
            if (auto* window = dynamic_cast<wkxWindow*>(app->mainWindow())) window->select();
        if (UndoManager* undo = GetUndoManager()) undo->UpdateMenu();
        if (!services_) return;
        services_->SetModalMenus(false);
        RMessage ends(kMsgPrintModalEnds, nullptr, 0);
        services_->TellApplication(ends);
    }
    // A copy would tell the application twice that the dialog has ended.
    ModalState(const ModalState&) = delete;
    ModalState& operator=(const ModalState&) = delete;

  private:
    RPaintZoneServices* services_;
};

// Records are "key=value" lines.
using Fields = std::map<std::string, std::string>;

std::string join(const Fields& fields) {
    std::string out;
    for (const auto& [k, v] : fields)
        out += k + "=" + v + "\n";
    return out;
}

// Cuts at the first equals sign, so a value may contain more of them: "output=a=b" gives "a=b" for
// "output". Lines without one are skipped, and of a repeated key the last value stays.
Fields split(const std::string& flat) {
    Fields fields;
    std::istringstream in(flat);
    std::string line;
    while (std::getline(in, line))
        if (const size_t at = line.find('='); at != std::string::npos)
            fields[line.substr(0, at)] = line.substr(at + 1);
    return fields;
}

std::string number(double d) {
    std::ostringstream out;
    // 17 significant digits bring a double back exactly when it is read again.
    out.precision(17);
    out << d;
    return out.str();
}

bool readNumber(const Fields& f, const char* key, double& out) {
    const auto it = f.find(key);
    if (it == f.end()) return false;
    try {
        size_t used = 0;
        out = std::stod(it->second, &used);
        // The whole text must be a number, so "612pt" is refused although 612 was read. The output
        // may already be changed when false is returned; text that is no number, or too large,
        // makes stod throw and ends as false as well.
        return used == it->second.size();
    } catch (...) {
        return false;
    }
}

bool readInt(const Fields& f, const char* key, int& out) {
    double d = 0;
    // The range is checked before the conversion, because converting a double that does not fit an
    // int is undefined. A fraction is caught after it: 99.5 becomes 99, which no longer equals
    // 99.5.
    if (!readNumber(f, key, d) || d < -2147483648.0 || d > 2147483647.0) return false;
    out = int(d);
    return double(out) == d;
}

std::string text(const Fields& f, const char* key) {
    const auto it = f.find(key);
    return it == f.end() ? std::string() : it->second;
}

// Empty without a user, without the key, or when the stored value is not data.
std::optional<std::string> userData(const std::optional<std::string>& user, const char* key) {
    if (!user) return std::nullopt;
    const plat::ValueRef value = RUserFile::CopyDictionaryValue(*user, key);
    const plat::Data* data = value ? value->asData() : nullptr;
    if (!data) return std::nullopt;
    return std::string(data->begin(), data->end());
}

} // namespace

std::string FlattenPageFormat(const StoredPageFormat& s) {
    const plat::PageFormat& p = s.format;
    return join({{"paper", p.paper.name},
                 {"width", number(p.paper.width)},
                 {"height", number(p.paper.height)},
                 {"left", number(p.paper.marginLeft)},
                 {"top", number(p.paper.marginTop)},
                 {"right", number(p.paper.marginRight)},
                 {"bottom", number(p.paper.marginBottom)},
                 {"hres", number(p.resolution.horizontal)},
                 {"vres", number(p.resolution.vertical)},
                 {"orientation", p.orientation == plat::Orientation::Landscape ? "2" : "1"},
                 {"scale", std::to_string(s.scale)}});
}

// One missing or malformed number rejects the whole record, so a caller never gets a half-read
// format. The paper's name may be missing and is then empty; an orientation other than 2 reads as
// portrait.
std::optional<StoredPageFormat> UnflattenPageFormat(const std::string& flat) {
    const Fields f = split(flat);
    StoredPageFormat s;
    plat::PageFormat& p = s.format;
    int orientation = 0;
    if (!readNumber(f, "width", p.paper.width) || !readNumber(f, "height", p.paper.height) ||
        !readNumber(f, "left", p.paper.marginLeft) || !readNumber(f, "top", p.paper.marginTop) ||
        !readNumber(f, "right", p.paper.marginRight) ||
        !readNumber(f, "bottom", p.paper.marginBottom) ||
        !readNumber(f, "hres", p.resolution.horizontal) ||
        !readNumber(f, "vres", p.resolution.vertical) || !readInt(f, "orientation", orientation) ||
        !readInt(f, "scale", s.scale))
        return std::nullopt;
    p.paper.name = text(f, "paper");
    p.orientation = orientation == 2 ? plat::Orientation::Landscape : plat::Orientation::Portrait;
    return s;
}

// The page range is left out of the record; LoadPrintSettings takes it from the session instead.
std::string FlattenPrintSettings(const plat::PrintSettings& s) {
    return join({{"copies", std::to_string(s.copies)},
                 {"collate", s.collate ? "1" : "0"},
                 {"destination", s.destination == plat::PrintDestination::File ? "file" : "printer"},
                 {"printer", s.printerName},
                 {"output", s.outputPath}});
}

std::optional<plat::PrintSettings> UnflattenPrintSettings(const std::string& flat) {
    const Fields f = split(flat);
    plat::PrintSettings s;
    // The number of copies is the one required field. A destination other than "file" means the
    // printer, and missing names read as empty.
    if (!readInt(f, "copies", s.copies)) return std::nullopt;
    // Records from before collating was kept have none: not collated.
    s.collate = text(f, "collate") == "1";
    s.destination = text(f, "destination") == "file" ? plat::PrintDestination::File
                                                     : plat::PrintDestination::Printer;
    s.printerName = text(f, "printer");
    s.outputPath = text(f, "output");
    return s;
}

PrintSettingsStore::PrintSettingsStore() = default;
PrintSettingsStore::~PrintSettingsStore() = default;

PrintSettingsStore& PrintSettingsStore::Get() {
    static PrintSettingsStore store;
    return store;
}

void PrintSettingsStore::SetExtensionEntry(PrintExtensionEntry entry) {
    extensionEntry() = entry;
}

// Setting the same user again keeps what is loaded. Otherwise the old format is dropped first; if
// none can be loaded, as without a user, ensurePageFormat supplies one before the next dialog.
void PrintSettingsStore::SetUser(const std::optional<std::string>& name) {
    if (name == userKey_) return;
    userKey_ = name;
    pageFormat_.reset();
    if (LoadPageFormat()) LoadPrintSettings();
}

// Three cases: a readable record is used, an unreadable one leaves the session's default as it is,
// and a missing one gives that default in landscape. The result is validated before it is stored,
// so pageFormat_ never takes a rejected format from here.
bool PrintSettingsStore::LoadPageFormat() {
    if (!userKey_) return false;
    const plat::PrintSession session;
    StoredPageFormat loaded;
    loaded.format = session.defaultPageFormat();
    if (const auto flat = userData(userKey_, kPageFormatKey)) {
        if (auto read = UnflattenPageFormat(*flat)) loaded = *read;
    } else {
        // A child who never set up a page prints across the sheet.
        loaded.format.orientation = plat::Orientation::Landscape;
    }
    if (loaded.format.validate() != plat::kStatusOK) return false;
    pageFormat_ = loaded;
    return true;
}

void PrintSettingsStore::LoadPrintSettings() {
    const plat::PrintSession session;
    const auto load = [&](const char* key) {
        plat::PrintSettings settings = session.defaultSettings();
        if (const auto flat = userData(userKey_, key))
            if (auto read = UnflattenPrintSettings(*flat)) {
                // The record has no page range, so the session's is filled in before validating. A
                // record that still fails is passed over for the session's defaults.
                read->firstPage = settings.firstPage;
                read->lastPage = settings.lastPage;
                if (read->validate() == plat::kStatusOK) settings = *read;
            }
        return settings;
    };
    pictureSettings_ = load(kPaintModeKey);
    slideSettings_ = load(kSlideModeKey);
}

// Does nothing without a user. It does not synchronize; callers do so once after their last
// record.
void PrintSettingsStore::save(const char* key, const std::string& flat) const {
    if (!userKey_) return;
    RUserFile::SetDictionaryValue(*userKey_,
                                  plat::Value::data(plat::Data(flat.begin(), flat.end())), key);
}

bool PrintSettingsStore::AcceptPageSetup(StoredPageFormat format) {
    // Pictures are always laid out at their own size.
    format.scale = 100;
    // Checked before anything is stored, so a refused format leaves both the present one and the
    // user's record untouched.
    if (format.format.validate() != plat::kStatusOK) return false;
    pageFormat_ = format;
    save(kPageFormatKey, FlattenPageFormat(format));
    RUserFile::Synchronize();
    return true;
}

// On return pageFormat_ holds a value, which PageSetup relies on when it dereferences it. The
// fallback is also reached when a user's format fails validation, and it resets the settings of
// both modes to the session's.
void PrintSettingsStore::ensurePageFormat() {
    if (pageFormat_ || LoadPageFormat()) return;
    // Without a user the page format is the session's, across the sheet.
    StoredPageFormat fallback;
    fallback.format = plat::PrintSession().defaultPageFormat();
    fallback.format.orientation = plat::Orientation::Landscape;
    pageFormat_ = fallback;
    pictureSettings_ = slideSettings_ = plat::PrintSession().defaultSettings();
}

// Answers 0 when a new format was accepted, and 1 when the dialog was cancelled, could not be
// shown or gave a format that is refused.
int16_t PrintSettingsStore::PageSetup() {
    ensurePageFormat();
    wkxPageSetup setup;
    setup.orientation = pageFormat_->format.orientation;
    setup.scale = pageFormat_->scale;
    setup.paper = pageFormat_->format.paper;
    bool accepted = false;
    plat::Status status;
    {
        const ModalState modal;
        status = wkxRunPageSetupDialog(setup, &accepted);
    }
    plat::logf(plat::LogLevel::Info, "print: page setup %s",
               status != plat::kStatusOK ? "not shown" : accepted ? "accepted" : "cancelled");
    if (status != plat::kStatusOK || !accepted) return 1;
    // The dialog's three values are laid over a copy, so that the resolution, which the dialog's
    // setup does not carry, is kept.
    StoredPageFormat format = *pageFormat_;
    format.format.orientation = setup.orientation;
    format.format.paper = setup.paper;
    format.scale = setup.scale;
    return AcceptPageSetup(format) ? 0 : 1;
}

plat::PrintSettings& PrintSettingsStore::SettingsFor(int32_t mode) {
    // Each mode other than slide shows shares the picture settings.
    return mode == kPrintModeSlideShows ? slideSettings_ : pictureSettings_;
}

void PrintSettingsStore::JobFinished(int32_t layout, const StoredPageFormat& format, int32_t mode,
                                     const plat::PrintSettings& settings) {
    // The layout number tells which mode's choice to remember: 2 changes the picture layout, 5 the
    // slide layout, and a number outside 1 to 7 neither.
    if (layout >= 1 && layout <= 3) pictureLayout_ = layout;
    if (layout >= 4 && layout <= 7) slideLayout_ = layout;
    SettingsFor(mode) = settings;
    save(kPaintModeKey, FlattenPrintSettings(pictureSettings_));
    save(kSlideModeKey, FlattenPrintSettings(slideSettings_));
    pageFormat_ = format;
    save(kPageFormatKey, FlattenPageFormat(format));
    RUserFile::Synchronize();
}

bool PrintSettingsStore::LoadExtension() {
    // Once loaded it stays so; while there is no entry, each call looks again. GetExtensionContext
    // still tests the entry, since it can be replaced by null later.
    if (!extensionLoaded_) extensionLoaded_ = extensionEntry() != nullptr;
    return extensionLoaded_;
}

PrintPaneContext* PrintSettingsStore::GetExtensionContext() {
    const PrintExtensionEntry entry = extensionEntry();
    return extensionLoaded_ && entry ? entry(this) : nullptr;
}

// An unknown mode or a missing extension ends with 1 before any state changes. The context is
// filled before the job and pane are built, and the result is the job's own. Since the mode, the
// current job and the context are each held once, only one print can run at a time.
int16_t PrintSettingsStore::Print(int32_t mode, RPrintSource& source) {
    if (mode != kPrintModePictures && mode != kPrintModeSlideShows) return 1;
    if (!LoadExtension()) return 1;
    ensurePageFormat();
    const bool slides = mode == kPrintModeSlideShows;
    mode_ = mode;
    if (PrintPaneContext* context = GetExtensionContext()) {
        context->paneEventHandler = &PrintSettingsStore::PaneEventHandler;
        context->previewClickHandler = &PrintSettingsStore::PreviewClickHandler;
        context->mode = slides ? 2 : 1;
        context->layout = slides ? slideLayout_ : pictureLayout_;
        // The pane opens afresh with each dialog: no tiles chosen yet, the
        // dialog's copies.
        std::fill(std::begin(context->tiles), std::end(context->tiles), uint8_t(0));
        context->copies = 0;
        context->collate = 0;
    }
    std::unique_ptr<RPrintJob> job;
    std::unique_ptr<wkxPrintPane> pane;
    PrintPaneContext* context = GetExtensionContext();
    if (slides) {
        auto slideJob = std::make_unique<RSlideShowJob>(*this, source, slideLayout_);
        // There is no pane yet, so no record is passed; kwkxPaneShown repeats the call with the
        // real one.
        slideJob->LayoutChanged(nullptr);
        // Without a context there is no pane, and the job runs all the same.
        if (context) pane = std::make_unique<SlidePane>(*this, *slideJob, source, *context);
        job = std::move(slideJob);
    } else {
        auto pictureJob = std::make_unique<RPictureJob>(*this, source, pictureLayout_);
        if (context) pane = std::make_unique<PicturePane>(*this, *pictureJob, source, *context);
        job = std::move(pictureJob);
    }
    // A borrowed pointer for the static handlers, valid just while the dialog runs.
    currentJob_ = job.get();
    wkxSetPrintPane(pane.get());
    int16_t result;
    {
        const ModalState modal;
        result = job->Run(mode);
    }
    // The pane refers to the job, so it is taken from the dialog before the job is destroyed.
    // Clearing currentJob_ makes a late command answer that it is not handled instead of reaching
    // a job that is gone.
    wkxSetPrintPane(nullptr);
    currentJob_ = nullptr;
    job.reset();
    mode_ = kPrintModeNone;
    return result;
}

namespace {

// A null record, or one without a store, falls back to the shared store.
PrintSettingsStore& storeOf(void* pane) {
    auto* record = static_cast<PrintPane*>(pane);
    return record && record->store ? *record->store : PrintSettingsStore::Get();
}

} // namespace

// The running job's type decides which commands count: a slide command during a picture job, or
// the reverse, is answered as not handled. Each handled command ends at the common DrawPreview
// below, even when it changed nothing.
int32_t PrintSettingsStore::PaneEventHandler(uint32_t command, void* pane) {
    PrintSettingsStore& store = storeOf(pane);
    RPrintJob* job = store.currentJob_;
    if (!job) return kPaneEventNotHandled;
    auto* record = static_cast<PrintPane*>(pane);
    auto* picture = dynamic_cast<RPictureJob*>(job);
    auto* slides = dynamic_cast<RSlideShowJob*>(job);
    PrintPaneContext* context = store.GetExtensionContext();
    switch (command) {
    case kwkxPaneStretch:
    case kwkxPaneMirror: {
        if (!record || !picture) return kPaneEventNotHandled;
        const bool stretch = command == kwkxPaneStretch;
        // The flipped value goes to both places: the pane shows its controls from the record, and
        // the job keeps its own copy.
        uint8_t& value = stretch ? record->stretch : record->mirror;
        value = value ? 0 : 1;
        (stretch ? picture->stretch : picture->mirror) = value;
        break;
    }
    case kwkxPaneOnePage:
    case kwkxPaneFourPages:
    case kwkxPaneNinePages: {
        if (!picture) return kPaneEventNotHandled;
        // Relies on the three ids being consecutive, giving layouts 1, 2 and 3. Choosing the
        // present layout again leaves the chosen tiles alone.
        const int32_t layout = int32_t(command - kwkxPaneOnePage) + 1;
        if (picture->Layout() == layout) break;
        // A new layout starts with no tiles chosen.
        picture->ChooseLayout(layout);
        if (context) {
            context->layout = layout;
            std::fill(std::begin(context->tiles), std::end(context->tiles), uint8_t(0));
        }
        break;
    }
    case kwkxPaneSlideOne:
    case kwkxPaneSlideSix:
    case kwkxPaneSlideCard:
    case kwkxPaneSlideTwentyFour:
    case kwkxPaneSlideTwo: {
        if (!slides) return kPaneEventNotHandled;
        // Slide layouts are counted from 4: an id two past kwkxPaneSlideOne gives 6.
        // kwkxPaneSlideTwo has a layout constant of its own instead of being counted.
        const int32_t layout = command == kwkxPaneSlideTwo ? kSlideLayoutTwo
                                                           : int32_t(command - kwkxPaneSlideOne) + 4;
        slides->ChooseLayout(pane, layout);
        if (context) context->layout = layout;
        break;
    }
    case kwkxPanePortrait:
    case kwkxPaneLandscape:
        if (!slides) return kPaneEventNotHandled;
        // While the orientation is disabled the press changes nothing, but still counts as
        // handled.
        if (record && !record->orientationEnabled) break;
        slides->SetOrientation(pane, command == kwkxPanePortrait ? 1 : 2);
        break;
    case kwkxPaneShown:
        job->LayoutChanged(pane);
        break;
    case kwkxPaneRedraw:
        break;
    default:
        return kPaneEventNotHandled;
    }
    job->DrawPreview(pane);
    return 0;
}

// A page range concerns slide shows alone; with a picture job, or none, it is not handled.
int32_t PrintSettingsStore::OnPageRangeChanged(void* pane, int32_t first, int32_t last) {
    PrintSettingsStore& store = storeOf(pane);
    auto* slides = dynamic_cast<RSlideShowJob*>(store.currentJob_);
    if (!slides) return kPaneEventNotHandled;
    slides->RangeChanged(pane, first, last);
    slides->DrawPreview(pane);
    return 0;
}

// The counterpart for pictures: clicks on the preview are passed to a picture job, and a slide
// show ignores them.
int32_t PrintSettingsStore::PreviewClickHandler(int16_t x, int16_t y, void* pane) {
    PrintSettingsStore& store = storeOf(pane);
    auto* job = dynamic_cast<RPictureJob*>(store.currentJob_);
    if (!job) return kPaneEventNotHandled;
    job->ClickPreview(x, y);
    job->DrawPreview(pane);
    return 0;
}

PrintPaneContext* getPDECallbackContext(PrintSettingsStore*) {
    // The same context is handed out at each call, so what Print and the pane's commands write is
    // seen by later callers. It also outlives each dialog, which is why Print clears the tiles and
    // copies every time.
    static PrintPaneContext context;
    return &context;
}

} // namespace Pictorion

/*
 * Runs the platform's open dialog and keeps a movie preview in step with it. runModal() builds the
 * dialog and hands it callbacks, which lead back into lists(), keyDown() and handle(). handle()
 * turns dialog events into selections and scroll steps; these end in show(), which loads a path
 * into the preview that DBXMoviePreview::shown() returns, or blanks it. Stopping goes by
 * notification, so it needs no pointer to the preview.
 */
#include "plugins/glimpsel/DBXMovieOpenPanel.h"

#include "plugins/glimpsel/DBXMoviePreview.h"

#include "framework/navigation/NavigationBase.h"
#include "platform/core/Log.h"
#include "platform/core/notify/NotificationCenter.h"
#include "platform/toolbox/EventManager.h"

#include <filesystem>

namespace glimpsel {

namespace {

namespace fs = std::filesystem;

// Gives the extension without its dot and in lower case: "/a/Clip.MOV" gives "mov", a name without
// one gives an empty string. Only A to Z are folded, whatever the locale.
std::string lowerExtension(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    if (!ext.empty()) ext.erase(0, 1);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return ext;
}

// Every playing preview stops.
void postStop(const void* panel) {
    plat::NotificationCenter::defaultCenter().post(kMovieViewStopNotification, panel);
}

} // namespace

bool DBXMovieOpenPanel::lists(const plat::NavItem& item) const {
    // The name test comes before the folder test, so a name it rejects is left out even for a
    // folder.
    if (!ShouldShowFilename(item.path)) return false;
    if (item.isFolder || options_.types.empty()) return true;
    const std::string ext = lowerExtension(item.path);
    // Types match in either case but must come without a dot: "MOV" matches "mov", while ".mov"
    // cannot, as the file's extension has lost its dot.
    for (const std::string& type : options_.types) {
        std::string t = type;
        for (char& c : t)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (t == ext) return true;
    }
    // A file without extension stored as a QuickTime movie.
    return ext.empty() && FileKind(item.path) == kQuickTimeMovieKind;
}

void DBXMovieOpenPanel::selectionChanged(const std::string& path) {
    const std::string name = fs::path(path).filename().string();
    if (!IsMovieName(name, FileKind(path))) {
        show({});
        return;
    }
    if (auto now = requests_.request(path)) show(*now);
}

bool DBXMovieOpenPanel::keyDown(const plat::EventRecord& event) {
    if (event.what != plat::kKeyDown && event.what != plat::kAutoKey) return false;
    // The low byte of the message is the character and the next one the key code: 0x1231 gives key
    // code 0x12 and character '1'.
    const uint8_t keyCode = uint8_t(event.message >> 8);
    const char32_t character = char32_t(event.message & 0xFF);
    if (!SwallowsKeyEquivalent(keyCode, event.modifiers, character)) return false;
    plat::logf(plat::LogLevel::Info, "glimpsel: Command-%c taken", char(character));
    plat::events().beep();
    return true;
}

void DBXMovieOpenPanel::browserWillScroll() {
    postStop(this);
    requests_.willScroll();
}

void DBXMovieOpenPanel::browserDidScroll() {
    if (auto waiting = requests_.didScroll()) show(*waiting);
}

void DBXMovieOpenPanel::show(const std::string& path) {
    shown_ = path;
    DBXMoviePreview* preview = DBXMoviePreview::shown();
    if (!preview) return;
    if (path.empty() || !preview->setMovieWithPath(path)) {
        // Reached for an empty path and for a movie that fails to load. clear() alone leaves the
        // old pixels standing, so the draw is what blanks the column; draw() ignores its argument.
        preview->clear();
        preview->draw({});
        if (!path.empty()) shown_.clear();
    }
}

void DBXMovieOpenPanel::handle(plat::NavSelector selector, plat::NavCBRec& record) {
    plat::NavDialog* dialog = record.dialog;
    switch (selector) {
    case plat::kNavCBCustomize:
        NavigationBase::FitRectToDialogResource(kMoviePreviewItems, record.customRect);
        break;
    case plat::kNavCBStart:
        // The control class is registered first, so its factory is known before the dialog's
        // custom items are added.
        DBXMoviePreview::registerClass();
        if (dialog) NavigationBase::AddCustomControls(kMoviePreviewItems, dialog);
        plat::logf(plat::LogLevel::Info, "glimpsel: panel \"%s\" in %s", options_.title.c_str(),
                   dialog ? dialog->location().c_str() : "");
        break;
    case plat::kNavCBSelectEntry:
        if (!record.selection.empty()) selectionChanged(record.selection.front());
        break;
    case plat::kNavCBScrollBegins:
        browserWillScroll();
        break;
    case plat::kNavCBScrollEnds:
        browserDidScroll();
        break;
    case plat::kNavCBAccept:
    case plat::kNavCBCancel:
    case plat::kNavCBTerminate:
        // Whichever way the dialog ends, playing stops and the movie is released. A repeated pass
        // finds nothing left to do.
        postStop(this);
        if (DBXMoviePreview* preview = DBXMoviePreview::shown()) preview->clear();
        break;
    default:
        break;
    }
}

int DBXMovieOpenPanel::runModal(const Options& options, std::vector<std::string>* chosen) {
    options_ = options;
    shown_.clear();
    plat::NavDialogCreationOptions creation;
    creation.windowTitle = options.title;
    creation.actionButtonLabel = options.prompt;
    plat::NavCallbacks callbacks;
    // The callbacks hold this panel's address, so the panel must outlive the dialog, which is
    // local to this call.
    callbacks.event = [this](plat::NavSelector s, plat::NavCBRec& r) { handle(s, r); };
    callbacks.filter = [this](const plat::NavItem& item, plat::NavFilterMode) {
        return lists(item);
    };
    callbacks.keyDown = [this](const plat::EventRecord& event) { return keyDown(event); };
    plat::Status status = plat::kStatusOK;
    auto dialog = plat::navCreateDialog(plat::NavDialogKind::GetFile, creation,
                                        std::move(callbacks), &status);
    if (!dialog) return 2;
    if (!options.directory.empty()) dialog->setLocation(options.directory);
    if (dialog->run() != plat::kStatusOK) return 2;
    plat::NavReply reply;
    // A run without a valid reply counts as Cancel, and `chosen` is then left untouched.
    if (dialog->getReply(&reply) != plat::kStatusOK || !reply.validRecord) return 0;
    if (chosen) *chosen = reply.selection;
    return 1;
}

} // namespace glimpsel
